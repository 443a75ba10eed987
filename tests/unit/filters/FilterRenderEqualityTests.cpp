#include "unit/filters/FilterRenderCases.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <vector>

namespace rsq::dsp
{
namespace
{
using namespace render_cases;

struct GoldenRow
{
    int model;
    int quality;
    double sampleRate;
    bool highResonance;
    uint64_t hash;
    std::array<uint32_t, 2 * probeCount> probes;
};

// clang-format off
const GoldenRow goldenRows[] {
#include "unit/filters/FilterRenderGolden.inc"
};
// clang-format on

// Every model, quality, rate and resonance renders bit for bit what the golden build rendered. On a
// mismatch the probes show how far apart the two are, which tells a reordered sum (last-bit
// differences) from a changed behaviour.
TEST (FilterRenderEquality, EveryModelRendersTheGoldenOutput)
{
    const std::vector<RenderCase> cases = allRenderCases();
    ASSERT_EQ (cases.size(), std::size (goldenRows));
    for (std::size_t i = 0; i < cases.size(); ++i)
    {
        const RenderCase& c = cases[i];
        const GoldenRow& g = goldenRows[i];
        ASSERT_EQ (c.model, g.model);
        ASSERT_EQ (c.quality, g.quality);
        ASSERT_EQ (c.sampleRate, g.sampleRate);
        ASSERT_EQ (c.highResonance, g.highResonance);

        const RenderDigest d = renderCase (c);
        if (d.hash == g.hash)
            continue;
        std::ostringstream message;
        message << "model " << c.model << " quality " << c.quality << " rate " << c.sampleRate
                << (c.highResonance ? " high" : " low") << " resonance: output differs; probes";
        message.precision (9);
        for (std::size_t p = 0; p < d.probes.size(); ++p)
            message << ' ' << std::bit_cast<float> (d.probes[p]) << " (golden " << std::bit_cast<float> (g.probes[p]) << ')';
        ADD_FAILURE() << message.str();
    }
}
} // namespace
} // namespace rsq::dsp
