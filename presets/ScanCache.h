#pragma once

// A folder scan that is still current: the same files, each with the identity it had at the last
// scan. Rebuilding a list of thousands of full presets costs a copy of every parameter map, so an
// unchanged folder keeps its list as it is.

#include "platform/FileIdentity.h"

#include <juce_core/juce_core.h>

#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace rsq::presets
{
// For maps keyed by path. juce::String hashes and compares character by character, decoding UTF-8,
// which over thousands of long paths sharing their folder's prefix costs more than the scan's
// system calls; the paths' bytes are hashed and compared as they are.
struct PathHash
{
    std::size_t operator() (const juce::String& path) const noexcept { return std::hash<std::string_view>() (path.toRawUTF8()); }
};

struct PathEqual
{
    bool operator() (const juce::String& a, const juce::String& b) const noexcept
    {
        return std::string_view (a.toRawUTF8()) == std::string_view (b.toRawUTF8());
    }
};

template <typename Value>
using PathMap = std::unordered_map<juce::String, Value, PathHash, PathEqual>;

// scanned maps a file's full path to a record with an identity field; lastScanIdentifiedAll says
// whether every file of the last scan had an identity (else it is not in the map).
template <typename ScannedMap>
bool isSameAsLastScan (const juce::Array<juce::File>& files, const ScannedMap& scanned, bool lastScanIdentifiedAll)
{
    if (! lastScanIdentifiedAll || (std::size_t) files.size() != scanned.size())
        return false;
    for (const auto& file : files)
    {
        const auto cached = scanned.find (file.getFullPathName());
        const auto identity = platform::fileIdentity (file);
        if (cached == scanned.end() || ! identity.has_value() || ! (cached->second.identity == *identity))
            return false;
    }
    return true;
}

// Empties list, moving each entry whose file was in the last scan into a map by path: a rescan takes
// the entries of unchanged files from there instead of reading them again. Entry has a `file`.
template <typename Entry, typename ScannedMap>
PathMap<Entry> takeEntriesOfScannedFiles (std::vector<Entry>& list, const ScannedMap& scanned)
{
    PathMap<Entry> taken;
    for (auto& entry : list)
        if (const auto path = entry.file.getFullPathName(); scanned.count (path) != 0)
            taken.emplace (path, std::move (entry));
    list.clear();
    return taken;
}
} // namespace rsq::presets
