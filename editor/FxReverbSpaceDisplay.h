#pragma once

// The picture of a reverb slot on the FX page: a decay "space" over a logarithmic 40 Hz..20 kHz
// axis, shaped by the slot's cut filters, decay, feedback, density, damping and algorithm, with
// four handles that each set two slot values (low cut and mix, high cut and damping, density and
// decay, modulation and width). It keeps its own copy of the slot's twelve normalised values; the
// editor pushes them in and writes the parameters from the drag callback.

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

namespace rsq::editor
{
class FxReverbSpaceDisplay : public juce::Component
{
public:
    // Slot values 1..12, all 0..1.
    using Values = std::array<float, 12>;

    FxReverbSpaceDisplay();
    ~FxReverbSpaceDisplay() override;

    // Stores the values clamped to 0..1 and repaints, unless nothing changed.
    void setValues (float s1, float s2, float s3, float s4, float s5, float s6, float s7, float s8, float s9,
                    float s10, float s11, float s12);

    const Values& getValues() const noexcept { return values; }
    int getSelectedHandle() const noexcept { return selectedHandle; }
    // Where a handle (0 LC, 1 HC, 2 TAIL, 3 W) is painted, in component pixels.
    juce::Point<float> handleCentre (int handle) const;
    // Cut frequencies, decay and density as the picture's bottom line shows them.
    juce::String readoutText() const;

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;

    // Called after a press or drag moved a handle, with the handle's two new values 0..1 (for LC:
    // s10 and s1; HC: s11 and s6; TAIL: s5 and s3; W: s9 and s8).
    std::function<void (int handle, float xValue, float yValue)> onHandleDrag;
    // Called at each press, before the first value is written, so that a whole drag undoes as one step.
    std::function<void()> onDragStart;

private:
    int selectedHandle = 0;
    Values values { 0.24f, 0.2f, 0.3f, 0.32f, 0.58f, 0.38f, 0.62f, 0.76f, 0.1f, 0.22f, 0.68f, 0.5f };

    float& value (int n) { return values[(size_t) (n - 1)]; }
    float value (int n) const { return values[(size_t) (n - 1)]; }
    // The handle's position as fractions of the plot, y growing upwards.
    juce::Point<float> handleFractions (int handle) const;
    void moveSelectedHandle (juce::Point<float> pointer);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FxReverbSpaceDisplay)
};
} // namespace rsq::editor
