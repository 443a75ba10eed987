#include "dsp/filters/FilterLanes.h"
#include "dsp/filters/VoiceFilter.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstring>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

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
namespace
{
using RecordBytes = std::array<unsigned char, sizeof (VoiceFilter)>;

RecordBytes bytesOf (const VoiceFilter& f)
{
    RecordBytes bytes;
    std::memcpy (bytes.data(), &f, sizeof (VoiceFilter));
    return bytes;
}

FilterSettings settledSettings (int model)
{
    FilterSettings s;
    s.type = model;
    s.cutoff = 1500.0f;
    s.resonance = 0.4f;
    s.drive = 0.1f;
    s.envAmount = 0.0f;
    return s;
}

StereoSample tone (int i) { return { 0.5f * std::sin (0.05f * static_cast<float> (i)), 0.25f }; }

// A filter run with steady controls until it repeats its step, as a voice's would be before its
// filter is switched off.
VoiceFilter settledFilter (const FilterSettings& s)
{
    VoiceFilter f;
    f.prepare (48000.0);
    f.noteOn (s);
    for (int i = 0; i < 4000; ++i)
        f.processSample (tone (i), s, 0.3f, 0.0f, 60);
    return f;
}
} // namespace

// A filter that is switched off, or set to no model, passes its input through and leaves every byte
// of its record as it was, on its own and beside voices that run in the lanes; switched on again it
// carries on as if the pause had not been.
TEST (VoiceFilterRest, AFilterThatIsOffLeavesItsRecordAsItWas)
{
    for (const int model : { FilterModelCode::proTptLp12, FilterModelCode::mgLadder24, FilterModelCode::proTptLp12Lite })
    {
        SCOPED_TRACE ("model " + std::to_string (model));
        const FilterSettings on = settledSettings (model);
        FilterSettings disabled = on;
        disabled.enabled = false;
        FilterSettings none = on;
        none.type = FilterModelCode::none;

        const VoiceFilter settled = settledFilter (on);
        ASSERT_TRUE (settled.stepRepeated); // at rest: the values a careless early write would change

        for (const FilterSettings* off : { &disabled, &none })
        {
            VoiceFilter alone = settled;
            const RecordBytes before = bytesOf (alone);
            const StereoSample out = alone.processSample ({ 0.3f, -0.2f }, *off, 0.9f, 0.5f, 72);
            EXPECT_EQ (out.left, 0.3f);
            EXPECT_EQ (out.right, -0.2f);
            EXPECT_TRUE (bytesOf (alone) == before);

            // The same filter among two that share the lanes, for a whole block.
            constexpr int frames = 64;
            std::vector<StereoSample> input (frames), output[3];
            std::vector<float> envelope (frames, 0.3f);
            for (int i = 0; i < frames; ++i)
                input[static_cast<std::size_t> (i)] = tone (i);
            VoiceFilter laned[3] = { settled, settled, settled };
            const RecordBytes middleBefore = bytesOf (laned[1]);
            FilterLaneVoice voices[3];
            for (int v = 0; v < 3; ++v)
            {
                output[v].resize (frames);
                voices[v] = { &laned[v], input.data(), output[v].data(), envelope.data(), v == 1 ? *off : on, 60, frames };
            }
            processFilterLanes (voices, 3);
            EXPECT_TRUE (bytesOf (laned[1]) == middleBefore);
            for (int i = 0; i < frames; ++i)
                EXPECT_TRUE (sameBits (output[1][static_cast<std::size_t> (i)].left, input[static_cast<std::size_t> (i)].left));

            // Back on, it gives what a filter that was never off gives.
            VoiceFilter never = settled;
            for (int i = 0; i < 200; ++i)
            {
                const StereoSample a = alone.processSample (tone (i), on, 0.3f, 0.0f, 60);
                const StereoSample b = never.processSample (tone (i), on, 0.3f, 0.0f, 60);
                ASSERT_TRUE (sameBits (a.left, b.left) && sameBits (a.right, b.right)) << "sample " << i;
            }
        }
    }
}
} // namespace rsq::dsp
