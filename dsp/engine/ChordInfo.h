#pragma once

namespace rsq::dsp
{
// The note-ons that share one sample position, as the block split sees them before the chord's
// first note reaches the engine.
struct ChordInfo
{
    int noteCount = 1;       // note-ons at the position within the key range, at least 1
    int activeVoices = 0;    // voices sounding before the chord (plus the chord's notes already started)
    int voiceEstimate = 1;   // clamp(activeVoices + noteCount, 1, 64)
    int protectedNote = -1;  // loudest note after the key offset, -1 when none
    int startedNotes = 0;    // the chord's in-range notes already handed to the engine
    bool largeChord = false; // noteCount above 2
    bool heavyChord = false; // noteCount >= 3 and voiceEstimate >= 3
};
} // namespace rsq::dsp
