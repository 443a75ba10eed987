#include "standalone/SettingsFileCheck.h"

#include "platform/RegularFileRead.h"
#include "platform/StrictXml.h"

namespace rsq::standalone
{
namespace
{
// The program writes a few kilobytes: device names, the window position and the plug-in's state.
constexpr std::size_t settingsFileByteLimit = std::size_t { 1 } << 20;
constexpr int settingsElementLimit = 1 << 14;
} // namespace

bool isReadableSettingsFile (const juce::File& file)
{
    if (! file.exists())
        return true;

    const auto content = platform::readRegularFile (file, settingsFileByteLimit);
    if (! content.has_value())
        return false;

    const auto xml = platform::parseStrictXml (content->getData(), content->getSize(), settingsElementLimit);
    if (xml == nullptr)
        return false;

    // JUCE stores an XML value as a child element, or, written by hand, as text in "val"; the text
    // is parsed again when the value is asked for.
    for (const auto* value : xml->getChildWithTagNameIterator ("VALUE"))
    {
        if (value->getStringAttribute ("name") != "audioSetup" || value->getFirstChildElement() != nullptr)
            continue;
        const auto text = value->getStringAttribute ("val").toStdString();
        if (! text.empty() && platform::parseStrictXml (text.data(), text.size(), settingsElementLimit) == nullptr)
            return false;
    }
    return true;
}
} // namespace rsq::standalone
