#pragma once

#include "dsp/engine/StereoSample.h"
#include "dsp/filters/FilterModels.h"
#include "dsp/filters/FilterStates.h"
#include "dsp/filters/LadderCascade.h"
#include "dsp/filters/ModelDispatch.h"
#include "dsp/filters/ProTptLaneBatch.h"
#include "processor/ParameterSnapshot.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace rsq::dsp
{
// Channel index 0 is the left channel (channel sign -1), index 1 the right (+1).
inline constexpr int filterChannelCount = 2;

inline constexpr float filterChannelSign (int channel) noexcept { return channel == 0 ? -1.0f : 1.0f; }

// One of a voice's two filters: smoothed controls plus one state block per core for each channel.
// A plain record that the voice owns by value; nothing in it allocates.
struct VoiceFilter
{
    template <typename T>
    using PerChannel = std::array<T, filterChannelCount>;

    double sampleRate = 44100.0;
    float cutoff = 16000.0f;          // Hz, smoothed
    float resonance = 0.1f;           // smoothed, 0..1
    float drive = 0.05f;              // smoothed, 0..1
    float targetCutoff = 16000.0f;    // Hz, recomputed once per update interval
    float targetResonance = 0.1f;
    float targetDrive = 0.05f;
    int32_t updateCountdown = 0;      // samples left before the next target update
    bool cutoffPrimed = false;        // false: the next cutoff target is taken without smoothing
    bool resonancePrimed = false;
    bool drivePrimed = false;
    int32_t activeKernel = 0;         // kernel whose state the blocks currently hold

    PerChannel<std::array<SvfState, 2>> svf {};   // [channel][stage]: kernels 10..16 and the Lite models
    PerChannel<float> trebleTiltState {};
    PerChannel<float> lowpassColourState {};
    PerChannel<float> exciterPhase { 0.0f, rightExciterPhase }; // 0..1
    PerChannel<float> exciterLevel {};                          // smoothed gate of the exciter
    PerChannel<LadderState> ladderState {};         // kernel 22
    PerChannel<LadderState> diodeLadderState {};    // ladder stage of kernel 5
    PerChannel<LadderCoefficientCache> ladderSetUp {};      // per-sample set-ups of the two ladders, kept while
    PerChannel<LadderCoefficientCache> diodeLadderSetUp {}; // their inputs hold (not state: never cleared)
    PerChannel<SvfCoreState> warmState {};          // core B of kernels 1, 37..41
    PerChannel<SvfCoreState> proTptState {};        // kernels 32..36
    PerChannel<SvfCoreState> sallenState {};        // kernel 4
    PerChannel<SvfCoreState> otaState {};           // core A of kernel 6
    PerChannel<TwinSvfState> diodeState {};         // core C of kernel 5
    PerChannel<HighpassCoreState> highpassState {}; // kernels 7..9
    PerChannel<Ms20CoreState> ms20State {};         // kernels 28..31
    PerChannel<TwinSvfState> peakState {};          // kernels 17, 18

    // Whether the blocks were last set up for the Lite path. A Lite model shares its full model's
    // kernel code but runs on other blocks, so a switch between the two must start from silence too.
    bool activeLitePath = false;

    // Per-sample values of the full models that both channels share (see processModelSample).
    ModelSampleContext modelContext;

    // What the Pro TPT lane kernel reads of each channel, kept while the model context holds.
    PerChannel<ProTptLaneConstants> proTptLaneConstants {};


    // The right exciter starts a little out of phase so a self-oscillating pair never sums to zero.
    static constexpr float rightExciterPhase = 0.37f;

    // Stores the rate (at or below 1000 Hz becomes 44100) and resets.
    void prepare (double newSampleRate) noexcept;

    // Back to the construction values, keeping the sample rate.
    void reset() noexcept;

    // Starts a note from the plain settings: the first sample glides to the modulated target.
    void noteOn (const FilterSettings& settings) noexcept;

    // One stereo sample. envelope: the filter envelope's value; cutoffModulation: 1.0 opens 1.5
    // octaves; note: MIDI key for key follow.
    StereoSample processSample (StereoSample input, const FilterSettings& settings, float envelope,
                                float cutoffModulation, int note) noexcept;

    // What processSample hands to a full model's kernel after its control part.
    struct ModelStep
    {
        FilterSettings working;
        float cutoffHz = 0.0f;
        int32_t kernel = 0;
        int liteModel = -1; // a Lite model's code where its sample was left to the caller
    };

    // The control part of processSample: smoothing, targets, the silent skip and a kernel change.
    // Returns false when that finishes the sample (output then holds it: the input passed through,
    // silence, or a Lite model's sample); true when the sample is what
    // processModelStereo (input, step.working, step.cutoffHz, step.kernel) returns. With `leaveLite`
    // a Lite model's sample is left to the caller as well: true with step.liteModel set, and the
    // sample is what liteSample (input, step.working, step.cutoffHz, step.liteModel) returns.
    bool beginSample (StereoSample input, const FilterSettings& settings, float envelope, float cutoffModulation,
                      int note, ModelStep& step, StereoSample& output, bool leaveLite = false) noexcept;

    // Whether the last beginSample that ran the filter found its controls at rest and gave its
    // previous step again (so the model context it last worked out still holds). A sample with the
    // filter off leaves it, like the rest of the record, as it was.
    bool stepRepeated = false;

    // Forgets that the controls are at rest, so the next sample works its control part out in full:
    // what it gives is the same either way.
    void forgetRest() noexcept { atRest = false; }

    // An input quiet enough for beginSample to look at (and perhaps clear) the state blocks: the
    // silent skip's first test.
    static bool quietInput (StereoSample input) noexcept
    {
        return std::abs (input.left) + std::abs (input.right) < silenceThreshold;
    }
    static constexpr float silenceThreshold = 1.0e-7f;

    // Clears the state blocks owned by a family (both channels).
    void selectKernel (int32_t family) noexcept;

    // Both channels of a Lite model.
    StereoSample liteSample (StereoSample input, const FilterSettings& working, float cutoffHz, int modelCode) noexcept;

    // One channel of a Lite model on its two state-variable stages and its treble-tilt state.
    float processLiteSample (float input, SvfState& stageA, SvfState& stageB, float& tiltState,
                             const FilterSettings& working, float cutoffHz, int modelCode) noexcept;

    // One channel of a full model through its kernel, prologue and voicing chain; writes only that
    // channel's blocks. Defined with the model dispatch.
    float processModelSample (int channel, float input, const FilterSettings& working, float cutoffHz,
                              int32_t kernel) noexcept;

    // Both channels of a full model; the same result as processModelSample for channel 0, then 1.
    StereoSample processModelStereo (StereoSample input, const FilterSettings& working, float cutoffHz,
                                     int32_t kernel) noexcept;

    // Sets up the blocks for a model about to run: the family's blocks and every block the model's
    // kernel (or the Lite path) runs on are cleared, together with the shared per-channel values.
    void startKernel (int modelCode) noexcept;

    void clearSharedChannelValues() noexcept;

    // Sum of magnitudes of everything a model's path would carry into its next output.
    float kernelStateMagnitude (int modelCode) const noexcept;

private:
    // Smoothing coefficients depend on the rate only; cached so the per-sample path needs no exp.
    double smoothingRate = 0.0;
    float cutoffSmoothing = 0.0f;
    float resonanceSmoothing = 0.0f;
    float driveSmoothing = 0.0f;

    // ln of the last smoothed cutoff and of the last target, so a glide costs one exp per sample.
    float loggedCutoff = -1.0f;
    float logCutoff = 0.0f;
    float loggedTarget = -1.0f;
    float logTarget = 0.0f;

    // What the settings' model code gives, kept for the last code seen.
    int describedType = -1;
    FilterModelInfo describedInfo {};
    bool describedLite = false;
    bool describedCanRing = false; // canSelfOscillate of its kernel and code

    // The controls at rest: the glide, the resonance and drive smoothing would leave their values
    // where they are, and the targets were worked out from the inputs of the last sample; while those
    // inputs hold, each sample gives restStep again and only counts down to its target update.
    struct TargetInputs
    {
        FilterSettings settings;
        float envelope = 0.0f;
        float modulation = 0.0f;
        int note = -1;
    };
    TargetInputs targetInputs;     // what the targets were last worked out from
    bool atRest = false;
    bool restRings = false;        // the rest step self-oscillates, so a quiet input is not skipped
    int restInterval = 0;          // the target update interval of the rest step
    ModelStep restStep;

    bool sameTargetInputs (const FilterSettings& settings, float envelope, float cutoffModulation, int note) const noexcept;
    void describeModel (int type) noexcept;
    void updateSmoothingCoefficients() noexcept;
    void smoothCutoff() noexcept;
};

// Cutoff law: key follow (two octaves per 60 semitones around note 60 at full follow), envelope
// (five octaves at full amount) and modulation (1.5 octaves per unit), clamped to 20..20000 Hz.
float targetCutoff (const FilterSettings& settings, float envelope, float cutoffModulation, int note) noexcept;

// Samples between target updates by quality (below 0 as 0, above 2 as 2) and sample rate.
int filterTargetInterval (int quality, double sampleRate) noexcept;

// The cutoff the kernels can take: 20 Hz at the bottom, min(0.4 fs, 19000) at the top.
float effectiveFilterCutoff (float smoothedCutoffHz, double sampleRate) noexcept;
} // namespace rsq::dsp
