/*
 * Bends a snapshot's delay and reverb settings by two bipolar amounts, each clamped to -1..1, and
 * keeps every result inside its own range.
 */
#include "processor/ParameterSnapshot.h"

#include <algorithm>
#include <cmath>

namespace rsq::dsp
{
void ParameterSnapshot::applyFxModifiers() noexcept
{
    const float b = std::clamp (mixmodDelay, -1.0f, 1.0f);
    const float r = std::clamp (mixmodReverb, -1.0f, 1.0f);
    // Cross-feedback, delay modulation and reverb modulation only rise; a negative amount leaves
    // them as they are.
    const float bUp = std::max (b, 0.0f);
    const float rUp = std::max (r, 0.0f);

    delay.mixL = std::clamp (delay.mixL + 0.14f * b, 0.0f, 0.72f);
    delay.mixR = std::clamp (delay.mixR + 0.14f * b, 0.0f, 0.72f);
    delay.feedbackL = std::clamp (delay.feedbackL + 0.12f * b, 0.0f, 0.78f);
    delay.feedbackR = std::clamp (delay.feedbackR + 0.12f * b, 0.0f, 0.78f);
    delay.crossFeedback = std::clamp (delay.crossFeedback + 0.12f * bUp, 0.0f, 0.34f);
    delay.modAmount = std::clamp (delay.modAmount + 0.12f * bUp, 0.0f, 0.52f);

    reverb.mix = std::clamp (reverb.mix + 0.14f * r, 0.0f, 0.62f);
    // Decay scales exponentially: r = 1 gives about 1.57 times the decay, r = -1 about 0.64 times.
    reverb.decay = std::clamp (reverb.decay * std::exp2 (0.65f * r), 0.2f, 8.8f);
    reverb.size = std::clamp (reverb.size + 0.12f * r, 0.05f, 1.0f);
    reverb.width = std::clamp (reverb.width + 0.1f * r, 0.0f, 1.0f);
    reverb.modulate = std::clamp (reverb.modulate + 0.14f * rUp, 0.0f, 0.6f);
}
} // namespace rsq::dsp
