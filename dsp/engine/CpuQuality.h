#pragma once

namespace rsq::dsp
{
// The "cpu_quality" codes as the snapshot stores them.
enum class CpuQuality : int
{
    eco = 0,
    normal = 1,
    rich = 2
};

// Rates from here on take the high-rate variant of the quality rules (88200 itself counts as high).
inline constexpr double highRateThresholdHz = 88200.0;

// The filter types that make the engine lower its polyphony at high rates and small blocks. Tested
// on the type code itself: the Lite types are cheap enough not to count.
bool isHeavyFilterModel (int filterType) noexcept;

// How many unison slots an oscillator renders (3, 5 or 7) for its unison count, the number of voices
// expected to sound and the quality.
int unisonRenderCount (int unisonVoices, int voiceLoad, int quality) noexcept;

// Length of the chord-onset hold in samples.
int qualitySizeByRate (int quality, double sampleRate) noexcept;

// Length of the whole chord-onset shedding window (hold included) in samples.
int qualityMillisecondCount (int quality, double sampleRate) noexcept;
} // namespace rsq::dsp
