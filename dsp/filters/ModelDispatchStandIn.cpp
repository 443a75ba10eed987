#include "dsp/filters/VoiceFilter.h"

// Stand-in until the full model dispatch lands: the full models pass their input through unchanged.
// Delete this file together with landing VoiceFilter::processModelSample.
namespace rsq::dsp
{
float VoiceFilter::processModelSample (int, float input, const FilterSettings&, float, int32_t) noexcept
{
    return input;
}
} // namespace rsq::dsp
