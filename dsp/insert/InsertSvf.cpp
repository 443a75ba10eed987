#include "dsp/insert/InsertSvf.h"

#include <algorithm>
#include <cmath>

namespace rsq::dsp
{
InsertSvfCoefficients insertSvfCoefficients (float cutoffHz, float resonance, double sampleRate) noexcept
{
    const auto rate = static_cast<float> (sampleRate);
    const float hz = cutoffHz > 20.0f ? std::min (cutoffHz, 0.45f * rate) : 20.0f;
    const float damping = 2.0f - 1.7f * resonance;
    InsertSvfCoefficients c;
    c.k = damping > 0.22f ? std::min (damping, 2.0f) : 0.22f;
    c.g = std::tan (3.14159265358979323846f * hz / rate);
    return c;
}

void insertSvfStep (InsertSvfState& s, float x, const InsertSvfCoefficients& c) noexcept
{
    // high = (x - (k + g) ic1 - ic2) / (1 + g (g + k)); band = g high + ic1; low = g band + ic2
    // The (k + g) ic1 term makes this the exact trapezoidal form, stable for every cutoff up to
    // 0.45 rate; k ic1 alone turns unstable once g exceeds k (above 5.6 kHz at 48 kHz with full
    // resonance).
    s.high = (x - (c.k + c.g) * s.ic1 - s.ic2) / (1.0f + c.g * (c.g + c.k));
    s.band = c.g * s.high + s.ic1;
    s.low = c.g * s.band + s.ic2;
    s.ic1 = 2.0f * s.band - s.ic1;
    s.ic2 = 2.0f * s.low - s.ic2;
    if (! std::isfinite (s.ic1) || ! std::isfinite (s.ic2))
        s = InsertSvfState {};
}
} // namespace rsq::dsp
