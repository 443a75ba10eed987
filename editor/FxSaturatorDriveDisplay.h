#pragma once

// The picture of a multiband saturator slot on the FX page: on the left the transfer curve of the
// slot's current settings against a straight reference line, on the right four band bars (Body,
// Density, Edge, Air) whose heights are the band drives and which the user drags up and down. It
// keeps its own copy of the slot's ten normalised values; the editor pushes them in and writes the
// parameter from the drag callback.

#include "gui/TextFit.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

namespace rsq::editor
{
class FxSaturatorDriveDisplay : public juce::Component
{
public:
    // Slot values 1..10, all 0..1.
    using Values = std::array<float, 10>;

    FxSaturatorDriveDisplay();
    ~FxSaturatorDriveDisplay() override;

    // Stores the values clamped to 0..1 and repaints, unless nothing changed.
    void setValues (float s1, float s2, float s3, float s4, float s5, float s6, float s7, float s8, float s9,
                    float s10);

    const Values& getValues() const noexcept { return values; }
    // Drive, mix and output as the picture's bottom line shows them.
    juce::String readoutText() const;

    // The picture's texts as paint draws them: the curve's axis ends, each band's name at the top of
    // its column and its value just above the readout, and the readout along the bottom right.
    struct TextLines
    {
        rsq::gui::TextLine inLabel, outLabel;
        std::array<rsq::gui::TextLine, 4> bandNames, bandValues;
        rsq::gui::TextLine readout;
    };
    TextLines getTextLines() const;

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;

    // Called after a press or drag set a band's drive: band 0 Body, 1 Density, 2 Edge, 3 Air.
    std::function<void (int band, float drive)> onHandleDrag;
    // Called at each press, before the first value is written, so that a whole drag undoes as one step.
    std::function<void()> onDragStart;

private:
    Values values { 0.5f, 0.2f, 0.28f, 0.16f, 0.06f, 0.48f, 0.2f, 0.0f, 0.5f, 0.5f };

    void setBandUnderPointer (juce::Point<float> pointer);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FxSaturatorDriveDisplay)
};

// The curve shape the values select, 0..5 ("Warm Tube" .. "Air Satin").
int saturatorCurveMode (const FxSaturatorDriveDisplay::Values& values);
// The drawn transfer curve: output -1..1 for an input x in -1..1.
float saturatorCurveOutput (const FxSaturatorDriveDisplay::Values& values, float x);
} // namespace rsq::editor
