#pragma once

#include "dsp/mod/ModulationOffsets.h"
#include "dsp/mod/ModulationSources.h"
#include "processor/ParameterSnapshot.h"

#include <array>
#include <cstdint>

namespace rsq::dsp
{
// The settings a set of offsets can move, as steps worked out once from the offsets' marks (the
// non-zero floats of `marks`), so that applying them reads only those settings. A setting scaled
// by exp2 of its offset keeps its last inputs and result: an unchanged offset reuses it.
struct TouchedSettings
{
    enum class Kind : std::uint8_t
    {
        add,     // clamp (setting + offset)
        phase,   // fraction of (setting + offset)
        detune,  // oscillator detune with the voice drift share, and osc A's own offset after it
        spread,  // the same for the stereo spread
        pan,     // pan with the voice drift share
        octaves, // clamp (setting x exp2 (offset))
        lfoRate, // a ratio offset on an LFO's free or synced rate
    };

    struct Step
    {
        Kind kind = Kind::add;
        std::uint8_t index = 0;   // the oscillator of detune and spread, the LFO of lfoRate
        std::uint16_t field = 0;  // byte position of the float setting in ParameterSnapshot
        std::uint16_t offset = 0; // float index into ModulationOffsets
        float low = 0.0f;
        float high = 0.0f;
        // octaves: the last inputs, bit for bit, and their result
        bool known = false;
        std::uint32_t settingBits = 0;
        std::uint32_t offsetBits = 0;
        float result = 0.0f;
    };

    static constexpr int maxSteps = 48;

    ModulationOffsets marks {};
    std::array<Step, maxSteps> steps {};
    int stepCount = 0;
};

// Works out the steps of the settings `touched.marks` reaches, as applyModulationOffsets moves them.
void planTouchedSettings (TouchedSettings& touched) noexcept;

// A snapshot's active routes, worked out once for a block of modulated samples: each route knows
// which floats of the offset record it adds to and by what factor, and keeps its last
// contribution, so that a sample whose source value has not changed since the last one reuses it
// instead of shaping the value again. Sums in route order, as evaluateModulationMatrix does, so
// the offsets come out bit for bit the same.
struct ModulationRoutePlan
{
    static constexpr int maxFloatsPerRoute = 3; // "Stack Detune" and "Stereo Spread" feed all three oscillators

    struct Route
    {
        int sourceIndex = -1; // into ModulationSources::values; -1 reads fixedValue
        float fixedValue = 0.0f;
        float amount = 0.0f;
        float curveExponent = 1.0f; // of a curved route
        bool bipolar = true;
        bool flat = true; // a curve this close to 0 only clamps
        bool valueKnown = false;
        std::uint32_t sourceBits = 0;
        int floatCount = 0;
        int firstSum = 0; // its first entry in sumIndex and contribution
        std::array<float, maxFloatsPerRoute> factor {};
        std::uint64_t touchedSlots = 0; // bit t: it adds to touchedIndex[t]
    };

    static constexpr int maxSums = 12 * maxFloatsPerRoute;

    std::array<Route, 12> routes {};
    int routeCount = 0;
    // Every route's additions in route order: the offset float each adds to, and its last amount.
    std::array<int, maxSums> sumIndex {};
    std::array<float, maxSums> contribution {};
    int sumCount = 0;
    // Where some route can add (every other offset stays exactly zero), and the settings that
    // such offsets move.
    TouchedSettings touched {};
    // The offsets `touched` marks, by their float index.
    std::array<int, maxSums> touchedIndex {};
    int touchedCount = 0;
    // The additions to touched offset t, in route order: slotEntries[slotStart[t] .. slotStart[t + 1]).
    std::array<int, maxSums> slotEntries {};
    std::array<int, maxSums + 1> slotStart {};
};

void planModulationRoutes (ModulationRoutePlan& plan, const ParameterSnapshot& snapshot) noexcept;

// Brings `offsets` up to date with `sources`. Returns false, leaving `offsets` as they are, when
// no route's source has changed since the last call and `force` is false.
// With `force` the whole record is rewritten; without it, only the offsets of routes whose source
// changed are summed again, the others being as the last call for the same plan left them.
bool evaluatePlannedRoutes (ModulationRoutePlan& plan, const ModulationSources& sources, ModulationOffsets& offsets,
                            bool force) noexcept;

// ModulationOffsets::isZero for a record written by evaluatePlannedRoutes with this plan.
bool plannedOffsetsAreZero (const ModulationRoutePlan& plan, const ModulationOffsets& offsets) noexcept;

// The settings the route offsets and the voice modifiers may change: copied from `from` before
// they are applied again.
void restoreModulatedSettings (ParameterSnapshot& to, const ParameterSnapshot& from) noexcept;

// applyModulationOffsets for only the settings whose offsets `touched` marks, read from `from`
// (the unmodulated settings) and written to `to`; the others are left as they are. Effect
// records are not written: a voice never reads them.
void applyTouchedModulationOffsets (ParameterSnapshot& to, const ParameterSnapshot& from, const ModulationOffsets& o,
                                    TouchedSettings& touched) noexcept;
} // namespace rsq::dsp
