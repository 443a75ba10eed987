// The "Compressor" effect type: an unlinked stereo peak compressor with a hard knee, make-up gain
// and its own dry/wet mix. It has no parameter group and no cache: it reads slot parameters 1 to 6
// on every sample.

#include "dsp/fx/DistortionFastMath.h"
#include "dsp/fx/FxSlot.h"
#include "dsp/fx/FxSlotMappings.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

namespace rsq::dsp
{
namespace
{
constexpr float envelopeFloor = 0.00001f; // -100 dB keeps the logarithm finite
constexpr float decibelsToNepers = 0.11512925464970229f; // ln(10) / 20

struct CompressorLaw
{
    float thresholdDb;
    float threshold;   // the threshold as a level: at or below it the gain is the make-up alone
    float ratio;
    float makeUpDb;
    float makeUp;
};

float decibelsToGain (float decibels) noexcept
{
    return fastmath::exp (decibels * decibelsToNepers); // 10^(dB / 20)
}

// 20 log10(x) for a normal positive x: the exponent bits give whole octaves, ln(1 + m) the
// mantissa's share.
float gainToDecibels (float x) noexcept
{
    constexpr float ln2 = 0.693147180559945f;
    constexpr float nepersToDecibels = 8.68588963806504f; // 20 / ln(10)
    const auto bits = std::bit_cast<std::uint32_t> (x);
    const int octaves = static_cast<int> ((bits >> 23) & 0xffu) - 127;
    const float mantissa = std::bit_cast<float> ((bits & 0x007fffffu) | 0x3f800000u); // 1..2
    return (static_cast<float> (octaves) * ln2 + fastmath::log1pUnit (mantissa - 1.0f)) * nepersToDecibels;
}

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
    // The logarithm is needed only above the threshold, where the hard knee reduces the gain.
    if (! (envelope > law.threshold))
        return law.makeUp * x;
    const float level = gainToDecibels (std::max (envelope, envelopeFloor));
    const float reduction = level > law.thresholdDb ? (level - law.thresholdDb) / law.ratio + law.thresholdDb - level
                                                    : 0.0f;
    return decibelsToGain (law.makeUpDb + reduction) * x;
}

float timeCoefficient (float seconds, float rate) noexcept
{
    return fastmath::exp (-1.0f / (std::clamp (seconds, 0.0005f, 1.5f) * rate));
}
} // namespace

StereoSample FxSlot::processCompressor (StereoSample input, const FxSlotSettings& slot) noexcept
{
    const auto p = [&slot] (int n) { return slotParameter (slot.params, n); };
    const float thresholdDb = 36.0f * p (1) - 36.0f;
    const float makeUpDb = 18.0f * p (5) - 6.0f;
    const CompressorLaw law { thresholdDb, decibelsToGain (thresholdDb), 1.0f + 19.0f * p (2), makeUpDb,
                              decibelsToGain (makeUpDb) };
    const auto rate = static_cast<float> (sampleRate);
    const float attack = timeCoefficient (0.001f + 0.08f * p (3), rate);
    const float release = timeCoefficient (0.02f + 0.56f * p (4), rate);

    follow (compressorEnvelopeLeft, std::abs (input.left), attack, release);
    follow (compressorEnvelopeRight, std::abs (input.right), attack, release);
    const StereoSample wet { compress (input.left, compressorEnvelopeLeft, law),
                             compress (input.right, compressorEnvelopeRight, law) };
    return mixDryWet (input, wet, p (6));
}
} // namespace rsq::dsp
