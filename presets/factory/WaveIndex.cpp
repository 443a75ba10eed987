#include "presets/factory/WaveIndex.h"

#include "presets/factory/FactoryChoiceLists.h"

namespace rsq::presets
{
int wrapWaveIndex (int wave)
{
    const auto count = factoryChoiceLists().waves.size();
    if (count == 0)
        return 0;
    // C++ % keeps the sign of the dividend, so one more wrap brings negatives into range.
    return (count + wave % count) % count;
}

juce::String waveCategoryForIndex (int wave)
{
    if (factoryChoiceLists().waves.isEmpty())
        return "Analog Core OSC";

    const auto wrapped = wrapWaveIndex (wave);
    if (wrapped <= 5)
        return "Analog Core OSC";
    if (wrapped <= 11)
        return "Modern Club OSC";
    return "Digital / Texture OSC";
}
} // namespace rsq::presets
