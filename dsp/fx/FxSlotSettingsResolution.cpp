// Which settings an effect slot's effect runs on, cached so that the mappings (powers, rounding)
// run only on the sample after an input changed.

#include "dsp/fx/FxSettingsGuards.h"
#include "dsp/fx/FxSlot.h"
#include "dsp/fx/FxSlotMappings.h"

namespace rsq::dsp
{
namespace
{
// The identity limit passed for effects that have no safety clamp, so one resolve template serves
// all seven effects.
template <typename Settings>
Settings unlimited (Settings settings) noexcept
{
    return settings;
}

// A float field that is not a number compares unequal to itself, so such a record is never current
// and is resolved again on every sample.
template <typename Settings, typename Mapping, typename Limits>
const Settings& resolve (FxSlot& s, FxSettingsCache<Settings>& cache, const Settings& group, const FxSlotSettings& slot,
                         bool slotParametersActive, Mapping mapping, Limits limits) noexcept
{
    // A cache hit needs a filled cache, the same active flag and an equal group; the slot record
    // is compared only while active, so slot-parameter edits made while inactive cause no
    // remapping. The slot record and the active flag live on the FxSlot and are shared by every
    // effect's cache, while each cache keeps its own group.
    if (cache.valid && slotParametersActive == s.cachedSlotParametersActive && group == cache.group
        && (! slotParametersActive || slot == s.cachedSlotSettings))
        return cache.effective;

    // The raw group is stored, not the filtered one, so the next comparison is made against
    // exactly what the caller passes.
    cache.group = group;
    s.cachedSlotSettings = slot;
    s.cachedSlotParametersActive = slotParametersActive;
    // The mapping and the limits see the group only after withFiniteFields; the cached comparison
    // copy stays unfiltered.
    const Settings finiteGroup = withFiniteFields (group);
    // The limits apply on both paths, so the delay and reverb clamps also bound plain group
    // settings when the slot parameters are inactive.
    cache.effective = limits (slotParametersActive ? mapping (slot.params, finiteGroup) : finiteGroup);
    cache.valid = true;
    return cache.effective;
}
} // namespace

// Delay and reverb are the only effects resolved with a real clamp; the other five pass unlimited.
const DelaySettings& FxSlot::effectiveDelaySettings (const DelaySettings& group, const FxSlotSettings& slot,
                                                     bool slotParametersActive) noexcept
{
    return resolve (*this, delayCache, group, slot, slotParametersActive, mapDelaySlotParams, clampDelaySettings);
}

const ReverbSettings& FxSlot::effectiveReverbSettings (const ReverbSettings& group, const FxSlotSettings& slot,
                                                       bool slotParametersActive) noexcept
{
    return resolve (*this, reverbCache, group, slot, slotParametersActive, mapReverbSlotParams, clampReverbSettings);
}

const EqSettings& FxSlot::effectiveEqSettings (const EqSettings& group, const FxSlotSettings& slot,
                                               bool slotParametersActive) noexcept
{
    return resolve (*this, eqCache, group, slot, slotParametersActive, mapEqSlotParams, unlimited<EqSettings>);
}

const SaturatorSettings& FxSlot::effectiveSaturatorSettings (const SaturatorSettings& group, const FxSlotSettings& slot,
                                                             bool slotParametersActive) noexcept
{
    return resolve (*this, saturatorCache, group, slot, slotParametersActive, mapSaturatorSlotParams,
                    unlimited<SaturatorSettings>);
}

const DistortionSettings& FxSlot::effectiveDistortionSettings (const DistortionSettings& group,
                                                               const FxSlotSettings& slot,
                                                               bool slotParametersActive) noexcept
{
    return resolve (*this, distortionCache, group, slot, slotParametersActive, mapDistortionSlotParams,
                    unlimited<DistortionSettings>);
}

const ChorusSettings& FxSlot::effectiveChorusSettings (const ChorusSettings& group, const FxSlotSettings& slot,
                                                       bool slotParametersActive) noexcept
{
    return resolve (*this, chorusCache, group, slot, slotParametersActive, mapChorusSlotParams,
                    unlimited<ChorusSettings>);
}

// Hyper keeps its own cache but reuses the chorus settings type; its group record still takes part
// in the cache-hit test.
const ChorusSettings& FxSlot::effectiveHyperSettings (const ChorusSettings& group, const FxSlotSettings& slot,
                                                      bool slotParametersActive) noexcept
{
    return resolve (*this, hyperCache, group, slot, slotParametersActive, mapHyperSlotParams,
                    unlimited<ChorusSettings>);
}
} // namespace rsq::dsp
