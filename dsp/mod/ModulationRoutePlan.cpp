/*
 * Turns a snapshot's active modulation slots into a plan, then keeps a voice's offset record up to
 * date from it, sample by sample. planModulationRoutes must run first. It probes each target with
 * a unit value to find the offset floats and factors a route adds to. It lists each touched
 * float's additions in route order and gives each route a bit mask of the floats it reaches.
 * evaluatePlannedRoutes then reshapes only routes whose source value changed bit for bit, and sums
 * again only the floats those routes reach.
 */
#include "dsp/mod/ModulationRoutePlan.h"

#include "dsp/mod/ModulationMatrix.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace rsq::dsp
{
namespace
{
// The offset record is read as a flat array of this many floats, here and through floatsOf.
constexpr int offsetFloatCount = static_cast<int> (sizeof (ModulationOffsets) / sizeof (float));

float* floatsOf (ModulationOffsets& o) noexcept { return reinterpret_cast<float*> (&o); }
const float* floatsOf (const ModulationOffsets& o) noexcept { return reinterpret_cast<const float*> (&o); }
} // namespace

void planModulationRoutes (ModulationRoutePlan& plan, const ParameterSnapshot& snapshot) noexcept
{
    plan.routeCount = 0;
    // The marks double as the seen set below and feed planTouchedSettings, so marks left from an
    // earlier plan would add steps.
    plan.touched.marks = {};
    plan.touchedCount = 0;
    plan.sumCount = 0;
    float* touched = floatsOf (plan.touched.marks);
    for (const auto& slot : snapshot.modSlots)
    {
        if (! slot.isActive())
            continue;
        auto& route = plan.routes[static_cast<size_t> (plan.routeCount++)];
        // Resetting the route also clears valueKnown, so the first evaluation after planning
        // always shapes its value.
        route = {};
        // Sources outside the controller record read a fixed value (1, 0.1 or nothing).
        if (slot.source >= ModulationSources::firstSource && slot.source <= ModulationSources::lastSource)
            route.sourceIndex = slot.source - ModulationSources::firstSource;
        else
            route.fixedValue = modulationSourceValue (slot.source, ModulationSources {});
        route.amount = slot.amount;
        route.curveExponent = modulationCurveExponent (slot.curve);
        route.bipolar = slot.bipolar;
        route.flat = ! (std::abs (slot.curve) > 0.00001f); // as shapeModulation decides
        route.firstSum = plan.sumCount;

        // A unit value shows which floats the target adds to and the factor of each (1200 x for
        // coarse pitch and so on): addToTarget stays the one place that knows.
        ModulationOffsets probe;
        probe.addToTarget (slot.target, 1.0f);
        const float* probed = floatsOf (probe);
        // A target reaching more than maxFloatsPerRoute floats keeps only the first three in
        // record order.
        for (int i = 0; i < offsetFloatCount && route.floatCount < ModulationRoutePlan::maxFloatsPerRoute; ++i)
        {
            if (probed[i] == 0.0f)
                continue;
            route.factor[static_cast<size_t> (route.floatCount++)] = probed[i];
            plan.sumIndex[static_cast<size_t> (plan.sumCount++)] = i;
            // touchedIndex lists floats in the order some route first reaches them; a later route
            // adding to the same float only appends a sum entry.
            if (touched[i] == 0.0f)
                plan.touchedIndex[static_cast<size_t> (plan.touchedCount++)] = i;
            touched[i] = 1.0f;
        }
    }

    // Each touched offset's additions, in route order; each route's touched offsets as bits.
    int entries = 0;
    // Route 0 adding to float 5 and route 1 adding to floats 5 and 7 give sumIndex [5, 5, 7],
    // touchedIndex [5, 7], slotStart [0, 2, 3] and slotEntries [0, 1, 2].
    for (int t = 0; t < plan.touchedCount; ++t)
    {
        plan.slotStart[static_cast<size_t> (t)] = entries;
        for (int s = 0; s < plan.sumCount; ++s)
            if (plan.sumIndex[static_cast<size_t> (s)] == plan.touchedIndex[static_cast<size_t> (t)])
                plan.slotEntries[static_cast<size_t> (entries++)] = s;
    }
    plan.slotStart[static_cast<size_t> (plan.touchedCount)] = entries;
    // A route's bit t needs t below 64; touchedCount never exceeds sumCount, which the arrays cap
    // at maxSums, 36.
    for (int r = 0; r < plan.routeCount; ++r)
    {
        auto& route = plan.routes[static_cast<size_t> (r)];
        for (int k = 0; k < route.floatCount; ++k)
            for (int t = 0; t < plan.touchedCount; ++t)
                if (plan.touchedIndex[static_cast<size_t> (t)] == plan.sumIndex[static_cast<size_t> (route.firstSum + k)])
                    route.touchedSlots |= std::uint64_t { 1 } << t;
    }
    planTouchedSettings (plan.touched);
}

// Only touched floats are checked, since evaluatePlannedRoutes writes no other float except when a
// forced call zeroes the whole record.
bool plannedOffsetsAreZero (const ModulationRoutePlan& plan, const ModulationOffsets& offsets) noexcept
{
    const float* sums = floatsOf (offsets);
    for (int t = 0; t < plan.touchedCount; ++t)
        if (std::abs (sums[plan.touchedIndex[static_cast<size_t> (t)]]) > ModulationOffsets::threshold)
            return false;
    return true;
}

bool evaluatePlannedRoutes (ModulationRoutePlan& plan, const ModulationSources& sources, ModulationOffsets& offsets,
                            bool force) noexcept
{
    bool changed = force;
    std::uint64_t stale = 0; // touched offsets to sum again
    for (int r = 0; r < plan.routeCount; ++r)
    {
        auto& route = plan.routes[static_cast<size_t> (r)];
        const float value =
            route.sourceIndex >= 0 ? sources.values[static_cast<size_t> (route.sourceIndex)] : route.fixedValue;
        // Comparing bits rather than values reuses a repeated NaN and treats a change between -0
        // and +0 as new.
        const auto bits = std::bit_cast<std::uint32_t> (value);
        if (route.valueKnown && bits == route.sourceBits)
            continue;
        route.valueKnown = true;
        route.sourceBits = bits;
        const float shaped = ! route.flat ? shapeCurvedModulation (value, route.curveExponent, route.bipolar)
                             : route.bipolar ? std::clamp (value, -1.0f, 1.0f)
                                             : std::clamp (value, 0.0f, 1.0f);
        const float x = route.amount * shaped;
        // Each route owns contribution[firstSum .. firstSum + floatCount), parallel to its entries
        // in sumIndex.
        float* contribution = plan.contribution.data() + route.firstSum;
        for (int k = 0; k < route.floatCount; ++k)
            contribution[k] = route.factor[static_cast<size_t> (k)] * x;
        stale |= route.touchedSlots;
        changed = true;
    }
    if (! changed)
        return false;

    float* sums = floatsOf (offsets);
    if (force)
    {
        offsets = {};
        // Every touched float becomes stale: with 3 touched floats the mask is ~0 >> 61, binary
        // 111. Zero is kept apart because a shift by 64 is undefined.
        stale = plan.touchedCount > 0 ? ~std::uint64_t { 0 } >> (64 - plan.touchedCount) : 0;
    }
    // Each sum from 0 in route order, as a whole pass over the routes adds them up.
    for (; stale != 0; stale &= stale - 1)
    {
        const auto t = static_cast<size_t> (std::countr_zero (stale));
        float sum = 0.0f;
        // Unchanged routes add their cached contributions again, so the float gets the same
        // additions in the same order as a full recompute.
        for (int e = plan.slotStart[t]; e < plan.slotStart[t + 1]; ++e)
            sum += plan.contribution[static_cast<size_t> (plan.slotEntries[static_cast<size_t> (e)])];
        sums[plan.touchedIndex[t]] = sum;
    }
    return true;
}

// Copies the bytes from the record's start up to the distortion settings, covering oscillators,
// filters and insert. Then it copies the first two envelopes and LFOs, pan and gain; everything
// else in `to` is left as it is.
void restoreModulatedSettings (ParameterSnapshot& to, const ParameterSnapshot& from) noexcept
{
    // Oscillators, filters and insert lead the record; the modulated envelopes and LFOs are the
    // first two of each.
    constexpr size_t leadEnd = offsetof (ParameterSnapshot, distortion);
    static_assert (offsetof (ParameterSnapshot, oscillators) == 0 && offsetof (ParameterSnapshot, insert) < leadEnd);
    auto* dst = reinterpret_cast<unsigned char*> (&to);
    const auto* src = reinterpret_cast<const unsigned char*> (&from);
    std::memcpy (dst, src, leadEnd);
    std::memcpy (&to.envelopes[0], &from.envelopes[0], 2 * sizeof (EnvelopeSettings));
    std::memcpy (&to.lfos[0], &from.lfos[0], 2 * sizeof (LfoSettings));
    to.pan = from.pan;
    to.gain = from.gain;
}
} // namespace rsq::dsp
