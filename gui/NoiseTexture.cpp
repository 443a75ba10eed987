/*
 * Fills a square ARGB image pixel by pixel, in row order, from a generator seeded with seed, so
 * equal arguments repeat the same pattern.
 */
#include "gui/NoiseTexture.h"

namespace rsq::gui
{
juce::Image makeNoiseTexture (int size, float baseAlpha, std::int64_t seed)
{
    juce::Image image (juce::Image::ARGB, size, size, true, juce::NativeImageType());
    juce::Random random (seed);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            const float v = random.nextFloat();
            // A draw just under 1.0 adds at most about 0.03 × 0.18 = 0.0054 to baseAlpha.
            const float alpha = v > 0.97f ? baseAlpha + (v - 0.97f) * 0.18f : baseAlpha;
            const float grey = v > 0.5f ? 1.0f : 0.0f;
            image.setPixelAt (x, y, juce::Colour::fromFloatRGBA (grey, grey, grey, alpha));
        }
    return image;
}
} // namespace rsq::gui
