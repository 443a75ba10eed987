#pragma once

// The picture of an equaliser slot on the FX page: the response of its low shelf, mid bell and
// high shelf over a logarithmic 20 Hz..20 kHz axis, with one handle per band that the user drags
// to set the band's frequency and gain. It keeps its own copy of the slot's nine normalised EQ
// values; the editor pushes them in and writes the parameters from the drag callback.

#include "gui/TextFit.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

namespace rsq::editor
{
class FxEqCurveDisplay : public juce::Component
{
public:
    // Low, mid and high band, each frequency, Q, gain; all 0..1.
    using Values = std::array<float, 9>;

    FxEqCurveDisplay();
    ~FxEqCurveDisplay() override;

    // Stores the values clamped to 0..1 and repaints, unless nothing changed.
    void setValues (float lowFreq, float lowQ, float lowGain, float midFreq, float midQ, float midGain,
                    float highFreq, float highQ, float highGain);

    const Values& getValues() const noexcept { return values; }
    int getSelectedHandle() const noexcept { return selectedHandle; }
    // Where a band's handle is painted, in component pixels.
    juce::Point<float> handleCentre (int band) const;
    // The bands' frequencies and gains as the picture's bottom line shows them.
    juce::String readoutText() const;

    // The picture's texts as paint draws them: a label beside each handle, the readout along the
    // bottom and the frequency axis labels just above it.
    struct TextLines
    {
        std::array<rsq::gui::TextLine, 3> handleLabels;
        rsq::gui::TextLine readout;
        std::array<rsq::gui::TextLine, 6> axisLabels;
    };
    TextLines getTextLines() const;

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;

    // Called after a press or drag moved a band: band 0..2, its new frequency and gain values 0..1.
    std::function<void (int band, float frequency, float gain)> onHandleDrag;
    // Called at each press, before the first value is written, so that a whole drag undoes as one step.
    std::function<void()> onDragStart;

private:
    int selectedHandle = 0;
    Values values { 0.36f, 0.13f, 0.5f, 0.42f, 0.08f, 0.5f, 0.57f, 0.13f, 0.5f };

    void moveSelectedHandle (juce::Point<float> pointer);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FxEqCurveDisplay)
};

// The drawn curve's level in dB at t (0..1 across the plot) for the given values.
float eqCurveLevelDb (const FxEqCurveDisplay::Values& values, float t);
} // namespace rsq::editor
