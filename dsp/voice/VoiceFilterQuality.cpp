/*
 * Judges the per-voice filter cost. It decides which filter models count as heavy, which
 * self-oscillate at high resonance, whether an oscillator is audible, what quality each filter may
 * use given the voice count, rate and block size, and whether the second filter must run. Model
 * codes are always resolved through resolveFilterModel first.
 */
#include "dsp/voice/VoiceFilterQuality.h"

#include "dsp/filters/FilterModels.h"

#include <algorithm>

namespace rsq::dsp
{
namespace
{
    constexpr float selfOscillationResonance = 0.875f;
    constexpr float silentLevel = 0.00001f;

    bool isLadderModel (int resolvedModel) noexcept { return resolvedModel == 3 || resolvedModel == 7; }
} // namespace

bool isVoiceHeavyFilterModel (int modelCode) noexcept
{
    switch (resolveFilterModel (modelCode))
    {
        case 3: case 5: case 7: case 10: case 11: case 18: case 19: case 20: case 21: case 38: case 43:
            return true;
        default:
            return false;
    }
}

bool isSelfOscillatingFilter (const FilterSettings& filter) noexcept
{
    // Resonance must be strictly above 0.875. A NaN resonance fails the test.
    if (! filter.enabled || ! (filter.resonance > selfOscillationResonance))
        return false;
    switch (resolveFilterModel (filter.type))
    {
        case 1: case 2: case 3: case 7: case 10: case 11: case 18: case 19: case 20: case 21:
            return true;
        default:
            return false;
    }
}

bool isAudibleOscillator (const OscillatorSettings& oscillator, const ParameterSnapshot& snapshot) noexcept
{
    // An enabled oscillator counts if its level is above 1e-5, or whenever modulation or voice
    // modifiers are active, whatever its level.
    return oscillator.enabled
        && (oscillator.level > silentLevel || snapshot.modulationActive || snapshot.voiceModifiersActive);
}

int FilterSettings::effectiveQuality (int voices, double sampleRate, int blockSize, int filterIndex,
                                      bool otherHeavy) const noexcept
{
    // The quality is clamped to 0..2. Disabled or light filters return it unchanged.
    const int q = std::clamp (quality, 0, 2);
    if (! enabled || ! isVoiceHeavyFilterModel (type))
        return q;

    const int v = std::max (voices, 1);
    const bool ladder = isLadderModel (resolveFilterModel (type));
    const bool secondFilter = filterIndex == 1;

    // High rates and small host blocks leave the least headroom per sample.
    if (sampleRate >= 88200.0 || (blockSize >= 1 && blockSize <= 64))
        return (v >= 3 || secondFilter || ladder) ? 0 : std::min (q, 1);

    // At 48 kHz with large blocks, a second heavy filter drops to 0 when the other filter is heavy
    // or there are 3 voices. A ladder drops to 0 at 3 voices and any heavy filter at 8. Otherwise
    // 3 to 7 voices, or being the second filter, caps the quality at 1.
    if (secondFilter && (otherHeavy || v >= 3))
        return 0;
    if ((ladder && v >= 3) || v >= 8)
        return 0;
    if (v >= 3 || secondFilter)
        return std::min (q, 1);
    return q;
}

// Any audible oscillator sent to filter 2 makes it needed. Otherwise filter 2 is needed only in
// serial routing when filter 1 has input or self-oscillates, since that output flows into filter
// 2.
bool ParameterSnapshot::needsSecondFilter() const noexcept
{
    if (! filters[1].enabled)
        return false;
    if (isSelfOscillatingFilter (filters[1]))
        return true;

    bool feedsFilter1 = false;
    for (const auto& oscillator : oscillators)
    {
        if (! isAudibleOscillator (oscillator, *this))
            continue;
        if (oscillator.filterDestination == 1)
            return true;
        feedsFilter1 = feedsFilter1 || oscillator.filterDestination == 0;
    }
    return filterRouting == 0 && (feedsFilter1 || isSelfOscillatingFilter (filters[0]));
}
} // namespace rsq::dsp
