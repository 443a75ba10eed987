#include "processor/StateBlockXml.h"

#include "platform/StrictXml.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace rsq
{
namespace
{
// JUCE's magic number for binary XML (AudioProcessor::copyXmlToBinary), stored little-endian.
constexpr std::uint32_t magicXmlNumber = 0x21324356;
constexpr std::size_t headerBytes = 8;

constexpr const char* parameterAttributes[] = { "id", "value" };
constexpr const char* selectionAttributes[] = { "ui_bank_selector_id", "ui_preset_index", "ui_preset_category",
                                                "ui_expansion_bank_name" };
constexpr platform::XmlRule parameterRule[] = { { "PARAM", parameterAttributes, {}, false } };
constexpr platform::XmlRule stateRule { stateBlockRootTag, selectionAttributes, parameterRule, false };
} // namespace

platform::KeptXml readStateBlockXml (const void* data, std::size_t sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= headerBytes)
        return {};

    const auto* bytes = static_cast<const char*> (data);
    if (juce::ByteOrder::littleEndianInt (bytes) != magicXmlNumber)
        return {};

    const auto storedLength = (std::int32_t) juce::ByteOrder::littleEndianInt (bytes + 4);
    if (storedLength <= 0)
        return {};

    // The writer ends the text with a zero byte that the length leaves out; a text was always read
    // up to the first zero byte.
    const auto* text = bytes + headerBytes;
    auto length = std::min ((std::size_t) storedLength, sizeInBytes - headerBytes);
    if (const auto* zero = static_cast<const char*> (std::memchr (text, 0, length)))
        length = (std::size_t) (zero - text);

    if (length > stateBlockTextByteLimit)
        return {};
    return platform::parseStrictXml (text, length, stateBlockElementLimit, stateRule);
}
} // namespace rsq
