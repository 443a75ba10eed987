/*
 * Accumulates modulation route contributions into a ModulationOffsets record, then treats the
 * record as one flat array of floats for the bulk operations. addToTarget maps a target index to
 * its field, scaling to that field's unit where needed: cents, octaves, quarter cycles or division
 * steps. isZero, scale and accumulate walk every float through span views of the whole record. The
 * static_assert fails when the record's size is not a whole number of floats.
 */
#include "dsp/mod/ModulationOffsets.h"

#include <cmath>
#include <span>

namespace rsq::dsp
{
namespace
{
constexpr size_t floatCount = sizeof (ModulationOffsets) / sizeof (float);
static_assert (sizeof (ModulationOffsets) == floatCount * sizeof (float), "offsets must stay a block of floats");

std::span<float, floatCount> asFloats (ModulationOffsets& o) noexcept
{
    // The span starts at the record's first member and covers floatCount floats.
    return std::span<float, floatCount> (reinterpret_cast<float*> (&o), floatCount);
}

std::span<const float, floatCount> asFloats (const ModulationOffsets& o) noexcept
{
    return std::span<const float, floatCount> (reinterpret_cast<const float*> (&o), floatCount);
}

void addToOscillator (ModulationOffsets& o, int osc, int offset, float x) noexcept
{
    using namespace ModTarget;
    // osc is 0..2, as the caller divides a target that lies inside the three blocks.
    const auto i = static_cast<size_t> (osc);
    switch (offset)
    {
        // A full-scale route (x = 1) moves the pitch by an octave, 1200 cents; the fine target
        // moves it by 100.
        case OscPitch:        o.oscPitchCents[i] += 1200.0f * x; break;
        case OscFine:         o.oscPitchCents[i] += 100.0f * x; break;
        case OscLevel:        o.oscLevel[i] += x; break;
        case OscMorph:        o.oscMorph[i] += x; break;
        // x = 1 shifts the phase by a quarter.
        case OscPhase:        o.oscPhase[i] += 0.25f * x; break;
        case OscRandom:       break; // reserved: random phase has no modulation path
        // Oscillator A's detune and spread go to their own scalar fields, and B and C to index 1
        // and 2 of the arrays, so oscDetune[0] and oscSpread[0] receive only StackDetune and
        // StereoSpread.
        case OscUnisonDetune: (osc == 0 ? o.oscADetune : o.oscDetune[i]) += x; break;
        case OscSpread:       (osc == 0 ? o.oscASpread : o.oscSpread[i]) += x; break;
        case OscBass:         o.oscBass[i] += x; break;
        case OscTreble:       o.oscTreble[i] += x; break;
        case OscShapeAmount1: o.oscShape1[i] += x; break;
        case OscShapeAmount2: o.oscShape2[i] += x; break;
        default: break;
    }
}
} // namespace

void ModulationOffsets::addToTarget (int target, float x) noexcept
{
    using namespace ModTarget;

    // Targets 3..38. Example: 22 gives relative 19, which is oscillator 1 (B) at offset 7
    // (OscSpread).
    if (target >= OscABlock && target < OscABlock + 3 * OscBlockSize)
    {
        const int relative = target - OscABlock;
        addToOscillator (*this, relative / OscBlockSize, relative % OscBlockSize, x);
        return;
    }

    switch (target)
    {
        case PitchCoarse:     pitchCents += 1200.0f * x; break;
        case PitchFine:       pitchCents += 100.0f * x; break;
        // x = 1 moves the cutoff by 4 octaves.
        case FilterCutoff:    filterCutoff += 4.0f * x; break;
        case FilterResonance: filterResonance += x; break;
        case FilterDrive:     filterDrive += x; break;
        case FilterTreble:    filterTreble += x; break;
        case FilterEnvAmount: filterEnvAmount += x; break;
        case FilterKeyfollow: filterKeyfollow += x; break;
        case InsertMix:       insertMix += x; break;
        case InsertParam1:
        case InsertParam1 + 1:
        case InsertParam1 + 2:
        // Targets 46..49 map to insertParams[0..3]; Pan follows at 50.
        case InsertParam1 + 3: insertParams[static_cast<size_t> (target - InsertParam1)] += x; break;
        case Pan:             pan += x; break;
        case Gain:            gain += x; break;
        // x = 1 gives 3 octaves when the LFO is free, or 3 division steps when it is synced.
        case LfoARate:        lfoARate += 3.0f * x; break;
        case LfoALevel:       lfoALevel += x; break;
        case LfoBRate:        lfoBRate += 3.0f * x; break;
        case LfoBLevel:       lfoBLevel += x; break;
        case EnvAAttack:      envAAttack += 3.0f * x; break;
        case EnvADecay:       envADecay += 3.0f * x; break;
        case EnvARelease:     envARelease += 3.0f * x; break;
        case VoiceDrift:      voiceDrift += x; break;
        case StackDetune:
            // Every entry of oscDetune is raised, but oscADetune is not.
            for (auto& d : oscDetune)
                d += 0.35f * x;
            break;
        case StereoSpread:
            for (auto& s : oscSpread)
                s += 0.45f * x;
            break;
        case Fx1Mix:
        case Fx1Mix + 1:
        // Targets 62..64 map to fxMix[0..2].
        case Fx1Mix + 2:      fxMix[static_cast<size_t> (target - Fx1Mix)] += x; break;
        case ReverbMix:       reverbMix += x; break;
        case DelayFeedback:   delayFeedback += x; break;
        case ChorusDepth:     chorusDepth += x; break;
        // Unknown targets, None included, add nothing.
        default: break;
    }
}

bool ModulationOffsets::isZero() const noexcept
{
    // Sums within ±0.00001, such as those of routes that cancel out, still count as zero.
    for (const float v : asFloats (*this))
        if (std::abs (v) > threshold)
            return false;
    return true;
}

bool ModulationOffsets::hasFxOffsets() const noexcept
{
    // Only the effect fields are checked, so a record with voice offsets alone reports false.
    if (std::abs (reverbMix) > threshold || std::abs (delayFeedback) > threshold || std::abs (chorusDepth) > threshold)
        return true;
    for (const float m : fxMix)
        if (std::abs (m) > threshold)
            return true;
    return false;
}

void ModulationOffsets::scale (float factor) noexcept
{
    // Every field is multiplied, oscillator arrays and effect fields alike.
    for (float& v : asFloats (*this))
        v *= factor;
}

void ModulationOffsets::accumulate (const ModulationOffsets& other) noexcept
{
    auto mine = asFloats (*this);
    const auto theirs = asFloats (other);
    // Element-wise addition over every float of the two records.
    for (size_t i = 0; i < floatCount; ++i)
        mine[i] += theirs[i];
}
} // namespace rsq::dsp
