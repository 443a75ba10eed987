#pragma once

#include "platform/FileIdentity.h"
#include "platform/RegularFileRead.h"

#include <juce_core/juce_core.h>

namespace rsq::test
{
// A fresh, empty folder under the system's temporary folder, removed with everything in it when the
// test ends.
struct TempFolder
{
    TempFolder() : folder (juce::File::createTempFile ("rsq-folder")) { folder.createDirectory(); }
    ~TempFolder()
    {
        // A test may have left a folder read-only; make it writable so it can be removed.
        for (const auto& sub : folder.findChildFiles (juce::File::findDirectories, true))
            sub.setReadOnly (false);
        folder.setReadOnly (false);
        folder.deleteRecursively();
    }

    juce::File operator/ (const juce::String& relativePath) const { return folder.getChildFile (relativePath); }

    const juce::File folder;

    JUCE_DECLARE_NON_COPYABLE (TempFolder)
};

// Every file below a folder with its bytes, keyed by relative path: equal snapshots mean nothing
// was created, removed or changed.
inline juce::StringPairArray folderSnapshot (const juce::File& folder)
{
    juce::StringPairArray snapshot (false);
    for (const auto& entry : folder.findChildFiles (juce::File::findFilesAndDirectories, true))
    {
        const auto key = entry.getRelativePathFrom (folder);
        if (entry.isDirectory())
            snapshot.set (key, "<folder>");
        else if (const auto bytes = platform::readRegularFile (entry, std::size_t { 1 } << 30))
            snapshot.set (key, bytes->toBase64Encoding());
        else
            snapshot.set (key, "<not a regular file>");
    }
    return snapshot;
}

// Every entry below a folder with its identity on disk (inode, size, modification and change
// times): cheaper than the bytes, and equal identities mean unchanged files.
inline juce::StringPairArray folderIdentities (const juce::File& folder)
{
    juce::StringPairArray identities (false);
    for (const auto& entry : folder.findChildFiles (juce::File::findFilesAndDirectories, true))
    {
        const auto id = platform::fileIdentity (entry);
        identities.set (entry.getRelativePathFrom (folder),
                        id.has_value() ? juce::String (id->inode) + "/" + juce::String (id->size) + "/"
                                             + juce::String (id->modifiedNs) + "/" + juce::String (id->changedNs)
                                       : juce::String ("?"));
    }
    return identities;
}
} // namespace rsq::test
