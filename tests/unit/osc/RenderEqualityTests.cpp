/*
 * Renders every oscillator and voice test case and compares each result's hash with a golden row
 * compiled in from an included table. Case i is matched to golden row i by position, so each row's
 * settings are checked against the case before rendering. Oscillator cases are rendered twice, per
 * sample and in runs, and both must give the same golden hash. On a mismatch, the failure reports
 * the probe values next to the golden ones and the test moves on to the next case.
 */
#include "unit/osc/OscillatorRenderCases.h"
#include "unit/voice/VoiceRenderCases.h"

#include <gtest/gtest.h>

#include <bit>
#include <sstream>
#include <vector>

namespace rsq::dsp
{
namespace
{
using namespace render_golden;

// The included rows are brace-initialised in declaration order, so reordering these fields changes
// how every golden row is read.
struct OscillatorGoldenRow
{
    int wave, unison, shape, quality, activeVoices, holdSamples;
    double sampleRate;
    std::uint64_t hash;
    // Probes are kept as float bit patterns so the table holds exact values; describeProbes turns
    // them back into floats.
    std::array<std::uint32_t, 2 * probeCount> probes;
};

struct VoiceGoldenRow
{
    int patch, quality;
    double sampleRate;
    int blockSize, activeVoices;
    std::uint64_t hash;
    std::array<std::uint32_t, 2 * voiceProbeCount> probes;
};

// clang-format off
const OscillatorGoldenRow oscillatorGolden[] {
#include "unit/osc/OscillatorRenderGolden.inc"
};
const VoiceGoldenRow voiceGolden[] {
#include "unit/voice/VoiceRenderGolden.inc"
};
// clang-format on

// The probes show how far apart a mismatch is: last-bit differences point at a reordered sum,
// anything larger at a changed behaviour.
template <typename Probes>
std::string describeProbes (const Probes& got, const Probes& golden)
{
    std::ostringstream message;
    // Nine significant digits are enough to tell any two distinct floats apart, so last-bit
    // differences show.
    message.precision (9);
    message << "output differs; probes";
    for (std::size_t p = 0; p < got.size(); ++p)
        message << ' ' << std::bit_cast<float> (got[p]) << " (golden " << std::bit_cast<float> (golden[p]) << ')';
    return message.str();
}

// Sample by sample and in runs at fixed settings, both forms render what the golden build rendered
// sample by sample.
TEST (OscillatorRenderEquality, EveryWaveUnisonShapeAndQualityRendersTheGoldenOutput)
{
    const std::vector<OscillatorCase> cases = allOscillatorCases();
    // Rows are paired by index, so a length mismatch stops the test before any pairing.
    ASSERT_EQ (cases.size(), std::size (oscillatorGolden));
    for (std::size_t i = 0; i < cases.size(); ++i)
    {
        const OscillatorCase& c = cases[i];
        const OscillatorGoldenRow& g = oscillatorGolden[i];
        // A mismatch here means the case list and the table are out of step, so every later
        // comparison would be meaningless.
        ASSERT_EQ (c.wave, g.wave);
        ASSERT_EQ (c.unison, g.unison);
        ASSERT_EQ (c.shape, g.shape);
        ASSERT_EQ (c.quality, g.quality);
        ASSERT_EQ (c.activeVoices, g.activeVoices);
        ASSERT_EQ (c.holdSamples, g.holdSamples);
        ASSERT_EQ (c.sampleRate, g.sampleRate);
        for (bool inRuns : { false, true })
        {
            const RenderDigest d = renderOscillatorCase (c, inRuns);
            // Only the hash decides pass or fail; the probes only explain the failure.
            if (d.hash != g.hash)
                ADD_FAILURE() << (inRuns ? "in runs, " : "per sample, ") << "wave " << c.wave << " unison " << c.unison
                              << " shape " << c.shape << " quality " << c.quality << " voices " << c.activeVoices
                              << " hold " << c.holdSamples << " rate " << c.sampleRate << ": "
                              << describeProbes (d.probes, g.probes);
        }
    }
}

TEST (VoiceRenderEquality, EveryPatchPathAndRateRendersTheGoldenOutput)
{
    const std::vector<VoiceCase> cases = allVoiceCases();
    ASSERT_EQ (cases.size(), std::size (voiceGolden));
    for (std::size_t i = 0; i < cases.size(); ++i)
    {
        const VoiceCase& c = cases[i];
        const VoiceGoldenRow& g = voiceGolden[i];
        // Patch is an enum here but stored as an int in the row.
        ASSERT_EQ (static_cast<int> (c.patch), g.patch);
        ASSERT_EQ (c.quality, g.quality);
        ASSERT_EQ (c.sampleRate, g.sampleRate);
        ASSERT_EQ (c.blockSize, g.blockSize);
        ASSERT_EQ (c.activeVoices, g.activeVoices);
        const VoiceDigest d = renderVoiceCase (c);
        if (d.hash != g.hash)
            ADD_FAILURE() << "patch " << g.patch << " quality " << c.quality << " rate " << c.sampleRate << " block "
                          << c.blockSize << " voices " << c.activeVoices << ": " << describeProbes (d.probes, g.probes);
    }
}
} // namespace
} // namespace rsq::dsp
