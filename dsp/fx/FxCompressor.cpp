// The "Compressor" effect type: an unlinked stereo peak compressor with a hard knee, make-up gain
// and its own dry/wet mix. It has no parameter group and no cache: it reads slot parameters 1 to 6
// on every sample.

#include "dsp/fx/FxSlot.h"
#include "dsp/fx/FxSlotMappings.h"

#include <algorithm>
#include <cmath>

namespace rsq::dsp
{
namespace
{
constexpr float envelopeFloor = 0.00001f; // -100 dB keeps the logarithm finite
constexpr float decibelsToNepers = 0.11512925464970229f; // ln(10) / 20

struct CompressorLaw
{
    float thresholdDb;
    float ratio;
    float makeUpDb;
};

// Follows |x| with the attack or release coefficient; an envelope that stopped being finite starts
// again from 0.
void follow (float& envelope, float x, float attack, float release) noexcept
{
    const float c = x > envelope ? attack : release;
    envelope = c * envelope + (1.0f - c) * x;
    if (! std::isfinite (envelope))
        envelope = 0.0f;
}

float compress (float x, float envelope, const CompressorLaw& law) noexcept
{
    const float level = 20.0f * std::log10 (std::max (envelope, envelopeFloor));
    const float reduction = level > law.thresholdDb ? (level - law.thresholdDb) / law.ratio + law.thresholdDb - level
                                                    : 0.0f;
    // 10^((make-up + reduction) / 20)
    return std::exp ((law.makeUpDb + reduction) * decibelsToNepers) * x;
}

float timeCoefficient (float seconds, double rate) noexcept
{
    return static_cast<float> (std::exp (-1.0 / (std::clamp (seconds, 0.0005f, 1.5f) * rate)));
}
} // namespace

StereoSample FxSlot::processCompressor (StereoSample input, const FxSlotSettings& slot) noexcept
{
    const auto p = [&slot] (int n) { return slotParameter (slot.params, n); };
    const CompressorLaw law { 36.0f * p (1) - 36.0f, 1.0f + 19.0f * p (2), 18.0f * p (5) - 6.0f };
    const float attack = timeCoefficient (0.001f + 0.08f * p (3), sampleRate);
    const float release = timeCoefficient (0.02f + 0.56f * p (4), sampleRate);

    follow (compressorEnvelopeLeft, std::abs (input.left), attack, release);
    follow (compressorEnvelopeRight, std::abs (input.right), attack, release);
    const StereoSample wet { compress (input.left, compressorEnvelopeLeft, law),
                             compress (input.right, compressorEnvelopeRight, law) };
    return mixDryWet (input, wet, p (6));
}
} // namespace rsq::dsp
