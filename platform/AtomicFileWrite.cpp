#include "platform/AtomicFileWrite.h"

namespace rsq::platform
{
bool writeTextAtomically (const juce::File& file, const juce::String& text, const char* lineEnd)
{
    juce::TemporaryFile temporary (file, juce::TemporaryFile::useHiddenFile);
    {
        juce::FileOutputStream out (temporary.getFile());
        if (! out.openedOk() || ! out.writeText (text, false, false, lineEnd))
            return false;
        out.flush();
        // The stream's last flush does not report a write cut short (a full disk): compare what
        // reached the file with what was written.
        if (out.getStatus().failed() || temporary.getFile().getSize() != out.getPosition())
            return false;
    }
    return temporary.overwriteTargetFileWithTemporary();
}
} // namespace rsq::platform
