// The editor's side of the FX page's draggable pictures: which slot values each picture shows, and
// what a drag writes. A drag writes the slot's own parameter and the matching shared effect
// parameter together, so the two stay consistent, as plain value changes without a gesture.

#include "editor/FxEqCurveDisplay.h"
#include "editor/FxPictureMath.h"
#include "editor/FxReverbSpaceDisplay.h"
#include "editor/FxSaturatorDriveDisplay.h"
#include "editor/RuvonaSovelQelAudioProcessorEditor.h"

#include <cmath>
#include <tuple>

using rsq::editor::FxEqCurveDisplay;
using rsq::editor::FxReverbSpaceDisplay;
using rsq::editor::FxSaturatorDriveDisplay;
using rsq::editor::picture::clamp01;

namespace
{
// The rounded fxN_type values that select a picture; only a row whose type matches gets values
// pushed to its picture.
constexpr int reverbType = 2, equalizerType = 3, saturatorType = 4;

// What each picture shows where a slot parameter does not exist.
// clang-format off
constexpr std::array<float, 9> eqFallbacks { 0.36f, 0.13f, 0.5f, 0.42f, 0.08f, 0.5f, 0.57f, 0.13f, 0.5f };
// Entry i stands for slot parameter i + 1. The lengths 9, 12 and 10 must equal the argument counts
// of each picture's setValues, because std::apply spreads the whole array into one call.
constexpr std::array<float, 12> reverbFallbacks { 0.24f, 0.2f, 0.3f, 0.32f, 0.58f, 0.38f, 0.62f, 0.76f, 0.1f, 0.22f, 0.68f, 0.75f };
// The first six entries equal the mix, global drive, low, high, air and output of the first
// saturator preset, Warm Club Glue.
constexpr std::array<float, 10> saturatorFallbacks { 0.5f, 0.2f, 0.28f, 0.16f, 0.06f, 0.48f, 0.2f, 0.0f, 0.5f, 0.5f };

// An EQ band's handle: its slot frequency and gain parameters, and the shared band it mirrors
// (frequency base * ratio^x Hz, as the rack maps the slot value).
struct EqBandWrite { int frequencyParam, gainParam; const char* frequencyId; const char* gainId; float baseHz, ratio; };
constexpr EqBandWrite eqBandWrites[3] {
    { 1, 3, "eq_band1_freq", "eq_band1_gain",   40.0f, 10.5f },
    { 4, 6, "eq_band2_freq", "eq_band2_gain",  240.0f, 17.5f },
    { 7, 9, "eq_band3_freq", "eq_band3_gain", 2400.0f,  7.5f },
};

// A reverb handle sets two slot parameters and the two shared ones they mirror.
struct ReverbHandleWrite { int xParam, yParam; const char* xId; const char* yId; float (*xPlain) (float); float (*yPlain) (float); };
// Indexed by the reverb picture's handle 0..3. The lambdas capture nothing, so they convert to the
// function pointers the struct holds. Low cut spans 40 to 1000 Hz, high cut 2500 to 20000 Hz and
// decay 0.2 to 10; the other four values pass through unchanged.
constexpr ReverbHandleWrite reverbHandleWrites[4] {
    { 10, 1, "reverb_low_cut",    "reverb_mix",   [] (float x) { return 40.0f * std::pow (25.0f, x); },  [] (float y) { return y; } },
    { 11, 6, "reverb_high_cut",   "reverb_damp",  [] (float x) { return 2500.0f * std::pow (8.0f, x); }, [] (float y) { return y; } },
    {  5, 3, "reverb_early_late", "reverb_decay", [] (float x) { return x; },                            [] (float y) { return 0.2f + 9.8f * y; } },
    {  9, 8, "reverb_modulate",   "reverb_width", [] (float x) { return x; },                            [] (float y) { return y; } },
};

// One saturator band's slot parameter and the shared drive parameter it mirrors.
struct SaturatorBandWrite { int param; const char* driveId; };
// Band order is low, mid, high, air, so the slot parameters run 3, 7, 4, 5, matching the knob
// captions Low, Mid, High and Air.
constexpr SaturatorBandWrite saturatorBandWrites[4] {
    { 3, "mbsat_low_drive" }, { 7, "mbsat_mid_drive" }, { 4, "mbsat_high_drive" }, { 5, "mbsat_air_drive" },
};
// clang-format on

juce::String slotPrefix (int slot) { return "fx" + juce::String (slot); }

// Builds ids such as "fx2_param_03" for prefix "fx2" and n = 3; paddedLeft only pads, so 12 stays
// "12".
juce::String slotParameterId (const juce::String& prefix, int n)
{
    return prefix + "_param_" + juce::String (n).paddedLeft ('0', 2);
}

template <typename Display>
Display* shownPicture (juce::Component* component)
{
    // dynamic_cast yields null both for a null component and for a component of another display
    // type.
    auto* picture = dynamic_cast<Display*> (component);
    // A hidden picture counts as absent, so it neither receives values nor is refreshed.
    return picture != nullptr && picture->isVisible() ? picture : nullptr;
}
} // namespace

void RuvonaSovelQelAudioProcessorEditor::refreshFxDisplays()
{
    // Nothing is pushed while another page shows; pictures keep their last values until a refresh
    // on the FX page.
    if (! isFxPageSelected())
        return;
    // Every row is refreshed, not only the slot that was dragged; rows whose type has no picture
    // are skipped inside pushFxDisplayValues.
    for (int slot = 1; slot <= (int) fxEditorRows.size(); ++slot)
        pushFxDisplayValues (slot);
}

void RuvonaSovelQelAudioProcessorEditor::pushFxDisplayValues (int slot)
{
    // slot is 1-based and is not range-checked here.
    const auto& row = fxEditorRows[(size_t) (slot - 1)];
    const auto prefix = slotPrefix (slot);
    // A slot whose type parameter is not found reads as 0, which matches no picture.
    const int type = juce::roundToInt (parameterValueOr (prefix + "_type", 0.0f));
    const auto push = [this, &prefix] (auto& picture, const auto& fallbacks) {
        // Starts from a copy of the fallbacks, so each entry keeps its fallback when its slot
        // parameter is not found.
        auto values = fallbacks;
        for (size_t i = 0; i < values.size(); ++i)
            values[i] = parameterValueOr (slotParameterId (prefix, (int) i + 1), fallbacks[i]);
        std::apply ([&picture] (auto... v) { picture.setValues (v...); }, values);
    };

    // A picture is fed only when visible and when the slot's type matches; otherwise it keeps
    // whatever it showed before.
    if (auto* eq = shownPicture<FxEqCurveDisplay> (row.eqCurve); eq != nullptr && type == equalizerType)
        push (*eq, eqFallbacks);
    if (auto* reverb = shownPicture<FxReverbSpaceDisplay> (row.reverbSpace); reverb != nullptr && type == reverbType)
        push (*reverb, reverbFallbacks);
    if (auto* saturator = shownPicture<FxSaturatorDriveDisplay> (row.saturatorCurve);
        saturator != nullptr && type == saturatorType)
        push (*saturator, saturatorFallbacks);
}

void RuvonaSovelQelAudioProcessorEditor::bindFxDisplays (int slot)
{
    const auto& row = fxEditorRows[(size_t) (slot - 1)];
    const auto prefix = slotPrefix (slot);
    // Each assignment replaces the previous callback, so calling this again on every list update
    // never stacks handlers. The prefix is captured by value, so the lambdas keep their own copy
    // after this call returns.
    if (auto* eq = dynamic_cast<FxEqCurveDisplay*> (row.eqCurve))
    {
        // Runs once when a drag begins, before any handle write of that drag.
        eq->onDragStart = [this] { beginUndoStep ("EQ curve"); };
        eq->onHandleDrag = [this, prefix] (int band, float x, float y) { setEqBandFromDisplay (prefix, band, x, y); };
    }
    if (auto* reverb = dynamic_cast<FxReverbSpaceDisplay*> (row.reverbSpace))
    {
        reverb->onDragStart = [this] { beginUndoStep ("Reverb space"); };
        reverb->onHandleDrag = [this, prefix] (int handle, float x, float y) {
            setReverbPointFromDisplay (prefix, handle, x, y);
        };
    }
    if (auto* saturator = dynamic_cast<FxSaturatorDriveDisplay*> (row.saturatorCurve))
    {
        saturator->onDragStart = [this] { beginUndoStep ("Saturator drive"); };
        saturator->onHandleDrag = [this, prefix] (int band, float drive) {
            setSaturatorBandDriveFromDisplay (prefix, band, drive);
        };
    }
    // Pushes the slot's values right away, so a freshly bound picture shows the stored state
    // before the next tick.
    pushFxDisplayValues (slot);
}

void RuvonaSovelQelAudioProcessorEditor::setEqBandFromDisplay (const juce::String& prefix, int band, float x, float y)
{
    // An unknown band index writes nothing.
    if (band < 0 || band >= (int) std::size (eqBandWrites))
        return;
    const auto& write = eqBandWrites[band];
    // Clamping before any write keeps the slot value and the mapped shared value in step: x = 1.3
    // is stored as 1 and becomes the band's top frequency.
    x = clamp01 (x);
    y = clamp01 (y);
    setParameterFromDisplay (slotParameterId (prefix, write.frequencyParam), x);
    setParameterFromDisplay (slotParameterId (prefix, write.gainParam), y);
    setParameterFromDisplay (write.frequencyId, write.baseHz * std::pow (write.ratio, x));
    // Gain maps 0..1 to -12..+12 dB: y = 0.25 gives -6 dB and y = 0.5 gives 0 dB.
    setParameterFromDisplay (write.gainId, 24.0f * y - 12.0f);
    // Redraws every visible picture from the values just written.
    refreshFxDisplays();
}

void RuvonaSovelQelAudioProcessorEditor::setReverbPointFromDisplay (const juce::String& prefix, int handle, float x,
                                                                    float y)
{
    if (handle < 0 || handle >= (int) std::size (reverbHandleWrites))
        return;
    const auto& write = reverbHandleWrites[handle];
    x = clamp01 (x);
    y = clamp01 (y);
    setParameterFromDisplay (slotParameterId (prefix, write.xParam), x);
    setParameterFromDisplay (slotParameterId (prefix, write.yParam), y);
    // xPlain and yPlain turn the clamped 0..1 values into the shared parameters' units; handle 0
    // with x = 0.5 writes a low cut of 40 * 25^0.5 = 200 Hz.
    setParameterFromDisplay (write.xId, write.xPlain (x));
    setParameterFromDisplay (write.yId, write.yPlain (y));
    refreshFxDisplays();
}

void RuvonaSovelQelAudioProcessorEditor::setSaturatorBandDriveFromDisplay (const juce::String& prefix, int band,
                                                                           float drive)
{
    if (band < 0 || band >= (int) std::size (saturatorBandWrites))
        return;
    const auto& write = saturatorBandWrites[band];
    // The same clamped value goes to the slot parameter and the shared drive, with no mapping
    // between them.
    drive = clamp01 (drive);
    setParameterFromDisplay (slotParameterId (prefix, write.param), drive);
    setParameterFromDisplay (write.driveId, drive);
    refreshFxDisplays();
}
