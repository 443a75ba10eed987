#pragma once

#include "processor/ParameterSnapshot.h"

#include <bit>

// The settings a lane's constants were worked out for, kept in its constants record: while they
// hold, a new revision of the voice's model context moved the cutoff alone, and only the constants
// that follow the cutoff need working out again. Both records keep the same fields under the same
// names, so one pair of functions serves them.
namespace rsq::dsp
{
template <typename Constants>
bool sameLaneSettings (const Constants& cache, const FilterSettings& working, double sampleRate) noexcept
{
    return cache.quality == working.quality && cache.type == working.type && cache.resonance == working.resonance
           && cache.drive == working.drive && cache.treble == std::bit_cast<unsigned> (working.treble)
           && cache.sampleRate == sampleRate;
}

template <typename Constants>
void keepLaneSettings (Constants& cache, const FilterSettings& working, double sampleRate) noexcept
{
    cache.quality = working.quality;
    cache.type = working.type;
    cache.resonance = working.resonance;
    cache.drive = working.drive;
    cache.treble = std::bit_cast<unsigned> (working.treble);
    cache.sampleRate = sampleRate;
}
} // namespace rsq::dsp
