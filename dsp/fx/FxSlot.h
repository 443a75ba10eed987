#pragma once

// One effect slot of the rack: the state of every effect type at once, so that choosing another
// type never allocates, plus the slot's bookkeeping (last type, active flag) and its settings caches.
// Six slots in series, slot 1 first, sit between the voice sum and the output stage; each one runs
// the type its "fx<n>_type" parameter chooses. Everything runs on the audio thread. A slot is
// megabytes large (its delay lines): build it on the heap.

#include "dsp/engine/StereoSample.h"
#include "dsp/fx/ChorusEngine.h"
#include "dsp/fx/Distortion.h"
#include "dsp/fx/DualDelay.h"
#include "dsp/fx/FxSettingsCache.h"
#include "dsp/fx/MultibandSaturator.h"
#include "dsp/fx/ReverbTank.h"
#include "dsp/fx/ThreeBandEq.h"
#include "processor/ParameterSnapshot.h"

#include <algorithm>
#include <cmath>

namespace rsq::dsp
{
// Positions in the "fx<n>_type" choice list.
enum class FxType : int
{
    none = 0,
    dualDelay = 1,
    reverb = 2,
    equalizer = 3,
    saturator = 4,
    distortion = 5,
    chorus = 6,
    compressor = 7,
    hyperDimension = 8,
};

// dry + (wet - dry) a per channel with a = amount clamped to 0..1; a channel that is not finite is 0.
inline StereoSample mixDryWet (StereoSample dry, StereoSample wet, float amount) noexcept
{
    const float a = std::clamp (amount, 0.0f, 1.0f);
    const auto mix = [a] (float d, float w)
    {
        const float y = d + (w - d) * a;
        return std::isfinite (y) ? y : 0.0f;
    };
    return { mix (dry.left, wet.left), mix (dry.right, wet.right) };
}

struct FxSlot
{
    DualDelay delay;
    ReverbTank reverb;
    ThreeBandEq equalizer;
    MultibandSaturator saturator;
    Distortion distortion;
    ChorusEngine chorus;         // "Qel Chorus" and "Hyper/Dimension" share it
    double sampleRate = 44100.0; // the compressor's rate
    int lastType = 0;            // the type processed last; 0 after construction and reset
    bool active = false;         // there is state to clear when the slot is bypassed
    float compressorEnvelopeLeft = 0.0f;
    float compressorEnvelopeRight = 0.0f;

    // Settings caches: recomputed only when an input changes.
    FxSlotSettings cachedSlotSettings {};
    bool cachedSlotParametersActive = false;
    FxSettingsCache<DelaySettings> delayCache;
    FxSettingsCache<ReverbSettings> reverbCache;
    FxSettingsCache<EqSettings> eqCache;
    FxSettingsCache<SaturatorSettings> saturatorCache;
    FxSettingsCache<DistortionSettings> distortionCache;
    FxSettingsCache<ChorusSettings> chorusCache;
    FxSettingsCache<ChorusSettings> hyperCache;

    FxSlot() noexcept = default;

    // Rate <= 1000 Hz (or not a number) becomes 44100; every effect takes it and clears its
    // state. Last type, active flag, compressor envelopes and caches stay.
    void prepare (double newSampleRate) noexcept;

    // Clears every effect's state, the last type, the active flag, the compressor envelopes and the
    // caches' valid flags; rates and cached copies stay.
    void reset() noexcept;

    // One stereo sample through the slot.
    StereoSample processSample (StereoSample input, const FxSlotSettings& slot, const ParameterSnapshot& snapshot) noexcept;

    // Unlinked peak compressor on slot parameters 1 to 6, read every sample: the wet pair.
    StereoSample processCompressor (StereoSample input, const FxSlotSettings& slot) noexcept;

    // The settings an effect runs on: the group record, or the slot's mapping of its own parameters
    // when any of them is active; delay and reverb limited. Valid until the next call.
    const DelaySettings& effectiveDelaySettings (const DelaySettings& group, const FxSlotSettings& slot,
                                                 bool slotParametersActive) noexcept;
    const ReverbSettings& effectiveReverbSettings (const ReverbSettings& group, const FxSlotSettings& slot,
                                                   bool slotParametersActive) noexcept;
    const EqSettings& effectiveEqSettings (const EqSettings& group, const FxSlotSettings& slot,
                                           bool slotParametersActive) noexcept;
    const SaturatorSettings& effectiveSaturatorSettings (const SaturatorSettings& group, const FxSlotSettings& slot,
                                                         bool slotParametersActive) noexcept;
    const DistortionSettings& effectiveDistortionSettings (const DistortionSettings& group, const FxSlotSettings& slot,
                                                           bool slotParametersActive) noexcept;
    const ChorusSettings& effectiveChorusSettings (const ChorusSettings& group, const FxSlotSettings& slot,
                                                   bool slotParametersActive) noexcept;
    const ChorusSettings& effectiveHyperSettings (const ChorusSettings& group, const FxSlotSettings& slot,
                                                  bool slotParametersActive) noexcept;
};
} // namespace rsq::dsp
