#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <optional>

namespace rsq::platform
{
// What tells one version of a file on disk from another: the same identity means the same file,
// unchanged since it was last looked at (a file replaced by a rename has a new inode, a rewritten
// one a new change time).
struct FileIdentity
{
    std::uint64_t device = 0, inode = 0;
    std::int64_t size = 0, modifiedNs = 0, changedNs = 0;

    bool operator== (const FileIdentity&) const = default;
};

// The identity of the file or folder at that path (links followed), or nothing when there is none.
std::optional<FileIdentity> fileIdentity (const juce::File& file);
} // namespace rsq::platform
