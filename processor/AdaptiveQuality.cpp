#include "processor/RuvonaSovelQelAudioProcessor.h"

#include <algorithm>

namespace
{
// clang-format off
// How far a block at risk is lowered: quality and polyphony by severity, the effect depths by build.
struct SeverityLimits { int qualityCeiling; int pluginPolyphony; int standalonePolyphony; };
constexpr SeverityLimits severeLimits { 0, 4, 6 };
constexpr SeverityLimits mildLimits   { 1, 6, 8 };

struct DepthFactors
{
    float reverbModulate, delayModAmount, delayCrossFeedback;
    float slotMix;
    float reverbSlotParam09;     // slots of type 2 "Reverb"
    float driveSlotParam02;      // slots of type 5 "Distortion" and 6 "Qel Chorus"
};
constexpr DepthFactors pluginFactors     { 0.35f, 0.35f, 0.55f, 0.82f, 0.38f, 0.58f };
constexpr DepthFactors standaloneFactors { 0.5f,  0.5f,  0.75f, 0.92f, 0.55f, 0.75f };
// clang-format on

constexpr int superSawWave = 6;
constexpr int hyperSawWave = 7;
constexpr int dualDelayType = 1;
constexpr int reverbType = 2;
constexpr int distortionType = 5;
constexpr int chorusType = 6;
} // namespace

float RuvonaSovelQelAudioProcessor::estimateRenderCost (const rsq::dsp::ParameterSnapshot& s) noexcept
{
    float oscillatorLoad = 0.0f;
    for (const auto& osc : s.oscillators)
        if (osc.enabled && osc.level > 0.00001f)
        {
            const bool stacked = osc.waveIndex == superSawWave || osc.waveIndex == hyperSawWave;
            oscillatorLoad += static_cast<float> (std::clamp (osc.unisonVoices, 1, 8)) * (stacked ? 1.15f : 0.78f);
        }

    float effectLoad = 0.0f;
    for (const auto& slot : s.fxSlots)
        if (slot.enabled && slot.mix > 0.0001f)
            effectLoad += slot.type == reverbType ? 1.5f : (slot.type == dualDelayType ? 1.0f : 0.65f);

    return std::max (oscillatorLoad, 1.0f) * static_cast<float> (std::clamp (s.voicePolyphony, 1, 16))
           + 8.0f * effectLoad + 6.0f * static_cast<float> (s.cpuQuality);
}

RuvonaSovelQelAudioProcessor::AdaptiveQualityResult
    RuvonaSovelQelAudioProcessor::applyAdaptiveQuality (const rsq::dsp::ParameterSnapshot& s, double sampleRate,
                                                        int numSamples, float cpuLoad, bool plugin,
                                                        bool editorIsOpen) noexcept
{
    AdaptiveQualityResult result { s, false };
    if (! (sampleRate > 1000.0) || numSamples <= 0)
        return result;

    const double blockMs = numSamples / sampleRate * 1000.0;
    const bool smallBlock = numSamples <= 64 || blockMs < 1.7;
    const bool shortBlock = numSamples <= 128 || blockMs < 3.2;
    const bool highRate = sampleRate > 96000.0;
    const float cost = estimateRenderCost (s);

    bool triggered;
    if (plugin)
    {
        const bool editorPressure = editorIsOpen && (shortBlock || cpuLoad > 58.0f || cost >= 36.0f);
        triggered = highRate || cpuLoad > 70.0f || smallBlock || cost >= 42.0f || editorPressure;
    }
    else
    {
        triggered = smallBlock || shortBlock || highRate || cpuLoad > 82.0f;
    }
    if (! triggered)
        return result;

    const bool severe = smallBlock || highRate || cpuLoad > (plugin ? 86.0f : 94.0f) || (plugin && cost >= 60.0f);
    const auto& limits = severe ? severeLimits : mildLimits;
    const auto& factors = plugin ? pluginFactors : standaloneFactors;

    auto& w = result.snapshot;
    w.cpuQuality = std::min (w.cpuQuality, limits.qualityCeiling);
    w.voicePolyphony = std::min (std::max (w.voicePolyphony, 1),
                                 plugin ? limits.pluginPolyphony : limits.standalonePolyphony);
    w.reverb.modulate *= factors.reverbModulate;
    w.delay.modAmount *= factors.delayModAmount;
    w.delay.crossFeedback *= factors.delayCrossFeedback;
    w.saturator.quality = std::min (w.saturator.quality, w.cpuQuality);
    w.distortion.oversampling = std::min (w.distortion.oversampling, w.cpuQuality);
    for (auto& slot : w.fxSlots)
    {
        slot.mix *= factors.slotMix;
        if (slot.type == reverbType)
            slot.params[8] *= factors.reverbSlotParam09;
        if (slot.type == distortionType || slot.type == chorusType)
            slot.params[1] *= factors.driveSlotParam02;
    }
    result.lowered = true;
    return result;
}

bool RuvonaSovelQelAudioProcessor::advanceMeterCadence (int numSamples) noexcept
{
    // Small blocks are too short to time on their own: the meter moves every 16 or 8 of them.
    const int period = numSamples <= 64 ? 16 : (numSamples <= 128 ? 8 : 1);
    if (++meterBlockCounter < period)
        return false;
    meterBlockCounter = 0;
    return true;
}

bool RuvonaSovelQelAudioProcessor::judgeOverload (double elapsedSeconds, double blockSeconds, int numSamples) noexcept
{
    // Hosts cut blocks at automation points, so blocks of a few samples are normal. One lasts a few
    // microseconds, less than a scheduler hiccup or the block's fixed cost, so such blocks are
    // judged together once they add up to a judged length; longer blocks are judged one by one.
    if (numSamples < minJudgedSamples)
    {
        pendingOverload.renderSeconds += elapsedSeconds;
        pendingOverload.blockSeconds += blockSeconds;
        pendingOverload.samples += numSamples;
        if (pendingOverload.samples < minJudgedSamples)
            return false;
        elapsedSeconds = pendingOverload.renderSeconds;
        blockSeconds = pendingOverload.blockSeconds;
    }
    pendingOverload = {};

    const auto renderMs = static_cast<float> (elapsedSeconds * 1000.0);
    const auto loadRatio = blockSeconds > 0.0 ? static_cast<float> (elapsedSeconds / blockSeconds) : 0.0f;
    if (loadRatio > 2.5f || renderMs > 80.0f)
        ++overloadStrikes;
    else if (overloadStrikes > 0)
        --overloadStrikes;

    if (overloadStrikes < 2)
        return false;
    overloadStrikes = 0;
    return true;
}

void RuvonaSovelQelAudioProcessor::updateLoadMeters (int64_t startTicks, int64_t endTicks, double sampleRate,
                                                     int numSamples, bool meteringBlock,
                                                     juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) noexcept
{
    const double elapsedSeconds = static_cast<double> (endTicks - startTicks)
                                  / static_cast<double> (std::max<int64_t> (tickSource.ticksPerSecond, 1));
    const double blockSeconds = sampleRate > 1.0 ? numSamples / sampleRate : 0.0;

    // Two far-too-slow blocks in a row silence a plug-in before the host drops out. An offline
    // render may take as long as it likes: cutting it would lose audio from the export.
    if (! isStandalone() && ! isNonRealtime() && judgeOverload (elapsedSeconds, blockSeconds, numSamples))
    {
        engine.allNotesOff();
        midi.clear();
        buffer.clear();
        activeVoiceCount.store (0, std::memory_order_relaxed);
    }

    if (meteringBlock)
    {
        const auto load = blockSeconds > 0.0 ? static_cast<float> (elapsedSeconds / blockSeconds * 100.0) : 0.0f;
        const float previous = cpuLoadPercent.load (std::memory_order_relaxed);
        cpuLoadPercent.store (previous * 0.9f + std::clamp (load, 0.0f, 999.0f) * 0.1f, std::memory_order_relaxed);
    }
}
