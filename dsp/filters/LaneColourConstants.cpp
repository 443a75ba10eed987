/*
 * Fills the colour lane constants: the cutoff-following ones from fc, the resonance w and the
 * stage weights, and the settings-only ones copied straight from the weights.
 */
#include "dsp/filters/LaneColourConstants.h"

#include "dsp/filters/FilterMath.h"
#include "dsp/filters/FilterStageWeights.h"
#include "dsp/filters/LaneMath.h"

#include <algorithm>

namespace rsq::dsp
{
void putColourCutoffConstants (float* k, const FilterStageWeights& sw, float fc, float w) noexcept
{
    using namespace ColourConstant;
    const float gc = std::clamp (fc / sw.colourSpan, 0.0f, 1.0f);
    k[opening] = std::clamp (smoothstepUnit (gc) * sw.colourEnvelope, 0.0f, 1.0f);

    const float hc = std::clamp (fc / sw.lowpassSpan, 0.0f, 1.0f);
    const float l = std::clamp (w, 0.0f, 1.0f);
    const float lowpassOpening = smoothstepUnit (hc);
    // The lowpass step grows with the cutoff's share of lowpassSpan and is held to 0.045..0.22;
    // for example, hc 1 and a rate of 1 give 0.15.
    k[lowpassStep] = std::clamp ((0.08f * hc + 0.07f) * sw.lowpassRate, 0.045f, 0.22f);
    k[lowpassDip] = (0.038f * l + 0.05f) * lowpassOpening * sw.lowpassDifference;
    k[lowpassLift] = sw.lowpassState * l * lowpassOpening;
}

void putColourSettingsConstants (float* k, const FilterStageWeights& sw) noexcept
{
    using namespace ColourConstant;
    k[input] = sw.colourInput;
    k[familyInput] = sw.colourFamilyInput;
    k[gain] = sw.colourGain;
    k[difference] = sw.colourDifference;
    k[curve] = sw.colourCurve;
    k[out] = sw.colourOut;
}
} // namespace rsq::dsp
