#include "dsp/fx/DelayLine.h"

#include <algorithm>
#include <cmath>

namespace rsq::dsp
{
void DelayLine::clear() noexcept
{
    writeIndex = 0;
    written.clear();
    feedbackS1 = feedbackS2 = wetS1 = wetS2 = 0.0f;
    colourEnvelope = colourFollower = 0.0f;
}

void DelayLine::write (float x) noexcept
{
    samples[static_cast<size_t> (writeIndex)] = x;
    writeIndex = (writeIndex + 1) & mask;
    written.noteWrite (length);
}

float DelayLine::readCubic (double delaySamples) const noexcept
{
    // NaN fails both comparisons and reads at the minimum; infinities meet the clamp.
    const double delay = delaySamples >= minimumDelaySamples ? std::min (delaySamples, maximumDelaySamples)
                                                             : minimumDelaySamples;
    const double position = static_cast<double> (writeIndex) - delay; // within -524,284..524,286
    const double whole = std::floor (position);
    const auto t = static_cast<float> (position - whole);
    const int i = static_cast<int> (whole) & mask; // two's complement: a negative position wraps too
    const auto at = [this, i] (int step) { return written.sampleAt (samples.data(), (i + step) & mask, writeIndex, mask); };
    const float ym1 = at (-1);
    const float y0 = at (0);
    const float y1 = at (1);
    const float y2 = at (2);
    // y0 + t (0.5 (y1 - ym1) + t (ym1 - 2.5 y0 + 2 y1 - 0.5 y2 + t (1.5 (y0 - y1) + 0.5 (y2 - ym1))))
    const float y = y0
                    + t * (0.5f * (y1 - ym1)
                           + t * (ym1 - 2.5f * y0 + 2.0f * y1 - 0.5f * y2 + t * (1.5f * (y0 - y1) + 0.5f * (y2 - ym1))));
    return std::isfinite (y) ? y : 0.0f;
}
} // namespace rsq::dsp
