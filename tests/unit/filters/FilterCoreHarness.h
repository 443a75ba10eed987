/*
 * Wraps every filter core behind one callable so that tests can loop over a single list. Each
 * CoreCase pairs a name with a lambda that feeds one sample and a CoreParams to its core, using
 * the state block its Block names, and labels the three outputs with the responses they should
 * carry. A CoreStates holds one of every block, so each case touches only its own.
 * forEachStateFloat lets a test read or overwrite the floats of that block, and sineGain drives a
 * case with a sine to measure the gain of each output.
 */
#pragma once

#include "dsp/filters/FilterStates.h"
#include "dsp/filters/HighpassCore.h"
#include "dsp/filters/LadderCascade.h"
#include "dsp/filters/Ms20Core.h"
#include "dsp/filters/SallenKeyCore.h"
#include "dsp/filters/SvfCores.h"

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

// Runs every filter core through one interface so the response, stability and bound tests cover all
// of them with one body each.
namespace rsq::dsp::testing
{
struct CoreStates
{
    // Used by coreA, coreB, proTpt and sallenKey.
    SvfCoreState core;
    // Used by both coreC cases and by peakTpt.
    TwinSvfState twin;
    SvfState svf;
    Ms20CoreState ms20;
    HighpassCoreState highpass;
    LadderState ladder;
};

// The defaults put cutoff at 1000 Hz, so the 125 Hz and 8000 Hz probes in ResponseShapes sit three
// octaves on either side.
struct CoreParams
{
    float cutoffHz = 1000.0f;
    float resonance = 0.2f;
    float drive = 0.0f;
    double sampleRate = 44100.0;
    // Passed through to the cores that take a quality; the tests use 0 and 2.
    int quality = 2;
};

using CoreRun = std::function<FilterBands (CoreStates&, float, const CoreParams&)>;

// Which of the three outputs carries which response.
enum class Band
{
    // The output is not checked for shape.
    none,
    lowpass,
    bandpass,
    highpass,
    // Passes the whole range and lifts around cutoff; it is checked in place of lowpass for
    // peakTpt.
    peak
};

// The state block a core runs on, so a test can poison exactly that one.
enum class Block
{
    core,
    twin,
    svf,
    ms20,
    highpass,
    ladder
};

struct CoreCase
{
    std::string name;
    CoreRun run;
    // Labels for the lowpass, bandpass and highpass slots of FilterBands, in that order.
    Band first, second, third;
    // Names the single block the run lambda reads and writes, so a test can poison exactly that
    // one.
    Block block;
};

// Calls visit(float&) for every float of one block.
template <typename Visit>
void forEachStateFloat (CoreStates& s, Block block, Visit visit)
{
    // Views the block as a run of floats. The count sizeof(b)/sizeof(float) covers every member
    // only when the block is made purely of floats.
    auto each = [&] (auto& b) {
        auto* f = reinterpret_cast<float*> (&b);
        for (std::size_t i = 0; i < sizeof (b) / sizeof (float); ++i)
            visit (f[i]);
    };
    switch (block)
    {
        case Block::core: each (s.core); break;
        case Block::twin: each (s.twin); break;
        case Block::svf: each (s.svf); break;
        case Block::ms20: each (s.ms20); break;
        case Block::highpass: each (s.highpass); break;
        case Block::ladder: each (s.ladder); break;
    }
}

// A ladder has one output. It goes in the lowpass slot with the other two at zero, which is why
// the ladder cases mark those slots none.
inline FilterBands ladderBands (float y)
{
    return { y, 0.0f, 0.0f };
}

inline std::vector<CoreCase> allCores()
{
    using B = Band;
    std::vector<CoreCase> cores {
        { "coreA", [] (CoreStates& s, float x, const CoreParams& p) {
              // coreA and coreB share the core block but pass different oversampling rules.
              return saturatingSvfCoreA (s.core, x, p.cutoffHz, p.resonance, p.drive, p.sampleRate, p.quality, OversamplingRule::otaSvf);
          }, B::lowpass, B::bandpass, B::highpass, Block::core },
        { "coreB", [] (CoreStates& s, float x, const CoreParams& p) {
              return saturatingSvfCoreB (s.core, x, p.cutoffHz, p.resonance, p.drive, p.sampleRate, p.quality, OversamplingRule::warmSvf);
          }, B::lowpass, B::bandpass, B::highpass, Block::core },
        { "coreC", [] (CoreStates& s, float x, const CoreParams& p) {
              return saturatingSvfCoreC (s.twin, x, p.cutoffHz, p.resonance, p.drive, p.sampleRate, p.quality);
          }, B::lowpass, B::bandpass, B::highpass, Block::twin },
        { "coreC single-rate", [] (CoreStates& s, float x, const CoreParams& p) {
              // Runs at quality 0, with resonance held to at most 0.8 and drive to at most 0.5.
              return saturatingSvfCoreC (s.twin, x, p.cutoffHz, std::min (p.resonance, 0.8f), std::min (p.drive, 0.5f), p.sampleRate, 0);
          }, B::lowpass, B::bandpass, B::highpass, Block::twin },
        { "proTpt", [] (CoreStates& s, float x, const CoreParams& p) {
              return proTptSvfOversampled (s.core, x, p.cutoffHz, p.resonance, p.drive, p.sampleRate, p.quality);
          }, B::lowpass, B::bandpass, B::highpass, Block::core },
        { "peakTpt", [] (CoreStates& s, float x, const CoreParams& p) {
              // Its first output is checked as a peak, not a lowpass.
              return tptSvfOversampled (s.twin, x, p.cutoffHz, p.resonance, p.drive, p.sampleRate, p.quality);
          }, B::peak, B::bandpass, B::highpass, Block::twin },
        { "multiOutput", [] (CoreStates& s, float x, const CoreParams& p) {
              return multiOutputSvfStep (s.svf, x, p.cutoffHz, p.resonance, p.sampleRate);
          }, B::lowpass, B::bandpass, B::highpass, Block::svf },
        { "sallenKey", [] (CoreStates& s, float x, const CoreParams& p) {
              return sallenKeyOversampled (s.core, x, p.cutoffHz, p.resonance, p.drive, p.sampleRate, p.quality);
          }, B::lowpass, B::bandpass, B::highpass, Block::core },
        { "ms20 lowpass", [] (CoreStates& s, float x, const CoreParams& p) {
              // The three ms20 cases differ only in the last argument, 28, 29 or 30, as their
              // names pair them. The highpass case's first slot and the bandpass case's third have
              // no checked shape.
              return ms20Core (s.ms20, x, p.cutoffHz, p.resonance, p.drive, p.sampleRate, p.quality, 28);
          }, B::lowpass, B::bandpass, B::highpass, Block::ms20 },
        { "ms20 highpass", [] (CoreStates& s, float x, const CoreParams& p) {
              return ms20Core (s.ms20, x, p.cutoffHz, p.resonance, p.drive, p.sampleRate, p.quality, 29);
          }, B::none, B::bandpass, B::highpass, Block::ms20 },
        { "ms20 bandpass", [] (CoreStates& s, float x, const CoreParams& p) {
              return ms20Core (s.ms20, x, p.cutoffHz, p.resonance, p.drive, p.sampleRate, p.quality, 30);
          }, B::lowpass, B::bandpass, B::none, Block::ms20 },
        { "warm highpass", [] (CoreStates& s, float x, const CoreParams& p) {
              // Here the integer comes before quality, the reverse of ms20Core, and it takes 8, 9
              // or 11 across the three highpass cases.
              return highpassCore (s.highpass, x, p.cutoffHz, p.resonance, p.drive, p.sampleRate, 8, p.quality);
          }, B::lowpass, B::bandpass, B::highpass, Block::highpass },
        { "ota highpass", [] (CoreStates& s, float x, const CoreParams& p) {
              return highpassCore (s.highpass, x, p.cutoffHz, p.resonance, p.drive, p.sampleRate, 9, p.quality);
          }, B::lowpass, B::bandpass, B::highpass, Block::highpass },
        // Its highpass output carries an inverted share of the core's lowpass (the model's mix shapes
        // it further), so only its lowpass and band are checked for shape.
        { "diode highpass", [] (CoreStates& s, float x, const CoreParams& p) {
              return highpassCore (s.highpass, x, p.cutoffHz, p.resonance, p.drive, p.sampleRate, 11, p.quality);
          }, B::lowpass, B::bandpass, B::none, Block::highpass },
    };
    // Adds ladders with one to four stages; only the four-stage ladder uses mgLadder24. 'mg ladder
    // 1' is the single-pole case that ResponseShapes checks against a looser limit.
    for (int stages = 1; stages <= 4; ++stages)
        cores.push_back ({ "mg ladder " + std::to_string (stages), [stages] (CoreStates& s, float x, const CoreParams& p) {
                              return ladderBands (ladderCascade (s.ladder, x, p.cutoffHz, p.resonance, p.drive, p.sampleRate, 0, stages,
                                                                 p.quality, stages == 4 ? OversamplingRule::mgLadder24 : OversamplingRule::mgLadder));
                          }, B::lowpass, B::none, B::none, Block::ladder });
    cores.push_back ({ "diode ladder", [] (CoreStates& s, float x, const CoreParams& p) {
                          return ladderBands (ladderCascade (s.ladder, x, p.cutoffHz, p.resonance, p.drive, p.sampleRate, 1, 4,
                                                             p.quality, OversamplingRule::diodeLadder));
                      }, B::lowpass, B::none, B::none, Block::ladder });
    // The same four-stage ladder, fixed at quality 0 whatever CoreParams.quality says.
    cores.push_back ({ "mg ladder 4 quality 0", [] (CoreStates& s, float x, const CoreParams& p) {
                          return ladderBands (ladderCascade (s.ladder, x, p.cutoffHz, p.resonance, p.drive, p.sampleRate, 0, 4, 0,
                                                             OversamplingRule::mgLadder24));
                      }, B::lowpass, B::none, B::none, Block::ladder });
    return cores;
}

inline float bandOf (const FilterBands& b, int index)
{
    // Index 0 is lowpass, 1 is bandpass, and any other value is highpass.
    return index == 0 ? b.lowpass : index == 1 ? b.bandpass : b.highpass;
}

// RMS gain (around the mean, so a clip's small DC offset does not count) of each output for a sine,
// measured after the filter has settled.
inline FilterBands sineGain (const CoreCase& core, const CoreParams& p, float frequencyHz, float amplitude = 0.05f)
{
    // A fresh state on each call, so every measurement starts from silence.
    CoreStates s;
    // At 44100 Hz, 0.2 s is 8820 samples of settling followed by 8820 samples of measuring.
    const int settle = static_cast<int> (p.sampleRate * 0.2);
    const int measure = static_cast<int> (p.sampleRate * 0.2);
    double sum[3] {};
    double squares[3] {};
    double inSquares = 0.0;
    const double w = 2.0 * std::numbers::pi * frequencyHz / p.sampleRate;
    for (int i = 0; i < settle + measure; ++i)
    {
        const float x = amplitude * static_cast<float> (std::sin (w * i));
        const auto y = core.run (s, x, p);
        if (i < settle)
            continue;
        // Input power is summed over the same samples as the outputs, so the ratio below is an RMS
        // gain.
        inSquares += static_cast<double> (x) * x;
        for (int b = 0; b < 3; ++b)
        {
            sum[b] += bandOf (y, b);
            squares[b] += static_cast<double> (bandOf (y, b)) * bandOf (y, b);
        }
    }
    float gain[3];
    for (int b = 0; b < 3; ++b)
    {
        const double mean = sum[b] / measure;
        // The sum of squares minus N times the squared mean is the energy around the mean. The max
        // with 0 keeps rounding from making it negative before the square root.
        gain[b] = static_cast<float> (std::sqrt (std::max (0.0, squares[b] - measure * mean * mean) / inSquares));
    }
    return { gain[0], gain[1], gain[2] };
}
} // namespace rsq::dsp::testing
