#include "presets/StorageXml.h"

#include "platform/AtomicFileWrite.h"
#include "platform/RegularFileRead.h"
#include "platform/StrictXml.h"
#include "platform/XmlChars.h"

namespace rsq::presets
{
std::unique_ptr<juce::XmlElement> readStorageXml (const juce::File& file, std::size_t byteLimit, int elementLimit)
{
    const auto content = platform::readRegularFile (file, byteLimit);
    if (! content.has_value())
        return {};
    return platform::parseStrictXml (content->getData(), content->getSize(), elementLimit);
}

bool writeStorageXml (const juce::XmlElement& element, const juce::File& file)
{
    if (platform::hasOnlyXmlChars (element))
        return platform::writeTextAtomically (file, element.toString(), "\r\n");

    auto readable = element;
    platform::removeNonXmlChars (readable);
    return platform::writeTextAtomically (file, readable.toString(), "\r\n");
}
} // namespace rsq::presets
