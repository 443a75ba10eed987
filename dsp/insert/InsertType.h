#pragma once

namespace rsq::dsp
{
// Positions in the "insert_type" choice list.
enum class InsertType : int
{
    none = 0,
    tubeDrive = 1,
    overdrive = 2,
    toneFuzz = 3,
    bitcrush = 4,
    sampleHold = 5,
    exciter = 6,
    attackBooster = 7,
    ringMod = 8,
    timeLag = 9,
    lowpass12 = 10,
    highpass12 = 11,
    bandpass12 = 12,
    peak12 = 13,
    notch12 = 14,
    serialLpHp = 15,
    parallelLpHp = 16,
};

inline constexpr int insertTypeCount = 17;

// What the filter types take from the state-variable filter; mode = insert type - 10.
enum class InsertFilterMode : int
{
    lowpass = 0,
    highpass = 1,
    bandpass = 2,
    peak = 3,          // x + 0.72 band
    notch = 4,         // low + high
    serialLowHigh = 5, // second filter's highpass on the first filter's lowpass
    parallelLowHigh = 6, // average of the first lowpass and a higher second highpass
};
} // namespace rsq::dsp
