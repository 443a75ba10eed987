#include "standalone/SettingsFileCheck.h"

#include "platform/RegularFileRead.h"
#include "platform/StrictXml.h"

#include <cstring>
#include <string>
#include <vector>

namespace rsq::standalone
{
namespace
{
// The program writes a few kilobytes: device names, the window position and the plug-in's state.
constexpr std::size_t settingsFileByteLimit = std::size_t { 1 } << 20;
constexpr int settingsElementLimit = 1 << 14;

// What the check keeps of the file: each VALUE element of the root with its name and text, and
// whether it holds an XML value (an element of any tag). A text's own document is only checked.
constexpr const char* valueAttributes[] = { "name", "val" };
constexpr platform::XmlRule valueChildRule[] = { { nullptr, {}, {}, true } };
constexpr platform::XmlRule valueRule[] = { { "VALUE", valueAttributes, valueChildRule, false } };
constexpr platform::XmlRule settingsRule { nullptr, {}, valueRule, false };
constexpr platform::XmlRule anyDocument { nullptr, {}, {}, false };
} // namespace

bool isReadableSettingsFile (const juce::File& file)
{
    if (! file.exists())
        return true;

    const auto content = platform::readRegularFile (file, settingsFileByteLimit);
    if (! content.has_value())
        return false;

    // JUCE stores an XML value as a child element, or, written by hand, as text in "val"; the text
    // is parsed again when the value is asked for, so the device setup's text must read too.
    std::vector<std::string> setupTexts;
    bool inSetup = false, setupHasElement = false;
    std::string setupText;
    platform::XmlKeptParts parts { [&] (const platform::XmlRule* rule, const char*, const char** attributes)
                                   {
                                       if (rule == valueChildRule)
                                       {
                                           setupHasElement = true;
                                           return;
                                       }
                                       const auto* name = platform::findAttribute (attributes, "name");
                                       const auto* text = platform::findAttribute (attributes, "val");
                                       inSetup = rule == valueRule && name != nullptr && std::strcmp (name, "audioSetup") == 0;
                                       setupHasElement = false;
                                       setupText = text != nullptr ? text : "";
                                   },
                                   [&] (const platform::XmlRule* rule)
                                   {
                                       if (rule == valueRule && inSetup && ! setupHasElement && ! setupText.empty())
                                           setupTexts.push_back (setupText);
                                   },
                                   {} };
    if (! platform::readStrictXml (content->getData(), content->getSize(), settingsElementLimit, &settingsRule, parts))
        return false;

    for (const auto& text : setupTexts)
        if (! platform::parseStrictXml (text.data(), text.size(), settingsElementLimit, anyDocument).readable)
            return false;
    return true;
}
} // namespace rsq::standalone
