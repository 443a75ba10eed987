#pragma once

namespace rsq::dsp
{
// Stand-in until the engine lands.
struct SynthEngine
{
    void prepare (double, int) {}
    void reset() {}
    void allNotesOff() {}
};
} // namespace rsq::dsp
