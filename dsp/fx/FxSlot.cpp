#include "dsp/fx/FxSlot.h"

#include "dsp/engine/SynthEngine.h"

// Stand-in rack: every slot passes the pair through; the real effects replace these bodies.
namespace rsq::dsp
{
StereoSample SynthEngine::processFxRack (FxRack&, StereoSample input, const ParameterSnapshot&) noexcept
{
    return input;
}

void SynthEngine::prepareFxRack (FxRack& slots, double sampleRate) noexcept
{
    const double rate = sampleRate > 1000.0 ? sampleRate : 44100.0; // NaN fails the test too
    for (auto& slot : slots)
        slot.sampleRate = rate;
}

void SynthEngine::resetFxRack (FxRack& slots) noexcept
{
    for (auto& slot : slots)
    {
        slot.rememberedType = -1;
        slot.active = false;
    }
}
} // namespace rsq::dsp
