#pragma once

// A folder scan that is still current: the same files, each with the identity it had at the last
// scan. Rebuilding a list of thousands of full presets costs a copy of every parameter map, so an
// unchanged folder keeps its list as it is.

#include "platform/FileIdentity.h"

#include <juce_core/juce_core.h>

namespace rsq::presets
{
// For maps keyed by path: hashing a path is far cheaper than comparing long paths that share their
// folder's prefix character by character.
struct PathHash
{
    std::size_t operator() (const juce::String& path) const noexcept { return path.hash(); }
};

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
} // namespace rsq::presets
