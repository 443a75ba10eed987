#pragma once

#include "dsp/fx/Distortion.h"

namespace rsq::dsp
{
// The character of each distortion type beyond its curve.
struct DistortionVoicing
{
    float typeGain;            // factor on the drive pre-gain
    float compensation;        // c of h / (1 + drive c)
    float followerCoefficient; // per sub-sample, independent of the rate
    float outputLimit;         // clamp of the curve's output
    float bodyHz;              // low band added back as body
    float presenceHz;          // above this the presence band starts
    float bodyBase;            // body weight = base + perDrive * drive
    float bodyPerDrive;
    float presenceBase;        // presence weight = base + perDrive * drive
    float presencePerDrive;
};

// "Hard Diode" and "Math Fold" add a low rumble 0.018 drive body: it sits in their body weight.
// clang-format off
inline constexpr DistortionVoicing distortionVoicings[distortionTypeCount] = {
    //                     gain   comp   follower limit  bodyHz  presHz   body    body/drv pres    pres/drv
    /* Soft Tube */        {1.00f, 0.98f, 0.0022f, 1.10f, 240.0f, 6200.0f, 0.082f, 0.092f,  0.0f,   -0.062f},
    /* Hard Diode */       {1.56f, 1.12f, 0.0009f, 1.18f, 240.0f, 6200.0f, 0.0f,   0.018f,  0.026f,  0.052f},
    /* Asymmetric Drive */ {1.16f, 0.98f, 0.0012f, 1.12f, 240.0f, 6200.0f, 0.056f, 0.06f,   0.0f,   -0.032f},
    /* Warm Tape */        {0.98f, 0.86f, 0.0052f, 1.06f, 180.0f, 6200.0f, 0.135f, 0.11f,  -0.07f,  -0.11f},
    /* Clean Clip */       {1.12f, 0.76f, 0.0006f, 1.04f, 240.0f, 6200.0f, 0.0f,   0.0f,    0.018f,  0.035f},
    /* Math Fold */        {1.70f, 1.30f, 0.0018f, 1.16f, 240.0f, 7600.0f, 0.0f,   0.018f,  0.055f,  0.095f},
};
// clang-format on
} // namespace rsq::dsp
