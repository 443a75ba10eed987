#pragma once

#include "dsp/insert/InsertSvf.h"

#include <cstdint>

namespace rsq::dsp
{
// What the insert types derive from their parameters and the rate (exp, pow and tan per sample
// otherwise). Worked out again only when the type or one of p1..p3 changes, and after prepare.
struct InsertCoefficients
{
    // The inputs these values were worked out for; type -1 marks them stale.
    std::int32_t type = -1;
    float p1 = 0.0f;
    float p2 = 0.0f;
    float p3 = 0.0f;

    InsertSvfCoefficients first;  // filter types
    InsertSvfCoefficients second; // second filter of "Serial LP HP" and "Parallel LP HP"
    float onePole = 0.0f;         // "Exciter" and "Time Lag"
    float ringIncrement = 0.0f;   // "Ring Mod" carrier, cycles per sample
    float crushLevels = 65535.0f; // "Bitcrush": 2^bits - 1
    std::int32_t hold = 1;        // "Bitcrush" and "Sample Hold", samples
};
} // namespace rsq::dsp
