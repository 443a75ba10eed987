/*
 * Writes the element atomically with CRLF line ends. It copies the element and strips the
 * characters XML disallows only when some are present.
 */
#include "presets/StorageXml.h"

#include "platform/AtomicFileWrite.h"
#include "platform/XmlChars.h"

namespace rsq::presets
{
bool writeStorageXml (const juce::XmlElement& element, const juce::File& file)
{
    if (platform::hasOnlyXmlChars (element))
        return platform::writeTextAtomically (file, element.toString(), "\r\n");

    auto readable = element;
    platform::removeNonXmlChars (readable);
    return platform::writeTextAtomically (file, readable.toString(), "\r\n");
}
} // namespace rsq::presets
