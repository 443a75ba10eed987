// Cost of one effect slot per type at its heaviest settings, as time per stereo sample at 48 kHz
// (the secondsPerSample counter): the equaliser with all three bands gliding, the saturator at
// quality "High" for each of its types, the distortion slot next to Distortion::process alone at
// the same settings, the compressor, and a bypassed slot.

#include "dsp/fx/FxSlot.h"

#include "bench/SampleCounters.h"

#include <benchmark/benchmark.h>

#include <array>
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
BENCHMARK (fxBypassed)->Name ("fx/bypassed");
