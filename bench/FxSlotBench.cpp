// Cost of one effect slot per type at its heaviest settings, as time per stereo sample at 48 kHz
// (the secondsPerSample counter): the equaliser with all three bands gliding, the saturator at
// quality "High" for each of its types, the distortion slot next to Distortion::process alone at
// the same settings, the compressor, and a bypassed slot; the dual delay, each reverb character and
// the chorus and hyper/dimension at eight voices at 48 and 96 kHz; six active slots as a share of one
// core; and the reset of a whole rack whose lines are full.

#include "dsp/engine/SynthEngine.h"
#include "dsp/fx/FxSlot.h"

#include "bench/SampleCounters.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cmath>
#include <memory>

namespace
{
using rsq::dsp::FxType;

constexpr double benchRate = 48000.0;
constexpr int blockLength = 512;

void countStereoSamples (benchmark::State& state) { rsq::bench::countSamplesPerIteration (state, blockLength); }

std::array<rsq::dsp::StereoSample, blockLength> testSignal()
{
    std::array<rsq::dsp::StereoSample, blockLength> signal {};
    for (int n = 0; n < blockLength; ++n)
    {
        const float x = 0.7f * std::sin (6.2831853f * 220.0f * static_cast<float> (n) / 48000.0f);
        signal[static_cast<size_t> (n)] = { x, -0.8f * x };
    }
    return signal;
}

rsq::dsp::FxSlotSettings slotOf (FxType type)
{
    rsq::dsp::FxSlotSettings s;
    s.enabled = true;
    s.type = static_cast<int> (type);
    s.mix = 1.0f;
    s.toMaster = 0.9f;
    return s;
}

// The heaviest settings of each distortion type: full drive at "4x", the most sub-samples.
rsq::dsp::DistortionSettings heavyDistortion (int type)
{
    rsq::dsp::DistortionSettings d;
    d.mix = 1.0f;
    d.drive = 1.0f;
    d.oversampling = 2;
    d.type = type;
    d.tone = 0.3f;
    d.eqBoost = 6.0f;
    return d;
}

void runSlot (benchmark::State& state, rsq::dsp::FxSlot& slot, const rsq::dsp::FxSlotSettings& settings,
              rsq::dsp::ParameterSnapshot& snapshot, bool glide = false)
{
    const auto signal = testSignal();
    for (auto _ : state)
    {
        for (size_t n = 0; n < signal.size(); ++n)
        {
            if (glide && n % 64 == 0) // a new design every 64 samples keeps every band gliding
                for (auto& band : snapshot.eq.bands)
                    band.gain = -band.gain;
            benchmark::DoNotOptimize (slot.processSample (signal[n], settings, snapshot));
        }
    }
    countStereoSamples (state);
}

void fxEqualizerGliding (benchmark::State& state)
{
    auto slot = std::make_unique<rsq::dsp::FxSlot>();
    slot->prepare (benchRate);
    rsq::dsp::ParameterSnapshot snapshot;
    snapshot.eq.bands[0].gain = 6.0f;
    snapshot.eq.bands[1].gain = -4.0f;
    snapshot.eq.bands[2].gain = 3.0f;
    snapshot.eq.outputGain = -2.0f;
    runSlot (state, *slot, slotOf (FxType::equalizer), snapshot, true);
}

void fxSaturatorHigh (benchmark::State& state)
{
    auto slot = std::make_unique<rsq::dsp::FxSlot>();
    slot->prepare (benchRate);
    rsq::dsp::ParameterSnapshot snapshot;
    auto& s = snapshot.saturator;
    s.mix = 1.0f;
    s.quality = 2;
    s.type = static_cast<int> (state.range (0));
    s.lowDrive = s.midDrive = s.highDrive = s.airDrive = 0.8f;
    s.globalDrive = 0.9f;
    runSlot (state, *slot, slotOf (FxType::saturator), snapshot);
}

void fxDistortionSlot (benchmark::State& state)
{
    auto slot = std::make_unique<rsq::dsp::FxSlot>();
    slot->prepare (benchRate);
    rsq::dsp::ParameterSnapshot snapshot;
    snapshot.distortion = heavyDistortion (static_cast<int> (state.range (0)));
    runSlot (state, *slot, slotOf (FxType::distortion), snapshot);
}

void fxDistortionAlone (benchmark::State& state)
{
    rsq::dsp::Distortion distortion;
    distortion.prepare (benchRate);
    const auto settings = heavyDistortion (static_cast<int> (state.range (0)));
    const auto signal = testSignal();
    for (auto _ : state)
        for (const auto& x : signal)
            benchmark::DoNotOptimize (distortion.process (x, settings));
    countStereoSamples (state);
}

void fxCompressor (benchmark::State& state)
{
    auto slot = std::make_unique<rsq::dsp::FxSlot>();
    slot->prepare (benchRate);
    rsq::dsp::ParameterSnapshot snapshot;
    auto settings = slotOf (FxType::compressor);
    settings.params = { 0.5f, 0.4f, 0.1f, 0.3f, 0.6f, 1.0f };
    runSlot (state, *slot, settings, snapshot);
}

// The delay's heaviest settings: the modulation sine every sample, output saturation, both
// feedback paths and resonant filters.
rsq::dsp::DelaySettings heavyDelay()
{
    rsq::dsp::DelaySettings d;
    d.mixL = d.mixR = 0.42f;
    d.feedbackL = d.feedbackR = 0.64f;
    d.crossFeedback = 0.3f;
    d.saturate = 0.58f;
    d.saturationType = 3;
    d.modAmount = 0.3f;
    d.filterTypeL = 8;
    d.filterResoL = d.filterResoR = 0.8f;
    d.dotL = true;
    return d;
}

// Eight voices with feedback and both shifts; hyper/dimension from its slot parameters.
rsq::dsp::ParameterSnapshot eightVoiceChorus()
{
    rsq::dsp::ParameterSnapshot snapshot;
    auto& c = snapshot.chorus;
    c.mix = 0.6f;
    c.voices = 8;
    c.depth = 0.7f;
    c.feedback = 0.5f;
    c.shift1 = 0.3f;
    c.shift2 = -0.2f;
    return snapshot;
}

rsq::dsp::FxSlotSettings benchSlotOf (FxType type)
{
    auto settings = slotOf (type);
    if (type == FxType::hyperDimension)
        settings.params = { 1.0f, 0.4f, 0.7f, 0.6f, 0.5f, 0.6f, 0.2f, 0.8f };
    return settings;
}

rsq::dsp::ReverbSettings longReverb (int character)
{
    rsq::dsp::ReverbSettings r;
    r.type = character;
    r.mix = 0.6f;
    r.size = 1.0f;
    r.diffusion = 1.0f;
    r.modulate = 0.22f;
    r.decay = 10.0f;
    return r;
}

// One line-based type at the rate given by the argument.
void fxLineEffect (benchmark::State& state, FxType type)
{
    auto slot = std::make_unique<rsq::dsp::FxSlot>();
    slot->prepare (static_cast<double> (state.range (0)));
    auto snapshot = eightVoiceChorus();
    snapshot.delay = heavyDelay();
    runSlot (state, *slot, benchSlotOf (type), snapshot);
}

// Each reverb character at the rate of the second argument on its heaviest settings: the largest
// size, full diffusion, the fastest modulation the safety clamps allow, a long decay.
void fxReverb (benchmark::State& state)
{
    auto slot = std::make_unique<rsq::dsp::FxSlot>();
    slot->prepare (static_cast<double> (state.range (1)));
    rsq::dsp::ParameterSnapshot snapshot;
    snapshot.reverb = longReverb (static_cast<int> (state.range (0)));
    runSlot (state, *slot, slotOf (FxType::reverb), snapshot);
}

// Six active slots in series at 48 kHz: coreShare is the per-cent of one core that the rack takes.
void fxRackSixSlots (benchmark::State& state)
{
    rsq::dsp::SynthEngine::FxRack rack;
    rsq::dsp::SynthEngine::prepareFxRack (rack, benchRate);
    auto snapshot = eightVoiceChorus();
    snapshot.delay = heavyDelay();
    snapshot.reverb.mix = 0.4f;
    constexpr FxType types[] { FxType::dualDelay, FxType::reverb,     FxType::chorus,
                               FxType::hyperDimension, FxType::distortion, FxType::compressor };
    snapshot.distortion = heavyDistortion (0);
    for (size_t n = 0; n < rack.size(); ++n)
        snapshot.fxSlots[n] = benchSlotOf (types[n]);
    const auto signal = testSignal();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        for (const auto& x : signal)
            benchmark::DoNotOptimize (rsq::dsp::SynthEngine::processFxRack (rack, x, snapshot));
    const double seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    countStereoSamples (state);
    state.counters["corePercent"] = 100.0 * seconds * benchRate / (static_cast<double> (state.iterations()) * blockLength);
}

// A reset of six slots after their lines filled (more than 2^19 samples of delay): Time is per reset.
void fxRackReset (benchmark::State& state)
{
    rsq::dsp::SynthEngine::FxRack rack;
    rsq::dsp::SynthEngine::prepareFxRack (rack, benchRate);
    auto snapshot = eightVoiceChorus();
    snapshot.delay = heavyDelay();
    snapshot.reverb = longReverb (3);
    const auto signal = testSignal();
    constexpr FxType filled[] { FxType::dualDelay, FxType::reverb, FxType::chorus };
    for (size_t n = 0; n < rack.size(); ++n)
    {
        const auto settings = benchSlotOf (filled[n % 3]);
        for (int i = 0; i < 1100; ++i)
            for (const auto& x : signal)
                rack[n].processSample (x, settings, snapshot);
    }
    for (auto _ : state)
    {
        rsq::dsp::SynthEngine::resetFxRack (rack);
        benchmark::ClobberMemory();
        for (auto& slot : rack) // active again, so that every reset clears
            slot.active = true;
    }
}

void fxBypassed (benchmark::State& state)
{
    auto slot = std::make_unique<rsq::dsp::FxSlot>();
    slot->prepare (benchRate);
    rsq::dsp::ParameterSnapshot snapshot;
    auto settings = slotOf (FxType::saturator);
    settings.enabled = false;
    runSlot (state, *slot, settings, snapshot);
}
} // namespace

BENCHMARK (fxEqualizerGliding)->Name ("fx/equalizer/gliding");
BENCHMARK (fxSaturatorHigh)->Name ("fx/saturator/high")->DenseRange (0, 5);
BENCHMARK (fxDistortionSlot)->Name ("fx/distortion/slot")->DenseRange (0, rsq::dsp::distortionTypeCount - 1);
BENCHMARK (fxDistortionAlone)->Name ("fx/distortion/alone")->DenseRange (0, rsq::dsp::distortionTypeCount - 1);
BENCHMARK (fxCompressor)->Name ("fx/compressor");
BENCHMARK_CAPTURE (fxLineEffect, delay, FxType::dualDelay)->Name ("fx/delay")->Arg (48000)->Arg (96000);
BENCHMARK (fxReverb)->Name ("fx/reverb")->ArgNames ({ "character", "rate" })->ArgsProduct ({ { 0, 1, 2, 3 }, { 48000, 96000 } });
BENCHMARK_CAPTURE (fxLineEffect, chorus, FxType::chorus)->Name ("fx/chorus/8voices")->Arg (48000)->Arg (96000);
BENCHMARK_CAPTURE (fxLineEffect, hyper, FxType::hyperDimension)
    ->Name ("fx/hyperdimension/8voices")
    ->Arg (48000)
    ->Arg (96000);
BENCHMARK (fxRackSixSlots)->Name ("fx/rack/six-active");
BENCHMARK (fxRackReset)->Name ("fx/rack/reset");
BENCHMARK (fxBypassed)->Name ("fx/bypassed");
