#include "dsp/engine/SynthEngine.h"

#include <algorithm>
#include <cmath>

namespace rsq::dsp
{
namespace
{
// Levels and velocities closer than this count as equal, and the older voice is chosen.
constexpr float tieTolerance = 0.00001f;

// A released voice below this level is inaudible enough to take before any older one.
constexpr float quietReleaseLevel = 0.0025f;

// Picks among candidates in index order by a value (level or velocity): the lowest wins, and values
// within the tie tolerance go to the older voice. With a threshold only values below it qualify.
template <typename Candidate, typename Value>
SynthVoice* pickLowest (std::array<SynthVoice, SynthEngine::voiceCount>& voices, Candidate isCandidate,
                         Value valueOf, float threshold = std::numeric_limits<float>::infinity()) noexcept
{
    SynthVoice* chosen = nullptr;
    float chosenValue = threshold;
    for (auto& voice : voices)
    {
        if (! isCandidate (voice))
            continue;
        const float value = valueOf (voice);
        bool better;
        if (chosen == nullptr)
            better = value < chosenValue;
        else if (std::abs (value - chosenValue) < tieTolerance)
            better = voice.startSerial < chosen->startSerial;
        else
            better = value < chosenValue;
        if (better)
        {
            chosen = &voice;
            chosenValue = value;
        }
    }
    return chosen;
}

template <typename Candidate>
SynthVoice* pickOldest (std::array<SynthVoice, SynthEngine::voiceCount>& voices, Candidate isCandidate) noexcept
{
    SynthVoice* chosen = nullptr;
    for (auto& voice : voices)
        if (isCandidate (voice) && (chosen == nullptr || voice.startSerial < chosen->startSerial))
            chosen = &voice;
    return chosen;
}

float levelOf (const SynthVoice& v) noexcept { return v.outputLevel(); }
float velocityOf (const SynthVoice& v) noexcept { return v.velocity; }
} // namespace

int SynthEngine::effectivePolyphony (const ParameterSnapshot& s) const noexcept
{
    int limit = std::clamp (s.voicePolyphony, 1, voiceCount);
    const bool heavy1 = s.filters[0].enabled && isHeavyFilterModel (s.filters[0].type);
    const bool heavy2 = s.filters[1].enabled && isHeavyFilterModel (s.filters[1].type);
    const bool highRate = sampleRate >= highRateThresholdHz;
    constexpr int serialRouting = 0;

    // The expensive filter models cost most per sample at high rates with small host blocks, and
    // when two of them run in series.
    if ((heavy1 || heavy2) && highRate && blockSize <= 64)
        limit = std::min (limit, 12);
    if (heavy2 && s.filterRouting == serialRouting)
        limit = std::min (limit, highRate ? 8 : 12);
    if ((heavy1 || heavy2) && highRate && blockSize <= 32)
        limit = std::min (limit, 8);
    return std::clamp (limit, 1, voiceCount);
}

NoteAllocation SynthEngine::allocateVoice (const ParameterSnapshot& s, int note) noexcept
{
    if (s.voiceMono)
    {
        auto* first = findActiveVoice();
        return { first != nullptr ? first : &voices[0], false };
    }

    const int limit = effectivePolyphony (s);

    // A voice already sounding this note restarts without the steal crossfade.
    const auto sameNote = [note] (const SynthVoice& v) { return v.active && v.note == note; };
    if (auto* v = pickLowest (voices, [&] (const SynthVoice& c) { return sameNote (c) && isReleasing (c); }, levelOf))
        return { v, false };
    if (auto* v = pickLowest (voices, [&] (const SynthVoice& c) { return sameNote (c) && isHeld (c); }, levelOf))
        return { v, false };

    if (countActiveVoices() < limit)
        for (auto& voice : voices)
            if (! voice.active)
                return { &voice, false };

    // Steal: fading voices first, then quiet or old released ones, then the softest held note,
    // sparing the loudest note of the chord being started while another held voice remains.
    const auto releasingNotFading = [] (const SynthVoice& v) { return isReleasing (v) && ! isFading (v); };
    const auto heldUnprotected = [&s] (const SynthVoice& v)
    { return isHeld (v) && ! (s.protectedNote >= 0 && v.note == s.protectedNote); };

    SynthVoice* victim = pickOldest (voices, [] (const SynthVoice& v) { return isFading (v); });
    if (victim == nullptr)
        victim = pickLowest (voices, releasingNotFading, levelOf, quietReleaseLevel);
    if (victim == nullptr)
        victim = pickOldest (voices, releasingNotFading);
    if (victim == nullptr)
        victim = pickLowest (voices, heldUnprotected, velocityOf);
    if (victim == nullptr)
        victim = pickLowest (voices, [] (const SynthVoice& v) { return isHeld (v); }, velocityOf);
    if (victim == nullptr)
        victim = &voices[0];
    return { victim, victim->active };
}
} // namespace rsq::dsp
