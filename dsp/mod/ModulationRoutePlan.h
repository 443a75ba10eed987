#pragma once

#include "dsp/mod/ModulationOffsets.h"
#include "dsp/mod/ModulationSources.h"
#include "processor/ParameterSnapshot.h"

#include <array>
#include <cstdint>

namespace rsq::dsp
{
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
    };

    static constexpr int maxSums = 12 * maxFloatsPerRoute;

    std::array<Route, 12> routes {};
    int routeCount = 0;
    // Every route's additions in route order: the offset float each adds to, and its last amount.
    std::array<int, maxSums> sumIndex {};
    std::array<float, maxSums> contribution {};
    int sumCount = 0;
    // Non-zero wherever some route can add: every other offset stays exactly zero.
    ModulationOffsets touched {};
    // The offsets `touched` marks, by their float index.
    std::array<int, maxSums> touchedIndex {};
    int touchedCount = 0;
};

void planModulationRoutes (ModulationRoutePlan& plan, const ParameterSnapshot& snapshot) noexcept;

// Brings `offsets` up to date with `sources`. Returns false, leaving `offsets` as they are, when
// no route's source has changed since the last call and `force` is false.
// With `force` the whole record is rewritten; without it, only the touched offsets are, the
// others being still zero from an earlier call for the same plan.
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
                                    const ModulationOffsets& touched) noexcept;
} // namespace rsq::dsp
