#include "dsp/filters/LiteLaneDispatch.h"

#include "dsp/filters/LiteLaneBatch.h"

#include "dsp/filters/FilterSoftClips.h"
#include "dsp/filters/PlainChainLaneStages.h"
#include "dsp/filters/SvfCores.h"

#include <algorithm>
#include <bit>

namespace rsq::dsp
{
namespace
{
// One voice's constants (both channels of a Lite model read the same) and what they were worked out for.
struct LiteLaneConstants
{
    int model = -1; // the Lite model's code; -1 until worked out
    float resonance = 0.0f;
    float drive = 0.0f;
    unsigned treble = 0; // bit pattern
    double sampleRate = 0.0;
    float cutoffHz = 0.0f;
    unsigned long long stamp = 0;       // counts the times they were all worked out
    unsigned long long cutoffStamp = 0; // counts the times the cutoff's were
    float value[LiteConstant::count] {};
};

// The lane constants of a voice for its model, settings and cutoff: each the same expression, in the
// same order, as the scalar model evaluates in line. With `settings` false only the constants that
// follow the cutoff are worked out again.
void workOutConstants (LiteLaneConstants& cache, int model, const FilterSettings& working, float cutoffHz, double fs,
                       bool settings) noexcept
{
    using namespace LiteConstant;
    float (&k)[LiteConstant::count] = cache.value;
    const float c = std::clamp (working.resonance, 0.0f, 0.92f);
    const float e = std::clamp (working.drive, 0.0f, 1.0f);
    const float top = std::min (static_cast<float> (0.4 * fs), 19000.0f);
    const float f = std::clamp (cutoffHz, 20.0f, top);
    const auto limit = [top] (float hz) { return std::clamp (hz, 20.0f, top); };
    const float rA = std::clamp (0.74f * c + 0.025f, 0.0f, 0.82f);
    const float rB = std::clamp (0.6f * c + 0.018f, 0.0f, 0.76f);
    const auto stages = [&] (float cutoffA, float resonanceA, float cutoffB, float resonanceB) {
        putMultiOutputStageConstants (k + stageA, multiOutputSvfCoefficients (cutoffA, resonanceA, fs), settings);
        if (cutoffB > 0.0f)
            putMultiOutputStageConstants (k + stageB, multiOutputSvfCoefficients (cutoffB, resonanceB, fs), settings);
    };

    switch (model)
    {
        case FilterModelCode::diodeSvf24Lite:
        {
            const float fA = limit (0.94f * f);
            stages (fA, rA, limit (0.82f * fA), rB);
            break;
        }
        case FilterModelCode::mgLadder24Lite:   stages (f, rA, limit (0.88f * f), rB); break;
        case FilterModelCode::ms20LowpassLite:  stages (f, rA, limit (0.72f * f), rB); break;
        case FilterModelCode::ms20HighpassLite: stages (f, rA, limit (1.2f * f), rB); break;
        case FilterModelCode::sallenLp12Lite:   stages (limit (0.96f * f), rA, limit (1.08f * f), 0.82f * rB); break;
        case FilterModelCode::proTptLp12Lite:   stages (f, 0.84f * rA, 0.0f, 0.0f); break;
        default:                                stages (limit (0.9f * f), 0.86f * rA, 0.0f, 0.0f); break;
    }
    if (! settings)
        return;

    cache.model = model;
    cache.resonance = working.resonance;
    cache.drive = working.drive;
    cache.treble = std::bit_cast<unsigned> (working.treble);
    cache.sampleRate = fs;

    k[inputGain] = 0.92f * (0.72f * e + 1.0f);
    switch (model)
    {
        case FilterModelCode::diodeSvf24Lite:
            k[clip0] = 1.0f + 0.85f * (0.55f * e + 0.28f * c);
            k[outBand] = 0.12f * c + 0.1f;
            k[outInput] = 0.03f * e + 0.03f;
            break;
        case FilterModelCode::mgLadder24Lite:
        {
            const float b = 0.64f * e;
            k[clip0] = 1.0f + 1.8f * b + 3.6f * b * b;
            k[clip0 + 1] = 0.035f * (0.28f * c);
            k[clip0 + 2] = 0.92f + 0.32f * b;
            k[clip0 + 3] = 0.96f + 0.05f * b;
            k[outBand] = 0.1f * c + 0.09f;
            break;
        }
        case FilterModelCode::ms20LowpassLite:
            putOffsetClip (k + clip0, offsetClipShape (0.56f * e + 0.1f * c, 0.34f));
            k[outBand] = 0.14f * c + 0.16f;
            putOffsetClip (k + outClip0, offsetClipShape (0.38f * e + 0.18f * c, 0.42f));
            break;
        case FilterModelCode::ms20HighpassLite:
            putOffsetClip (k + clip0, offsetClipShape (0.12f * c + 0.52f * e, 0.38f));
            k[outBand] = 0.18f * c + 0.1f;
            break;
        case FilterModelCode::sallenLp12Lite: k[outBand] = 0.1f * c + 0.08f; break;
        case FilterModelCode::proTptLp12Lite:
        {
            const float d = std::clamp (0.42f * e, 0.0f, 1.0f);
            k[clip0] = 1.0f + 0.95f * d;
            k[clip0 + 1] = d;
            k[clip0 + 2] = 0.018f + 0.012f * (0.28f * c);
            k[clip0 + 3] = 0.78f + 0.1f * d;
            k[outBand] = 0.1f * c;
            break;
        }
        default:
            k[clip0] = 0.78f * (0.36f * e + 1.0f);
            k[outBand] = 0.08f * c + 0.07f;
            break;
    }
    k[tilt] = 0.68f * std::clamp (working.treble, -1.0f, 1.0f);
    k[tiltGain] = 1.0f + 0.1f * e;
}

// Brings a voice's constants up to this sample: all of them where the model or settings moved, the
// cutoff's alone where they hold.
void updateConstants (LiteLaneConstants& cache, int model, const FilterSettings& working, float cutoffHz, double fs) noexcept
{
    const bool held = cache.model == model && cache.resonance == working.resonance && cache.drive == working.drive
                      && cache.treble == std::bit_cast<unsigned> (working.treble) && cache.sampleRate == fs;
    if (held && cache.cutoffHz == cutoffHz)
        return;
    workOutConstants (cache, model, working, cutoffHz, fs, ! held);
    cache.cutoffHz = cutoffHz;
    ++(held ? cache.cutoffStamp : cache.stamp);
}

// The channels waiting for the kernel: one batch per Lite model.
struct LiteLaneQueue
{
    // The lanes of one batch waiting for the kernel, and where each lane's results go.
    struct Pending
    {
        LiteLaneBatch batch;
        int lanes = 0;
        int ran = 0; // channel samples that went through the kernel
        VoiceFilter* filter[LiteLaneBatch::width] {};
        int channel[LiteLaneBatch::width] {};
        float* output[LiteLaneBatch::width] {};

        // Whose constants each lane holds: a lane that serves the same voice as on the last sample,
        // with constants that have not been worked out again since, keeps them.
        const LiteLaneConstants* constantsOf[LiteLaneBatch::width] {};
        unsigned long long constantsStamp[LiteLaneBatch::width] {};
        unsigned long long cutoffStamp[LiteLaneBatch::width] {};
    };

    Pending pending[LiteKind::count];

    LiteLaneQueue() noexcept
    {
        for (int kind = 0; kind < LiteKind::count; ++kind)
            pending[kind].batch.kind = kind;
    }
};

void copyLane (LiteLaneBatch& b, int to, int from) noexcept
{
    for (auto& lanes : b.constant)
        lanes[to] = lanes[from];
    for (auto& stage : b.stage)
        for (auto& lanes : stage)
            lanes[to] = lanes[from];
    b.input[to] = b.input[from];
    b.tiltState[to] = b.tiltState[from];
}

void runBatch (LiteLaneQueue::Pending& pending, FilterLaneSet set) noexcept
{
    if (pending.lanes == 0)
        return;
    LiteLaneBatch& b = pending.batch;
    // Unused lanes repeat the first one; their results are dropped. Four lanes or fewer take one
    // SSE step even where AVX2 is available.
    const int used = pending.lanes > 4 ? LiteLaneBatch::width : 4;
    for (int i = pending.lanes; i < used; ++i)
    {
        copyLane (b, i, 0);
        pending.constantsOf[i] = nullptr;
    }
    if (set == FilterLaneSet::avx2 && pending.lanes > 4)
        liteLanesAvx2 (b);
    else
        liteLanesSse2 (b, pending.lanes);

    for (int i = 0; i < pending.lanes; ++i)
    {
        VoiceFilter& f = *pending.filter[i];
        const auto ch = static_cast<std::size_t> (pending.channel[i]);
        for (std::size_t s = 0; s < 2; ++s)
            f.svf[ch][s] = { b.stage[s][0][i], b.stage[s][1][i], b.stage[s][2][i], b.stage[s][3][i], b.stage[s][4][i] };
        f.trebleTiltState[ch] = b.tiltState[i];
        *pending.output[i] = b.output[i];
    }
    pending.ran += pending.lanes;
    pending.lanes = 0;
}

// One channel's lane: its input, states and (where the lane does not hold them yet) constants.
void queueChannel (LiteLaneQueue& queue, const LiteLaneConstants& cache, VoiceFilter& f, int channel, float input,
                   float* output, FilterLaneSet set) noexcept
{
    const auto ch = static_cast<std::size_t> (channel);
    LiteLaneQueue::Pending& p = queue.pending[cache.model - FilterModelCode::firstLite];
    LiteLaneBatch& b = p.batch;
    const int i = p.lanes;
    b.input[i] = input;
    if (p.constantsOf[i] != &cache || p.constantsStamp[i] != cache.stamp)
    {
#pragma GCC unroll 64
        for (int j = 0; j < LiteConstant::count; ++j)
            b.constant[j][i] = cache.value[j];
        p.constantsOf[i] = &cache;
        p.constantsStamp[i] = cache.stamp;
        p.cutoffStamp[i] = cache.cutoffStamp;
    }
    else if (p.cutoffStamp[i] != cache.cutoffStamp)
    {
        for (int slot : liteCutoffSlots)
            b.constant[slot][i] = cache.value[slot];
        p.cutoffStamp[i] = cache.cutoffStamp;
    }
    for (std::size_t s = 0; s < 2; ++s)
    {
        const SvfState& state = f.svf[ch][s];
        b.stage[s][0][i] = state.ic1;
        b.stage[s][1][i] = state.ic2;
        b.stage[s][2][i] = state.lowpass;
        b.stage[s][3][i] = state.bandpass;
        b.stage[s][4][i] = state.highpass;
    }
    b.tiltState[i] = f.trebleTiltState[ch];

    p.filter[i] = &f;
    p.channel[i] = channel;
    p.output[i] = output;
    if (++p.lanes == LiteLaneBatch::width)
        runBatch (p, set);
}
} // namespace

int processLiteLanes (FilterLaneVoice* const* voices, int voiceCount, FilterLaneSet set) noexcept
{
    // Four voices at a time, so each channel keeps its lane (and the constants in it) from sample to
    // sample; the voices are independent, so the order they are stepped in changes nothing.
    int ran = 0;
    constexpr int groupSize = LiteLaneBatch::width / filterChannelCount;
    for (int first = 0; first < voiceCount; first += groupSize)
    {
        const int last = std::min (first + groupSize, voiceCount);
        int longest = 0;
        for (int v = first; v < last; ++v)
            longest = std::max (longest, voices[v]->count);

        LiteLaneQueue queue;
        LiteLaneConstants constants[groupSize];
        for (int k = 0; k < longest; ++k)
        {
            for (int v = first; v < last; ++v)
            {
                FilterLaneVoice& job = *voices[v];
                if (k >= job.count)
                    continue;
                VoiceFilter& f = *job.filter;
                const StereoSample input = job.input[k];
                StereoSample& output = job.output[k];

                VoiceFilter::ModelStep step;
                if (! f.beginSample (input, job.settingsAt (k), job.envelope[k], job.cutoffModulationAt (k), job.note, step,
                                     output, true))
                    continue;
                if (step.liteModel < 0)
                {
                    output = f.processModelStereo (input, step.working, step.cutoffHz, step.kernel);
                    continue;
                }
                LiteLaneConstants& cache = constants[v - first];
                updateConstants (cache, step.liteModel, step.working, step.cutoffHz, f.sampleRate);
                queueChannel (queue, cache, f, 0, input.left, &output.left, set);
                queueChannel (queue, cache, f, 1, input.right, &output.right, set);
            }
            for (LiteLaneQueue::Pending& p : queue.pending)
                runBatch (p, set);
        }
        for (const LiteLaneQueue::Pending& p : queue.pending)
            ran += p.ran;
    }
    return ran;
}
} // namespace rsq::dsp
