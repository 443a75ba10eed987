#include "dsp/mod/ModulationMatrix.h"
#include "dsp/mod/ModulationRoutePlan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

using namespace rsq::dsp;

namespace
{
// Source values over the samples of a run: some move every sample (past +-1 too), some every
// fourth, some never, and some flip between -0, +0 and a value, so routes see repeated and
// changed values in every mix.
ModulationSources sourcesAt (int k)
{
    ModulationSources sources;
    for (int i = 0; i < ModulationSources::count; ++i)
    {
        float v = 0.0f;
        switch (i % 4)
        {
            case 0: v = 1.3f * std::sin (0.37f * static_cast<float> (k) + static_cast<float> (i)); break;
            case 1: v = 0.9f * std::sin (0.5f * static_cast<float> (k / 4) - static_cast<float> (i)); break;
            case 2: v = 0.25f - 0.05f * static_cast<float> (i); break;
            default: v = (k / 3) % 3 == 0 ? -0.0f : ((k / 3) % 3 == 1 ? 0.0f : 0.5f); break;
        }
        sources.values[static_cast<std::size_t> (i)] = v;
    }
    return sources;
}

struct RouteCase
{
    const char* name;
    int firstTarget; // routes r = 0..11 reach firstTarget + r (with `repeat`, every route reaches firstTarget)
    bool repeat;
};

// Every target from "Pitch Coarse" to past the last one, twelve at a time, with every source kind
// (controller, envelope, LFO, sequence, fixed and none), curves and unipolar routes; and routes
// that all add to one offset, whose sum then depends on their order.
// clang-format off
const RouteCase routeCases[] = {
    { "targets 1-12",  1,  false }, { "targets 13-24", 13, false }, { "targets 25-36", 25, false },
    { "targets 37-48", 37, false }, { "targets 49-60", 49, false }, { "targets 61-72", 61, false },
    { "all on pitch",  ModTarget::PitchCoarse, true }, { "all on stack detune", ModTarget::StackDetune, true },
    { "all on cutoff", ModTarget::FilterCutoff, true }, { "all on voice drift", ModTarget::VoiceDrift, true },
};
// clang-format on

ParameterSnapshot patchFor (const RouteCase& c)
{
    ParameterSnapshot s;
    // Settings at, inside and past their ranges, and a -0.
    s.oscillators[0].morph = -0.0f;
    s.oscillators[0].unisonDetune = 0.97f;
    s.oscillators[1].phase = 0.9f;
    s.oscillators[1].stereoSpread = 1.2f;
    s.oscillators[2].toneTreble = -1.0f;
    s.filters[0].cutoff = 19000.0f;
    s.insert.params[2] = 0.999f;
    s.envelopes[0].release = 15.0f;
    s.lfos[0].sync = false;
    s.lfos[0].rate = 39.0f;
    s.lfos[1].sync = true;
    s.pan = 0.95f;
    const int sources[12] = { 14, 15, 10, 18, 7, 9, 1, 2, 22, 8, 17, 28 };
    for (std::size_t r = 0; r < 12; ++r)
    {
        const int target = c.repeat ? c.firstTarget : c.firstTarget + static_cast<int> (r);
        const float amount = r % 2 == 0 ? 0.7f : -0.45f;
        s.modSlots[r] = { true, amount, sources[r], target, r % 3 == 0 ? 0.6f : (r % 3 == 1 ? -0.3f : 0.0f), r % 4 != 3 };
    }
    s.modulationActive = true;
    return s;
}

bool sameBits (const void* a, const void* b, std::size_t size) { return std::memcmp (a, b, size) == 0; }

// The floats of the snapshot that the modulated settings of a voice hold.
bool sameVoiceSettings (const ParameterSnapshot& a, const ParameterSnapshot& b)
{
    return sameBits (&a, &b, offsetof (ParameterSnapshot, distortion))
           && sameBits (&a.envelopes[0], &b.envelopes[0], 2 * sizeof (EnvelopeSettings))
           && sameBits (&a.lfos[0], &b.lfos[0], 2 * sizeof (LfoSettings)) && sameBits (&a.pan, &b.pan, sizeof (float))
           && sameBits (&a.gain, &b.gain, sizeof (float));
}
} // namespace

TEST (ModulationRoutePlan, PlannedSumsMatchTheMatrixBitForBit)
{
    for (const auto& c : routeCases)
    {
        SCOPED_TRACE (c.name);
        const ParameterSnapshot s = patchFor (c);
        ModulationRoutePlan plan;
        planModulationRoutes (plan, s);
        ModulationOffsets planned;
        for (int k = 0; k < 200; ++k)
        {
            const ModulationSources sources = sourcesAt (k);
            // Forced on the first sample and now and then, as a block start forces it.
            evaluatePlannedRoutes (plan, sources, planned, k % 61 == 0);
            const ModulationOffsets whole = evaluateModulationMatrix (s, sources);
            ASSERT_TRUE (sameBits (&planned, &whole, sizeof whole)) << "sample " << k;
        }
    }
}

TEST (ModulationRoutePlan, TouchedSettingsMatchAWholeAppliedCopyBitForBit)
{
    for (const auto& c : routeCases)
    {
        SCOPED_TRACE (c.name);
        ParameterSnapshot first = patchFor (c);
        // The same routes over other settings: what the touched steps remember must not carry over.
        ParameterSnapshot second = first;
        second.filters[0].cutoff = 300.0f;
        second.envelopes[0].release = 0.2f;
        second.oscillators[0].unisonDetune = 0.1f;

        ModulationRoutePlan plan;
        planModulationRoutes (plan, first);
        ParameterSnapshot unmodulated;
        std::memcpy (&unmodulated, &first, sizeof first);
        unmodulated.applyModulationOffsets (ModulationOffsets {});
        ParameterSnapshot modulated;
        std::memcpy (&modulated, &first, sizeof first);

        for (int k = 0; k < 200; ++k)
        {
            const ParameterSnapshot& s = k < 100 ? first : second;
            if (k == 100)
            {
                std::memcpy (&unmodulated, &second, sizeof second);
                unmodulated.applyModulationOffsets (ModulationOffsets {});
                std::memcpy (&modulated, &second, sizeof second);
            }
            const ModulationOffsets o = evaluateModulationMatrix (s, sourcesAt (k));
            restoreModulatedSettings (modulated, unmodulated);
            applyTouchedModulationOffsets (modulated, s, o, plan.touched);

            ParameterSnapshot whole;
            std::memcpy (&whole, &s, sizeof s);
            whole.applyModulationOffsets (o);
            ASSERT_TRUE (sameVoiceSettings (modulated, whole)) << "sample " << k;
        }
    }
}
