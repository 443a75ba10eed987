#pragma once

#include "dsp/filters/FilterLanes.h"
#include "dsp/filters/ProTptLaneBatch.h"

// The Pro TPT models as a family of resident lanes (see ResidentLanes.h): what a batch shares, how a
// channel's state goes in and out of a lane, and the constants a lane reads.
namespace rsq::dsp
{
struct ProTptLaneFamily
{
    using Batch = ProTptLaneBatch;

    // Every lane of a batch runs one kernel with one sub-step count.
    struct Key
    {
        int kernel = 0;
        int subSteps = 0;
        bool operator== (const Key&) const = default;
    };

    static bool runs (int32_t kernel) noexcept { return kernel >= 32 && kernel <= 36; }

    static void setKey (Batch& batch, Key key) noexcept
    {
        batch.kernel = key.kernel;
        batch.subSteps = key.subSteps;
    }

    static void load (Batch& batch, int lane, const VoiceFilter& filter, int channel) noexcept;
    static void store (const Batch& batch, int lane, VoiceFilter& filter, int channel) noexcept;
    static void copyLane (Batch& batch, int to, int from) noexcept;
    static void step (Batch& batch, int lanes, FilterLaneSet set) noexcept;

    // The channel's sub-step count: the oversampling factor of its tuning.
    static int subSteps (const ModelSampleContext& context, int channel, const FilterSettings& working) noexcept;

    // The channel's lane constants for its context, kernel and sub-steps, from its filter's cache
    // (worked out again where one of those moved).
    static const ProTptLaneConstants& constants (VoiceFilter& filter, int channel, const ModelSampleContext& context,
                                                 const FilterSettings& working, int32_t kernel, int subSteps) noexcept;

    // Copies a channel's constants into a lane.
    static void fillConstants (Batch& batch, int lane, const ProTptLaneConstants& constants) noexcept
    {
        for (int j = 0; j < ProTptConstant::count; ++j)
            batch.constant[j][lane] = constants.value[j];
    }
};
} // namespace rsq::dsp
