#pragma once

namespace rsq::tools
{
// What the renderer accepts. Checked before anything is allocated, so a typo cannot ask for a
// file larger than the disk or a buffer larger than the machine.
inline constexpr int minKey = 0, maxKey = 127;
inline constexpr int minVelocity = 1, maxVelocity = 127;
inline constexpr int minSampleRate = 8000, maxSampleRate = 384000;
inline constexpr int minBlockSize = 1, maxBlockSize = 8192;
inline constexpr double maxRenderSeconds = 3600.0; // the last event plus the tail

// Input files are read whole; anything larger is not a note file or a parameter list.
inline constexpr long long maxPresetFileBytes = 1 << 20;
inline constexpr long long maxMidiFileBytes = 16 << 20;
} // namespace rsq::tools
