#pragma once

// What every filter lane kernel's records hold, whatever its model: a channel's constants with what
// they were worked out for, and the lanes of one batch. Kept free of includes and functions, so a
// kernel built for another instruction set shares no inline code with the rest of the program.
namespace rsq::dsp
{
// One channel's lane constants. While the settings they were worked out for hold, a new revision of
// the voice's model context moved the cutoff alone, and only the constants that follow it are worked
// out again; the two stamps tell a lane which of its copies is stale.
template <unsigned slotCount>
struct LaneConstantsRecord
{
    static constexpr int count = static_cast<int> (slotCount);

    unsigned long long revision = 0; // the revision of the voice's model context
    int quality = -1;                // -1 until worked out
    int type = 0;
    float resonance = 0.0f;
    float drive = 0.0f;
    unsigned treble = 0;             // bit pattern
    double sampleRate = 0.0;

    unsigned long long stamp = 0;       // counts the times they were all worked out
    unsigned long long cutoffStamp = 0; // counts the times the cutoff's alone were
    float value[slotCount] {};
};

// Up to eight channels at once, one lane each: the kernel's input, its constants and its results.
// A kernel's batch adds its shape (quality tier, sub-step counts) and its states, lane by lane.
template <unsigned slotCount>
struct LaneBatchRecord
{
    static constexpr int width = 8;

    float input[width];   // the raw input
    float excited[width]; // input plus the exciter's share
    float exciter[width];
    float constant[slotCount][width];

    float output[width];
    float failed[width]; // 1 where the chain turned non-finite: the lane's kernel states are to be cleared
};
} // namespace rsq::dsp
