#pragma once

// A stylised response curve of the selected filter model at its cutoff and resonance, over a cached
// panel background. A picture of the model's response type, not a measurement of the filter.

#include <juce_gui_basics/juce_gui_basics.h>

namespace rsq::gui
{
enum class FilterCurveShape
{
    lowpass,
    highpass,
    band,
    notch
};

// The curve of a model code 0..55, from the engine's own description of the model.
FilterCurveShape filterCurveShapeOf (int model);
// Height of the curve above its base line at t (0..1 across the plot), for a plot ph high.
float filterCurveOffset (FilterCurveShape shape, float t, float cutoff, float resonance, float ph);

class FilterCurveDisplay : public juce::Component
{
public:
    FilterCurveDisplay();
    ~FilterCurveDisplay() override;

    // cutoff: 0..1 on a logarithmic 20 Hz..20 kHz axis; resonance 0..1; model 0..55.
    void setFilterState (float cutoff, float resonance, int model);
    void renderBackground();

    float getCutoff() const noexcept { return cutoff; }
    float getResonance() const noexcept { return resonance; }
    int getModel() const noexcept { return model; }
    int getBackgroundRenderCount() const noexcept { return backgroundRenders; }

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    float cutoff = 0.5f;
    float resonance = 0.1f;
    int model = 0;
    juce::Image background;
    bool backgroundEnabled = true;
    int backgroundRenders = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilterCurveDisplay)
};
} // namespace rsq::gui
