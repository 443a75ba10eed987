#include "dsp/filters/VoiceFilter.h"

#include "dsp/filters/FilterStateBlocks.h"
#include "dsp/filters/SelfOscillation.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>

namespace rsq::dsp
{
namespace
{
    constexpr float selfOscillationResonance = 0.875f;

    constexpr float minCutoffHz = 20.0f;
    constexpr float maxCutoffHz = 20000.0f;

    // Smoothing time constants in seconds.
    constexpr double cutoffSmoothingSeconds = 0.0105;
    constexpr double resonanceSmoothingSeconds = 0.0085;
    constexpr double driveSmoothingSeconds = 0.0065;

    // Both clamps also catch NaN, so a bad setting can never latch into the smoothed values.
    float clampUnit (float v) noexcept { return v > 0.0f ? std::min (v, 1.0f) : 0.0f; }

    float clampCutoff (float hz) noexcept { return hz > minCutoffHz ? std::min (hz, maxCutoffHz) : minCutoffHz; }

    bool sameBits (float a, float b) noexcept { return std::bit_cast<uint32_t> (a) == std::bit_cast<uint32_t> (b); }

    bool sameSettings (const FilterSettings& a, const FilterSettings& b) noexcept
    {
        return a.enabled == b.enabled && a.type == b.type && a.quality == b.quality && sameBits (a.cutoff, b.cutoff)
               && sameBits (a.resonance, b.resonance) && sameBits (a.drive, b.drive) && sameBits (a.treble, b.treble)
               && sameBits (a.envAmount, b.envAmount) && sameBits (a.keyfollow, b.keyfollow);
    }

    // 1 - exp(-1 / (fs tau)): the per-sample step of a one-pole with time constant tau.
    float smoothingStep (double sampleRate, double seconds) noexcept
    {
        return static_cast<float> (1.0 - std::exp (-1.0 / (std::max (sampleRate, 1000.0) * seconds)));
    }
} // namespace

float targetCutoff (const FilterSettings& settings, float envelope, float cutoffModulation, int note) noexcept
{
    // cutoff 2^((n - 60)/60 keyfollow 2) 2^(envAmount e 5) 2^(m 1.5), one exp2 for the three factors.
    const float octaves = static_cast<float> (note - 60) / 60.0f * settings.keyfollow * 2.0f
                        + settings.envAmount * envelope * 5.0f
                        + cutoffModulation * 1.5f;
    return clampCutoff (settings.cutoff * std::exp2 (octaves));
}

int filterTargetInterval (int quality, double sampleRate) noexcept
{
    const bool highRate = sampleRate >= 88200.0;
    if (quality <= 0)
        return highRate ? 32 : 16;
    if (quality == 1)
        return highRate ? 16 : 8;
    return highRate ? 8 : 4;
}

float effectiveFilterCutoff (float smoothedCutoffHz, double sampleRate) noexcept
{
    if (smoothedCutoffHz < minCutoffHz)
        return minCutoffHz;
    return std::min ({ smoothedCutoffHz, static_cast<float> (0.4 * sampleRate), 19000.0f });
}

void VoiceFilter::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate <= 1000.0 ? 44100.0 : newSampleRate;
    reset();
}

void VoiceFilter::reset() noexcept
{
    svf = {};
    ladderState = {};
    diodeLadderState = {};
    warmState = {};
    proTptState = {};
    sallenState = {};
    otaState = {};
    diodeState = {};
    highpassState = {};
    ms20State = {};
    peakState = {};
    clearSharedChannelValues();

    cutoff = targetCutoff = 16000.0f;
    resonance = targetResonance = 0.1f;
    drive = targetDrive = 0.05f;
    updateCountdown = 0;
    cutoffPrimed = resonancePrimed = drivePrimed = false;
    atRest = false;
    activeKernel = 0;
    activeLitePath = false;
}

void VoiceFilter::clearSharedChannelValues() noexcept
{
    trebleTiltState = {};
    lowpassColourState = {};
    exciterPhase = { 0.0f, rightExciterPhase };
    exciterLevel = {};
}

void VoiceFilter::selectKernel (int32_t family) noexcept
{
    clearStateBlocks (*this, familyStateBlocks (family));
}

void VoiceFilter::startKernel (int modelCode) noexcept
{
    const FilterModelInfo info = filterModelInfo (modelCode);
    const bool lite = isLiteFilterModel (modelCode);
    clearSharedChannelValues();
    selectKernel (info.family);
    // The family's blocks alone would leave stale state in the blocks some kernels borrow.
    clearStateBlocks (*this, lite ? liteStateBlocks : kernelStateBlocks (info.kernel));
    activeKernel = info.kernel;
    activeLitePath = lite;
}

float VoiceFilter::kernelStateMagnitude (int modelCode) const noexcept
{
    const FilterModelInfo info = filterModelInfo (modelCode);
    const StateBlockMask blocks = isLiteFilterModel (modelCode) ? liteStateBlocks : kernelStateBlocks (info.kernel);
    float sum = stateBlockMagnitude (*this, blocks);
    for (std::size_t ch = 0; ch < filterChannelCount; ++ch)
        sum += std::abs (trebleTiltState[ch]) + std::abs (lowpassColourState[ch]) + std::abs (exciterLevel[ch]);
    return sum;
}

void VoiceFilter::noteOn (const FilterSettings& settings) noexcept
{
    startKernel (settings.type);
    cutoff = targetCutoff = clampCutoff (settings.cutoff);
    resonance = targetResonance = clampUnit (settings.resonance);
    drive = targetDrive = clampUnit (settings.drive);
    updateCountdown = 0;
    cutoffPrimed = resonancePrimed = drivePrimed = true;
    atRest = false;
}

void VoiceFilter::updateSmoothingCoefficients() noexcept
{
    smoothingRate = sampleRate;
    atRest = false;
    cutoffSmoothing = smoothingStep (sampleRate, cutoffSmoothingSeconds);
    resonanceSmoothing = smoothingStep (sampleRate, resonanceSmoothingSeconds);
    driveSmoothing = smoothingStep (sampleRate, driveSmoothingSeconds);
}

void VoiceFilter::smoothCutoff() noexcept
{
    // Log-frequency glide: ln f += (1 - a)(ln t - ln f), a = exp(-1 / (fs 0.0105)).
    const float c = clampCutoff (cutoff);
    const float t = clampCutoff (targetCutoff);
    // Every glide step ends with loggedCutoff = exp(logCutoff), so while the cutoff is the one the
    // last step gave, a step that leaves the log where it is gives that cutoff again.
    const bool unmoved = c == loggedCutoff;
    if (! unmoved)
    {
        loggedCutoff = c;
        logCutoff = std::log (c);
    }
    if (t != loggedTarget)
    {
        loggedTarget = t;
        logTarget = std::log (t);
    }
    const float next = logCutoff + cutoffSmoothing * (logTarget - logCutoff);
    if (unmoved && next == logCutoff)
    {
        cutoff = loggedCutoff;
        return;
    }
    logCutoff = next;
    cutoff = std::exp (logCutoff);
    loggedCutoff = cutoff;
}

void VoiceFilter::describeModel (int type) noexcept
{
    describedType = type;
    describedLite = isLiteFilterModel (type);
    describedInfo = filterModelInfo (describedLite ? resolveFilterModel (type) : type);
    describedCanRing = canSelfOscillate (describedInfo.kernel, type);
}

StereoSample VoiceFilter::processSample (StereoSample input, const FilterSettings& settings, float envelope,
                                         float cutoffModulation, int note) noexcept
{
    ModelStep step;
    StereoSample output;
    if (! beginSample (input, settings, envelope, cutoffModulation, note, step, output))
        return output;
    return processModelStereo (input, step.working, step.cutoffHz, step.kernel);
}

StereoSample VoiceFilter::liteSample (StereoSample input, const FilterSettings& working, float cutoffHz, int modelCode) noexcept
{
    return { processLiteSample (input.left, svf[0][0], svf[0][1], trebleTiltState[0], working, cutoffHz, modelCode),
             processLiteSample (input.right, svf[1][0], svf[1][1], trebleTiltState[1], working, cutoffHz, modelCode) };
}

bool VoiceFilter::sameTargetInputs (const FilterSettings& settings, float envelope, float cutoffModulation,
                                    int note) const noexcept
{
    const TargetInputs& t = targetInputs;
    if (! (note == t.note && sameBits (cutoffModulation, t.modulation) && sameSettings (settings, t.settings)))
        return false;
    return sameBits (envelope, t.envelope)
           || (settings.envAmount == 0.0f && std::isfinite (envelope) && std::isfinite (t.envelope));
}

bool VoiceFilter::beginSample (StereoSample input, const FilterSettings& settings, float envelope, float cutoffModulation,
                               int note, ModelStep& step, StereoSample& output, bool leaveLite) noexcept
{
    // A filter that is off passes its input and leaves the whole record as it was, rest included:
    // the next sample it runs finds its controls where the last one it ran left them.
    if (! settings.enabled || settings.type == FilterModelCode::none)
    {
        output = input;
        return false;
    }

    // At rest, with the inputs the targets came from, the full part below would recompute the same
    // targets, leave every smoothed value in place and give the same step. With no envelope amount a
    // finite envelope adds a zero to the target's octaves, whatever its value.
    stepRepeated = atRest && smoothingRate == sampleRate && sameTargetInputs (settings, envelope, cutoffModulation, note)
                   && (restRings || ! quietInput (input));
    if (stepRepeated)
    {
        updateCountdown = updateCountdown > 0 ? updateCountdown - 1 : restInterval - 1;
        step = restStep;
        if (describedLite)
        {
            if (leaveLite)
            {
                step.liteModel = settings.type;
                return true;
            }
            output = liteSample (input, step.working, step.cutoffHz, settings.type);
            return false;
        }
        return true;
    }
    atRest = false;

    if (smoothingRate != sampleRate)
        updateSmoothingCoefficients();

    if (settings.type != describedType)
        describeModel (settings.type);
    const bool lite = describedLite;
    FilterSettings& working = step.working;
    working = settings;
    if (lite)
    {
        working.type = resolveFilterModel (settings.type);
        working.quality = 0;
    }

    // Targets move once per update interval; the smoothing below runs every sample.
    bool glide = true;
    if (cutoffPrimed && updateCountdown > 0)
    {
        --updateCountdown;
    }
    else
    {
        targetCutoff = rsq::dsp::targetCutoff (settings, envelope, cutoffModulation, note);
        targetResonance = clampUnit (settings.resonance);
        targetDrive = clampUnit (settings.drive);
        targetInputs = { settings, envelope, cutoffModulation, note };
        updateCountdown = filterTargetInterval (working.quality, sampleRate) - 1;
        if (! cutoffPrimed)
        {
            cutoffPrimed = true;
            cutoff = targetCutoff;
            glide = false;
        }
    }

    if (glide)
        smoothCutoff();

    if (resonancePrimed)
        resonance += resonanceSmoothing * (targetResonance - resonance);
    else
    {
        resonancePrimed = true;
        resonance = targetResonance;
    }

    if (drivePrimed)
        drive += driveSmoothing * (targetDrive - drive);
    else
    {
        drivePrimed = true;
        drive = targetDrive;
    }

    working.resonance = clampUnit (resonance);
    working.drive = clampUnit (drive);
    const float cutoffHz = effectiveFilterCutoff (cutoff, sampleRate);
    const FilterModelInfo& info = describedInfo;

    const bool selfOscillating = ! lite && describedCanRing && working.resonance > selfOscillationResonance;

    // Silent input skips the kernel only when the filter's own state is silent too, so a ringing
    // tail is never cut by one quiet sample.
    if (! selfOscillating && quietInput (input) && kernelStateMagnitude (settings.type) < silenceThreshold)
    {
        startKernel (settings.type);
        output = {};
        return false;
    }

    if (info.kernel != activeKernel || lite != activeLitePath)
        startKernel (settings.type);

    step.cutoffHz = cutoffHz;
    step.kernel = info.kernel;
    step.liteModel = -1;

    // The glide's own test for a step that changes nothing (see smoothCutoff), on the values the
    // next sample will find.
    atRest = cutoffPrimed && resonancePrimed && drivePrimed && cutoff == loggedCutoff && clampCutoff (cutoff) == loggedCutoff
             && clampCutoff (targetCutoff) == loggedTarget && logCutoff + cutoffSmoothing * (logTarget - logCutoff) == logCutoff
             && sameBits (resonance + resonanceSmoothing * (targetResonance - resonance), resonance)
             && sameBits (drive + driveSmoothing * (targetDrive - drive), drive)
             && sameTargetInputs (settings, envelope, cutoffModulation, note);
    if (atRest)
    {
        restStep = step;
        restInterval = filterTargetInterval (working.quality, sampleRate);
        restRings = selfOscillating;
    }
    if (lite)
    {
        if (leaveLite)
        {
            step.liteModel = settings.type;
            return true;
        }
        output = liteSample (input, working, cutoffHz, settings.type);
        return false;
    }
    return true;
}
} // namespace rsq::dsp
