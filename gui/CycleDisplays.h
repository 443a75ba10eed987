#pragma once

// Displays of one cycle of a periodic shape pushed by the editor as samples: an oscillator's wave
// and an LFO's shape. Both draw the cycle normalised around its own middle value.

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace rsq::gui
{
// (value - centre) / halfRange clamped to -1..1; 0 for a half range of 0.0001 or less.
float normaliseAround (float value, float centre, float halfRange);

struct CyclePaths
{
    juce::Path line, fill;
};

// The cycle's points across a plot at (ox, oy) of pw x ph, starting at sample `rotation`.
CyclePaths mapCycle (const std::vector<float>& samples, float ox, float oy, float pw, float ph, int rotation);

class WaveformDisplay : public juce::Component
{
public:
    WaveformDisplay();
    ~WaveformDisplay() override;

    void setSamples (std::vector<float> newSamples);
    void setPhase (float newPhase);
    void setShapeValue (float newShapeValue);

    const std::vector<float>& getSamples() const noexcept { return samples; }
    float getPhase() const noexcept { return phase; }
    float getShapeValue() const noexcept { return shapeValue; }
    // Phase 0 starts the drawing at the middle sample of the cycle.
    int getRotation() const noexcept;

    void paint (juce::Graphics& g) override;

private:
    std::vector<float> samples;
    float phase = 0.0f;
    float shapeValue = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WaveformDisplay)
};

class LfoDisplay : public juce::Component
{
public:
    LfoDisplay();
    ~LfoDisplay() override;

    void setSamples (std::vector<float> newSamples);
    void setCaption (const juce::String& text);
    void setLevel (float newLevel);
    void setPhase (float newPhase);
    void setPosition (float newPosition);

    const std::vector<float>& getSamples() const noexcept { return samples; }
    float getPhase() const noexcept { return phase; }
    float getLevel() const noexcept { return level; }
    float getPosition() const noexcept { return position; }
    const juce::String& getCaption() const noexcept { return caption; }
    int getRotation() const noexcept;

    void paint (juce::Graphics& g) override;

private:
    std::vector<float> samples;
    juce::String caption { "Sine" };
    float phase = 0.0f;
    float position = 0.0f;
    float level = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LfoDisplay)
};
} // namespace rsq::gui
