// Cost of the voices as a share of real time on one core: the Init patch and a patch with three
// 8-voice SuperSaw oscillators, 1, 8 and 16 voices, Eco / Normal / Rich, 48 and 96 kHz, blocks
// of 64 and 512 samples. The counter "realtime%" is the time spent per block over the block's
// duration. segment* runs the engine's renderSegment (voices, effects rack, output stage) after
// the CPU-quality limits; voices* runs only the voices' renderBlock.

#include "bench/BenchSupport.h"
#include "dsp/engine/MidiControllerState.h"
#include "dsp/engine/SynthEngine.h"
#include "dsp/voice/SynthVoice.h"
#include "processor/RuvonaSovelQelAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

namespace
{
using rsq::dsp::ParameterSnapshot;

ParameterSnapshot initPatch()
{
    return rsq::bench::initPatchSnapshot();
}

// Starts from the Init patch and turns every entry of its oscillator array on with the same
// settings, so the voice count is the only thing that varies the load between rows.
ParameterSnapshot superSawPatch()
{
    auto snapshot = initPatch();
    for (auto& osc : snapshot.oscillators)
    {
        osc.enabled = true;
        osc.waveIndex = 6; // "SuperSaw"
        osc.unisonVoices = 8;
        osc.unisonDetune = 0.4f;
        osc.stereoSpread = 0.6f;
        osc.level = 0.6f;
        osc.drift = 0.3f;
    }
    return snapshot;
}

// The four ranges arrive in the order voiceArguments names them: voices, quality, sample rate,
// block size.
void voicesRenderBlock (benchmark::State& state, bool superSaw)
{
    const int voiceCount = static_cast<int> (state.range (0));
    const int quality = static_cast<int> (state.range (1));
    const double sampleRate = static_cast<double> (state.range (2));
    const int blockSize = static_cast<int> (state.range (3));

    auto snapshot = superSaw ? superSawPatch() : initPatch();
    snapshot.cpuQuality = quality;
    // Only the quality fields are set here; unlike engineRenderSegment, this path does not call
    // limitForCpuQuality.
    snapshot.filters[0].quality = snapshot.filters[1].quality = quality;
    snapshot.blockSize = blockSize;
    snapshot.activeVoices = voiceCount;

    auto voices = std::make_unique<rsq::dsp::SynthVoice[]> (static_cast<size_t> (voiceCount));
    // Each voice is prepared, reset and started before timing begins, so the loop measures held
    // notes only. Keys step by three from 48, so sixteen voices reach key 93. Each voice gets its
    // own seed value.
    for (int v = 0; v < voiceCount; ++v)
    {
        voices[static_cast<size_t> (v)].prepare (sampleRate);
        voices[static_cast<size_t> (v)].reset();
        voices[static_cast<size_t> (v)].startNote (48 + 3 * v, 0.8f, snapshot, 0x4d595df4u + 977u * static_cast<unsigned> (v), false, -1);
    }

    rsq::dsp::MidiControllerState controllers;
    std::vector<rsq::dsp::StereoSample> out (static_cast<size_t> (blockSize));
    std::vector<rsq::dsp::StereoSample> mix (static_cast<size_t> (blockSize));
    // Time is summed from steady_clock around the render alone and passed to reportRealtimePercent
    // along with the block count.
    double seconds = 0.0;
    long blocks = 0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        // The mix is cleared on every pass because the voices are added into it; without this the
        // sums would grow across iterations.
        std::fill (mix.begin(), mix.end(), rsq::dsp::StereoSample {});
        for (int v = 0; v < voiceCount; ++v)
        {
            // renderBlock returns how many samples it wrote. Only those samples are added, and any
            // later ones stay zero from the clear.
            const int written = voices[static_cast<size_t> (v)].renderBlock (out.data(), blockSize, snapshot, controllers);
            for (int k = 0; k < written; ++k)
            {
                mix[static_cast<size_t> (k)].left += out[static_cast<size_t> (k)].left;
                mix[static_cast<size_t> (k)].right += out[static_cast<size_t> (k)].right;
            }
        }
        benchmark::DoNotOptimize (mix.data());
        seconds += std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
        ++blocks;
    }
    rsq::bench::reportRealtimePercent (state, seconds, blocks, blockSize, sampleRate);
}

void engineRenderSegment (benchmark::State& state, bool superSaw)
{
    const int voiceCount = static_cast<int> (state.range (0));
    const int quality = static_cast<int> (state.range (1));
    const double sampleRate = static_cast<double> (state.range (2));
    const int blockSize = static_cast<int> (state.range (3));

    auto snapshot = superSaw ? superSawPatch() : initPatch();
    snapshot.cpuQuality = quality;
    // The CPU-quality limits are applied to the snapshot before it is handed on, so these rows
    // time the engine as it runs after those limits.
    snapshot.limitForCpuQuality();
    snapshot.blockSize = blockSize;
    rsq::bench::timeEngineSegments (state, snapshot, voiceCount, 3, sampleRate, blockSize);
}

// The nested loops give 3 × 3 × 2 × 2 = 36 argument rows. The order of the four values must match
// the state.range indices read in both render functions.
void voiceArguments (benchmark::internal::Benchmark* b)
{
    for (int voices : { 1, 8, 16 })
        for (int quality : { 0, 1, 2 })
            for (int rate : { 48000, 96000 })
                for (int block : { 64, 512 })
                    b->Args ({ voices, quality, rate, block });
    b->ArgNames ({ "voices", "quality", "rate", "block" });
}

void initPatchVoices (benchmark::State& state) { voicesRenderBlock (state, false); }
void superSawVoices (benchmark::State& state) { voicesRenderBlock (state, true); }
void initPatchSegment (benchmark::State& state) { engineRenderSegment (state, false); }
void superSawSegment (benchmark::State& state) { engineRenderSegment (state, true); }
} // namespace

// Each of the four benchmarks runs all 36 rows, 144 runs in all.
BENCHMARK (initPatchSegment)->Apply (voiceArguments);
BENCHMARK (superSawSegment)->Apply (voiceArguments);
BENCHMARK (initPatchVoices)->Apply (voiceArguments);
BENCHMARK (superSawVoices)->Apply (voiceArguments);
