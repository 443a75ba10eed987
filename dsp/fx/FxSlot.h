#pragma once

namespace rsq::dsp
{
// Stand-in for one effect slot until the effects rack lands: it keeps only the slot's bookkeeping and
// passes audio through unchanged. The rack functions are SynthEngine::processFxRack, prepareFxRack
// and resetFxRack (dsp/fx/FxSlot.cpp).
struct FxSlot
{
    FxSlot() noexcept = default;

    double sampleRate = 44100.0;
    int rememberedType = -1; // none yet
    bool active = false;
};
} // namespace rsq::dsp
