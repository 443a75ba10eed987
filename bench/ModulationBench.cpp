// Cost of the modulation matrix: 16 held voices of the Init patch with LFO A running, at Rich and
// 48 kHz in 512-sample blocks, with all twelve routes active and with none. While a route is
// active every voice evaluates the matrix and renders from its own modulated snapshot copy on
// every sample, so the routed case is expected to cost a few times the plain one.

#include "bench/BenchSupport.h"
#include "dsp/mod/ModulationOffsets.h"
#include "dsp/mod/ModulationSources.h"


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
    rsq::bench::timeEngineSegments (state, lfoPatch (routed), 16, 2, sampleRate, blockSize);
}

void BM_SixteenVoicesNoRoutes (benchmark::State& state) { sixteenVoices (state, false); }
void BM_SixteenVoicesTwelveRoutes (benchmark::State& state) { sixteenVoices (state, true); }
} // namespace

BENCHMARK (BM_SixteenVoicesNoRoutes)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_SixteenVoicesTwelveRoutes)->Unit (benchmark::kMicrosecond);
