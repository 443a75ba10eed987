#pragma once

#include "dsp/insert/InsertSvf.h"

#include <cstdint>

namespace rsq::dsp
{
// The per-channel state of the insert stage. Every type keeps its own fields, so a type that is
// selected again resumes where it stopped.
struct InsertChannel
{
    InsertSvfState filter;  // filter types
    InsertSvfState filter2; // second filter of "Serial LP HP" and "Parallel LP HP"
    float crushValue = 0.0f;  // held value of Bitcrush
    float holdValue = 0.0f;   // held value of Sample Hold
    float exciterLow = 0.0f;  // one-pole state of Exciter
    float lagValue = 0.0f;    // one-pole state of Time Lag
    float envelope = 0.0f;    // follower of Attack Booster
    std::int32_t crushCountdown = 0; // 0 after a reset: the first sample takes a new value
    std::int32_t holdCountdown = 0;
};
} // namespace rsq::dsp
