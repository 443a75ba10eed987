#include "dsp/filters/FilterLanes.h"

namespace rsq::dsp
{
void processFilterLanes (FilterLaneVoice* voices, int voiceCount) noexcept
{
    for (int v = 0; v < voiceCount; ++v)
    {
        FilterLaneVoice& job = voices[v];
        for (int k = 0; k < job.count; ++k)
            job.output[k] = job.filter->processSample (job.input[k], job.settings, job.envelope[k], 0.0f, job.note);
    }
}
} // namespace rsq::dsp
