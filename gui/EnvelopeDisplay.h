#pragma once

// An attack-decay-sustain-release picture with segment bands, nodes and the decay and release times.

#include <juce_gui_basics/juce_gui_basics.h>

namespace rsq::gui
{
// "250 ms" below a second, "1.50 s" below ten, "12.0 s" from ten on.
juce::String formatEnvelopeTime (float seconds);
void fillVerticalBand (juce::Graphics& g, juce::Rectangle<float> area, float x, float width, juce::Colour colour, float alpha);

// Widths of the four segments inside a curve area cw wide (square-root scale of the times).
struct EnvelopeSegments
{
    float attack, decay, sustain, release;
};
EnvelopeSegments envelopeSegmentWidths (float cw, float attack, float decay, float release);

class EnvelopeDisplay : public juce::Component
{
public:
    EnvelopeDisplay();
    ~EnvelopeDisplay() override;

    // Times in seconds (attack and decay 0.001..10, release 0.001..20), sustain 0..1.
    void setEnvelope (float attack, float decay, float sustain, float release);

    float getAttack() const noexcept { return attack; }
    float getDecay() const noexcept { return decay; }
    float getSustain() const noexcept { return sustain; }
    float getRelease() const noexcept { return release; }

    void paint (juce::Graphics& g) override;

private:
    float attack = 0.005f;
    float decay = 0.2f;
    float sustain = 0.8f;
    float release = 0.15f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EnvelopeDisplay)
};
} // namespace rsq::gui
