#include "dsp/filters/VoiceFilter.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

// A filter whose controls are at rest repeats its last step instead of working its control part out
// again. Every sample here is run twice from the same filter, once as it is and once made to work its
// control part out in full, and the two must agree bit for bit: outputs and smoothed values alike,
// through a settled note with a moving envelope at no envelope amount, a one-sample settings blip,
// silence, a treble whose zero changes sign, an envelope amount on a held envelope, a NaN envelope, cutoff modulation, a quality
// change and a new note.
namespace rsq::dsp
{
namespace
{
struct RestCase
{
    int model;
    int quality;
    double sampleRate;
    float resonance;
};

bool sameBits (float a, float b) { return std::bit_cast<uint32_t> (a) == std::bit_cast<uint32_t> (b) || (std::isnan (a) && std::isnan (b)); }

std::string caseName (const RestCase& c)
{
    return "model " + std::to_string (c.model) + ", quality " + std::to_string (c.quality) + ", "
           + std::to_string (static_cast<int> (c.sampleRate)) + " Hz, resonance " + std::to_string (c.resonance);
}

void expectSameControls (const VoiceFilter& a, const VoiceFilter& b, const std::string& where)
{
    EXPECT_TRUE (sameBits (a.cutoff, b.cutoff) && sameBits (a.resonance, b.resonance) && sameBits (a.drive, b.drive)
                 && sameBits (a.targetCutoff, b.targetCutoff) && sameBits (a.targetResonance, b.targetResonance)
                 && sameBits (a.targetDrive, b.targetDrive) && a.updateCountdown == b.updateCountdown)
        << where;
}
} // namespace

TEST (VoiceFilterRest, ARepeatedStepIsTheStepTheFullControlPartGives)
{
    // clang-format off
    const RestCase cases[] = {
        { FilterModelCode::proTptLp12,     2, 48000.0, 0.4f  },
        { FilterModelCode::proTptLp12,     0, 96000.0, 0.4f  },
        { FilterModelCode::mgLadder24,     1, 48000.0, 0.95f }, // rings: a quiet input is not skipped
        { FilterModelCode::proTptLp12Lite, 2, 44100.0, 0.3f  },
    };
    // clang-format on
    constexpr int length = 6000;
    for (const RestCase& c : cases)
    {
        FilterSettings s;
        s.type = c.model;
        s.quality = c.quality;
        s.cutoff = 1500.0f;
        s.resonance = c.resonance;
        s.drive = 0.1f;
        s.treble = 0.0f;
        s.envAmount = 0.0f;
        s.keyfollow = 0.0f;

        VoiceFilter filter;
        filter.prepare (c.sampleRate);
        filter.noteOn (s);
        const auto fs = static_cast<float> (c.sampleRate);
        float phase = 0.0f;
        int note = 60;
        float modulation = 0.0f;
        int repeated = 0;
        for (int i = 0; i < length; ++i)
        {
            // A one-sample blip of the treble between two target updates.
            s.treble = i == 1201 || i == 1302 ? 0.5f : 0.0f;
            if (i >= 2500)
                s.treble = -0.0f;
            if (i == 3000)
                s.envAmount = 0.5f;
            if (i == 4500)
                modulation = 0.25f;
            if (i == 5000)
                s.quality = (c.quality + 1) % 3;
            if (i == 5500)
                note = 72;
            // A decaying envelope, held from 3000 on, NaN for one sample.
            float envelope = i < 3000 ? std::exp (-static_cast<float> (i) / 700.0f) : 0.4f;
            if (i == 4000)
                envelope = std::numeric_limits<float>::quiet_NaN();
            phase += 110.0f / fs;
            phase -= std::floor (phase);
            const bool silent = i >= 1500 && i < 2000;
            const StereoSample input = silent ? StereoSample {} : StereoSample { 0.7f * (2.0f * phase - 1.0f), 0.5f - phase };

            VoiceFilter full = filter;
            full.forgetRest();
            const StereoSample a = filter.processSample (input, s, envelope, modulation, note);
            const StereoSample b = full.processSample (input, s, envelope, modulation, note);
            repeated += filter.stepRepeated ? 1 : 0;
            const std::string where = caseName (c) + ", sample " + std::to_string (i);
            ASSERT_TRUE (sameBits (a.left, b.left) && sameBits (a.right, b.right)) << where;
            expectSameControls (filter, full, where);
            if (::testing::Test::HasFailure())
                return;
        }
        // The held stretches take the short way.
        EXPECT_GT (repeated, length / 3) << caseName (c);
    }
}
} // namespace rsq::dsp
