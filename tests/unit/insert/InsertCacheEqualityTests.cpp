// What the distortion keeps from one sample to the next (its last frame) must never change what it
// plays: a kept processor against one that forgets before every sample, bit for bit.
#include "dsp/insert/VoiceInsert.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

namespace rsq::dsp
{
namespace
{
bool same (float a, float b) { return std::bit_cast<std::uint32_t> (a) == std::bit_cast<std::uint32_t> (b); }

bool sameChannel (const DistortionChannel& a, const DistortionChannel& b)
{
    return same (a.dcPreviousInput, b.dcPreviousInput) && same (a.dcPreviousOutput, b.dcPreviousOutput)
           && same (a.lastInput, b.lastInput) && same (a.previousShaped, b.previousShaped) && same (a.eqLowpass, b.eqLowpass)
           && same (a.toneLowpass, b.toneLowpass) && same (a.bodyLowpass, b.bodyLowpass)
           && same (a.presenceLowpass, b.presenceLowpass) && same (a.follower, b.follower)
           && same (a.antiderivativeLastInput, b.antiderivativeLastInput)
           && same (a.antiderivativeLastValue, b.antiderivativeLastValue) && a.started == b.started;
}

bool sameDistortion (const Distortion& a, const Distortion& b)
{
    return sameChannel (a.left, b.left) && sameChannel (a.right, b.right);
}

void forget (Distortion& d) { d.coefficients.frameKnown = false; }

StereoSample input (int n)
{
    const auto t = static_cast<float> (n);
    return { 0.8f * std::sin (0.031f * t) + 0.1f * std::sin (0.71f * t), 0.7f * std::sin (0.023f * t + 1.0f) };
}

// A setting that holds for a stretch, then steps: most samples reuse the frame, some do not.
float stepped (int n, int every, float a, float b) { return (n / every) % 2 == 0 ? a : b; }

struct GroupCase
{
    const char* name;
    void (*vary) (DistortionSettings&, int);
};

// clang-format off
const GroupCase groupCases[] = {
    { "held",         [] (DistortionSettings&, int) {} },
    { "drive",        [] (DistortionSettings& s, int n) { s.drive = stepped (n, 7, 0.3f, 0.9f); } },
    { "drive -0",     [] (DistortionSettings& s, int n) { s.drive = stepped (n, 3, 0.0f, -0.0f); } },
    { "tone",         [] (DistortionSettings& s, int n) { s.tone = 0.01f * static_cast<float> (n % 50) - 0.25f; } },
    { "type",         [] (DistortionSettings& s, int n) { s.type = (n / 5) % 7; } },
    { "oversampling", [] (DistortionSettings& s, int n) { s.oversampling = (n / 9) % 3; } },
    { "eq",           [] (DistortionSettings& s, int n) { s.eqFreq = stepped (n, 11, 800.0f, 5000.0f); s.eqBoost = stepped (n, 13, 6.0f, -3.0f); } },
    { "post gain",    [] (DistortionSettings& s, int n) { s.postGain = stepped (n, 4, 3.0f, -8.0f); } },
    { "all at once",  [] (DistortionSettings& s, int n) { s.drive = 0.001f * static_cast<float> (n % 900); s.type = n % 6; s.tone = -s.drive; s.postGain = s.drive; } },
};
// clang-format on
} // namespace

TEST (DistortionFrameCache, KeptFramesPlayLikeFreshOnes)
{
    for (const auto& c : groupCases)
    {
        SCOPED_TRACE (c.name);
        Distortion kept, fresh;
        kept.prepare (48000.0);
        fresh.prepare (48000.0);
        DistortionSettings s;
        s.mix = 0.8f;
        s.drive = 0.6f;
        s.tone = 0.2f;
        for (int n = 0; n < 2000; ++n)
        {
            c.vary (s, n);
            forget (fresh);
            const StereoSample a = kept.process (input (n), s);
            const StereoSample b = fresh.process (input (n), s);
            ASSERT_TRUE (same (a.left, b.left) && same (a.right, b.right) && sameDistortion (kept, fresh)) << "sample " << n;
        }
    }
}

TEST (DistortionFrameCache, InsertTypesPlayLikeFreshDistortions)
{
    // Every insert type, with its parameters, mix and the global distortion group moving per sample.
    for (int type = 0; type < insertTypeCount; ++type)
    {
        for (const auto& c : groupCases)
        {
            SCOPED_TRACE (testing::Message() << "type " << type << ", group " << c.name);
            VoiceInsert kept, fresh;
            kept.prepare (48000.0);
            fresh.prepare (48000.0);
            InsertSettings insert;
            insert.enabled = true;
            insert.type = type;
            DistortionSettings group;
            group.mix = 0.5f;
            for (int n = 0; n < 400; ++n)
            {
                insert.mix = stepped (n, 5, 0.6f, 1.0f);
                insert.params[0] = stepped (n, 3, 0.7f, 0.2f);
                insert.params[1] = 0.002f * static_cast<float> (n % 300);
                insert.params[2] = stepped (n, 17, 0.5f, 0.9f);
                c.vary (group, n);
                forget (fresh.driveDistortion);
                forget (fresh.postDistortion);
                const StereoSample a = kept.process (input (n), insert, group);
                const StereoSample b = fresh.process (input (n), insert, group);
                ASSERT_TRUE (same (a.left, b.left) && same (a.right, b.right)) << "sample " << n;
                ASSERT_TRUE (sameDistortion (kept.driveDistortion, fresh.driveDistortion)
                             && sameDistortion (kept.postDistortion, fresh.postDistortion))
                    << "sample " << n;
            }
        }
    }
}
} // namespace rsq::dsp
