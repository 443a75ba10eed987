// Cost of one oscillator per sample for every wave, with unison 1 and 8, with and without
// shaping, of each shaping mode, of the stack at each CPU quality, and of the one-time wave
// table build. Items are samples of one oscillator, so 1e9 / items_per_second is the
// nanoseconds per sample.

#include "dsp/osc/VoiceOscillator.h"
#include "dsp/osc/WaveTables.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr double benchRate = 48000.0;
constexpr int blockLength = 512;

rsq::dsp::OscillatorSettings benchSettings (int wave, int unison, int shape)
{
    rsq::dsp::OscillatorSettings s;
    s.waveIndex = wave;
    s.waveCategory = wave / 6;
    s.unisonVoices = unison;
    s.unisonDetune = 0.4f;
    s.stereoSpread = 0.7f;
    s.morph = 0.3f;
    s.drift = 0.2f;
    s.toneBass = 0.2f;
    s.toneTreble = 0.3f;
    s.shapeType = shape;
    s.shapeAmount1 = 0.6f;
    s.shapeAmount2 = 0.4f;
    s.level = 0.8f;
    return s;
}

void renderBlocks (benchmark::State& state, const rsq::dsp::OscillatorSettings& settings, int quality, int voices = 1)
{
    rsq::dsp::VoiceOscillator osc;
    osc.prepare (benchRate);
    osc.restart (settings, 12345u, voices, quality, 0);
    rsq::dsp::StereoSample out;
    float frequency = 110.0f;
    for (auto _ : state)
    {
        for (int n = 0; n < blockLength; ++n)
        {
            osc.render (out, settings, frequency, voices, quality);
            benchmark::DoNotOptimize (out);
        }
        // Walk up the keyboard so every mip level and fade range gets its share.
        frequency = frequency < 3000.0f ? frequency * 1.06f : 110.0f;
    }
    state.SetItemsProcessed (state.iterations() * blockLength);
}

// The same walk rendered in runs of 64 samples at fixed settings, as the voice's block path
// renders a steady note.
void renderRuns (benchmark::State& state, const rsq::dsp::OscillatorSettings& settings, int quality)
{
    constexpr int runLength = 64;
    rsq::dsp::VoiceOscillator osc;
    osc.prepare (benchRate);
    osc.restart (settings, 12345u, 1, quality, 0);
    rsq::dsp::StereoSample out[runLength];
    float frequency = 110.0f;
    for (auto _ : state)
    {
        for (int n = 0; n < blockLength; n += runLength)
        {
            osc.renderRun (out, runLength, settings, frequency, 1, quality);
            benchmark::DoNotOptimize (out);
        }
        frequency = frequency < 3000.0f ? frequency * 1.06f : 110.0f;
    }
    state.SetItemsProcessed (state.iterations() * blockLength);
}

// Args: wave, unison voices, shape type (0 none, 1 Soft Drive).
void oscillatorWave (benchmark::State& state)
{
    const auto settings = benchSettings (static_cast<int> (state.range (0)), static_cast<int> (state.range (1)),
                                         static_cast<int> (state.range (2)));
    renderBlocks (state, settings, 2);
}
BENCHMARK (oscillatorWave)->ArgsProduct ({ benchmark::CreateDenseRange (0, 17, 1), { 1, 8 }, { 0, 1 } })
    ->ArgNames ({ "wave", "unison", "shape" });

void oscillatorWaveRun (benchmark::State& state)
{
    const auto settings = benchSettings (static_cast<int> (state.range (0)), static_cast<int> (state.range (1)),
                                         static_cast<int> (state.range (2)));
    renderRuns (state, settings, 2);
}
BENCHMARK (oscillatorWaveRun)->ArgsProduct ({ { 0, 1, 2, 3, 6, 7, 8, 9, 10, 11, 12, 13 }, { 1, 8 }, { 0, 1 } })
    ->ArgNames ({ "wave", "unison", "shape" });

// Saw with three unison voices through each shaping mode.
void oscillatorShapeMode (benchmark::State& state)
{
    renderBlocks (state, benchSettings (2, 3, static_cast<int> (state.range (0))), 2);
}
BENCHMARK (oscillatorShapeMode)->DenseRange (0, 11, 1)->ArgName ("shape");

// SuperSaw and HyperSaw with eight unison voices at Eco, Normal and Rich, one voice sounding.
void oscillatorStackQuality (benchmark::State& state)
{
    renderBlocks (state, benchSettings (static_cast<int> (state.range (0)), 8, 0), static_cast<int> (state.range (1)));
}
BENCHMARK (oscillatorStackQuality)->ArgsProduct ({ { 6, 7 }, { 0, 1, 2 } })->ArgNames ({ "wave", "quality" });

// An unshaped eight-voice SuperSaw at Rich among 1, 2 and 12 sounding voices: the full stack of
// seven slots, five, and the reduced stack of three the heavy patch renders.
void oscillatorStackVoices (benchmark::State& state)
{
    auto settings = benchSettings (6, 8, 0);
    settings.shapeAmount1 = 0.0f;
    renderBlocks (state, settings, 2, static_cast<int> (state.range (0)));
}
BENCHMARK (oscillatorStackVoices)->Arg (1)->Arg (2)->Arg (12)->ArgName ("voices");

// The start-up cost that the first oscillator prepare pays once (the same build functions the
// function-local statics run).
void waveTableBuild (benchmark::State& state)
{
    for (auto _ : state)
    {
        benchmark::DoNotOptimize (rsq::dsp::buildRampTable());
        benchmark::DoNotOptimize (rsq::dsp::buildAuxWaveTables());
        benchmark::DoNotOptimize (rsq::dsp::buildBandLimitedTables());
    }
}
BENCHMARK (waveTableBuild)->Unit (benchmark::kMillisecond);
} // namespace
