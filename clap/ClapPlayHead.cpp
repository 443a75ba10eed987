/*
 * Turns the host's transport event for the current block into JUCE's position info. Each field is
 * set only when its flag says the host supplied it, so the processor can tell a missing tempo or
 * time signature from a real one.
 */
#include "clap/ClapPlayHead.h"

namespace rsq::clap
{
namespace
{
// These are the bit positions of the transport flags read here; playing uses the shared
// transportIsPlaying.
constexpr std::uint32_t hasTempo = 1u << 0;
constexpr std::uint32_t hasBeatsTimeline = 1u << 1;
constexpr std::uint32_t hasSecondsTimeline = 1u << 2;
constexpr std::uint32_t hasTimeSignature = 1u << 3;
constexpr std::uint32_t isRecording = 1u << 5;
constexpr std::uint32_t isLoopActive = 1u << 6;

// Beats and seconds travel as fixed point with 31 fractional bits.
double fromFixedPoint (std::int64_t value) noexcept { return (double) value / (double) (1LL << 31); }
} // namespace

juce::Optional<juce::AudioPlayHead::PositionInfo> ClapPlayHead::getPosition() const
{
    if (transport == nullptr)
        return {};

    const auto flags = transport->flags;
    PositionInfo info;
    info.setIsPlaying ((flags & transportIsPlaying) != 0);
    info.setIsRecording ((flags & isRecording) != 0);
    info.setIsLooping ((flags & isLoopActive) != 0);
    if ((flags & hasTempo) != 0)
        info.setBpm (transport->tempo);
    if ((flags & hasBeatsTimeline) != 0)
    {
        // With 31 fractional bits, a raw value of 2^32 reads as 2.0 beats and 2^30 reads as 0.5.
        info.setPpqPosition (fromFixedPoint (transport->song_pos_beats));
        info.setPpqPositionOfLastBarStart (fromFixedPoint (transport->bar_start));
        info.setBarCount (transport->bar_number);
        if ((flags & isLoopActive) != 0)
            info.setLoopPoints (juce::AudioPlayHead::LoopPoints { fromFixedPoint (transport->loop_start_beats),
                                                                  fromFixedPoint (transport->loop_end_beats) });
    }
    if ((flags & hasSecondsTimeline) != 0)
        info.setTimeInSeconds (fromFixedPoint (transport->song_pos_seconds));
    // A zero denominator is treated as no time signature.
    if ((flags & hasTimeSignature) != 0 && transport->tsig_denom != 0)
        info.setTimeSignature (juce::AudioPlayHead::TimeSignature { transport->tsig_num, transport->tsig_denom });
    return info;
}
} // namespace rsq::clap
