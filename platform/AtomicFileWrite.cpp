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
        if (out.getStatus().failed())
            return false;
    }
    return temporary.overwriteTargetFileWithTemporary();
}
} // namespace rsq::platform
