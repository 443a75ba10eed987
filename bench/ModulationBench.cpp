// Cost of the modulation matrix: 16 held voices of the Init patch with LFO A running, at Rich and
// 48 kHz in 512-sample blocks, with all twelve routes active and with none. While a route is
// active every voice evaluates the matrix and renders from its own modulated snapshot copy on
// every sample, so the routed case is expected to cost a few times the plain one.

#include "bench/BenchSupport.h"
#include "dsp/engine/SynthEngine.h"
#include "dsp/mod/ModulationOffsets.h"
#include "dsp/mod/ModulationSources.h"

#include <chrono>
#include <memory>

namespace
{
using namespace rsq::dsp;

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

ParameterSnapshot lfoPatch (bool routed)
{
    auto s = rsq::bench::initPatchSnapshot();
    s.cpuQuality = 2;
    auto& lfo = s.lfos[0];
    lfo.enabled = true;
    lfo.sync = false;
    lfo.rate = 3.0f;
    lfo.level = 1.0f;

    // Twelve routes to voice targets (effect targets would also switch the engine to its
    // per-sample path, which is measured elsewhere).
    constexpr int targets[12] = { ModTarget::PitchFine,    5,  6,  ModTarget::FilterCutoff, ModTarget::FilterResonance,
                                  ModTarget::Pan,          ModTarget::Gain, 17, 18, 29, ModTarget::InsertMix,
                                  ModTarget::StackDetune };
    for (size_t r = 0; r < s.modSlots.size(); ++r)
        s.modSlots[r] = { routed, 0.2f, r % 2 == 0 ? ModSource::LfoA : ModSource::Velocity, targets[r], 0.0f, true };

    s.modulationActive = routed;
    s.limitForCpuQuality();
    s.blockSize = blockSize;
    return s;
}

void sixteenVoices (benchmark::State& state, bool routed)
{
    const auto snapshot = lfoPatch (routed);
    auto engine = std::make_unique<SynthEngine>();
    engine->prepare (sampleRate, blockSize);
    for (int v = 0; v < 16; ++v)
    {
        const std::uint8_t noteOn[3] = { 0x90, static_cast<std::uint8_t> (48 + 2 * v), 100 };
        engine->handleMidiEvent (noteOn, 3, snapshot);
    }

    juce::AudioBuffer<float> buffer (2, blockSize);
    double seconds = 0.0;
    long blocks = 0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        engine->renderSegment (buffer, 0, blockSize, snapshot);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        seconds += std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
        ++blocks;
    }
    rsq::bench::reportRealtimePercent (state, seconds, blocks, blockSize, sampleRate);
    state.counters["sounding"] = engine->countActiveVoices();
}

void BM_SixteenVoicesNoRoutes (benchmark::State& state) { sixteenVoices (state, false); }
void BM_SixteenVoicesTwelveRoutes (benchmark::State& state) { sixteenVoices (state, true); }
} // namespace

BENCHMARK (BM_SixteenVoicesNoRoutes)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_SixteenVoicesTwelveRoutes)->Unit (benchmark::kMicrosecond);
