// The FX page's fixed widgets: the FX RACK column with its six slots and the SELECTED FX EDITOR
// area, whose six rows are all created at the first row's place; updateFxEditorList decides which
// rows show, where they sit and what they say.

#include "editor/EditorItemLists.h"
#include "editor/FxDecorations.h"
#include "editor/FxEqCurveDisplay.h"
#include "editor/FxReverbSpaceDisplay.h"
#include "editor/FxSaturatorDriveDisplay.h"
#include "editor/RuvonaSovelQelAudioProcessorEditor.h"
#include "editor/WidgetFactory.h"
#include "gui/QelButton.h"
#include "gui/QelComboBox.h"
#include "gui/QelKnob.h"
#include "processor/RuvonaSovelQelAudioProcessor.h"

using rsq::editor::WidgetFactory;
namespace buttonStyles = rsq::editor::buttonStyles;

namespace
{
// Captions of a delay row's six timing toggles; index k means side k / 3 (0 left, 1 right) and
// kind k % 3 (sync, dotted, triplet), the split that setDelaySyncMode uses on the same index.
const char* const delayButtonTexts[] = { "L SYNC", "L DOT", "L TRIP", "R SYNC", "R DOT", "R TRIP" };

// Tags the widget with the "displayOnly" flag and its view id, then hands back the same pointer so
// that a factory call can be wrapped in place.
template <typename Widget>
Widget* markDisplayOnly (Widget* widget, const juce::String& viewId)
{
    widget->getProperties().set ("displayOnly", true);
    widget->getProperties().set ("viewID", viewId);
    return widget;
}

// Zero-pads to at least two digits: 1 gives "01" and 16 stays "16", which forms knob parameter ids
// such as "fx3_param_01".
juce::String twoDigits (int k)
{
    return juce::String (k).paddedLeft ('0', 2);
}
} // namespace

// Empties the widget pointer containers before building. The slot buttons are appended with
// push_back, so a second build without the clear would leave more than six entries, the first ones
// pointing at the earlier widgets.
void RuvonaSovelQelAudioProcessorEditor::buildFxPage (WidgetFactory& make)
{
    fxSlotButtons.clear();
    fxTypeCombos = {};
    fxEditorRows = {};

    make.makePanel ("FX RACK", { 8, 116, 260, 612 });
    make.makePanel ("SELECTED FX EDITOR", { 276, 116, 1148, 612 });

    // A fixed MAIN tag with no parameter, shown switched on without notifying listeners.
    auto* mainTag = make.makeButton ("MAIN", { 24, 136, 66, 28 }, {}, buttonStyles::accentToggle, false);
    mainTag->setToggleState (true, juce::dontSendNotification);

    // The kill button starts from the processor's current kill state; updateFxKillButton then
    // brings its look in line with that state.
    fxKillButton = make.makeButton ("FX ALL KILL", { 96, 136, 118, 28 }, {}, buttonStyles::dangerAction, true);
    fxKillButton->getProperties().set ("viewID", "fxRackAllKill");
    fxKillButton->setTooltip ("Bypass the whole FX Rack DSP without changing slot settings.");
    fxKillButton->setToggleState (audioProcessor.isFxRackKilled(), juce::dontSendNotification);
    updateFxKillButton();

    // Each rack slot n takes a 78 px band, y = 78 n. Slot 1's tile sits at y 176 and slot 6's at y
    // 566. Only the tile of currentFxSlot is drawn highlighted.
    for (int n = 1; n <= 6; ++n)
    {
        const int y = 78 * n;
        make.makeTileBackground ({}, { 20, 98 + y, 224, 54 }, n == currentFxSlot);
        auto* slotButton = make.makeButton ("FX" + juce::String (n), { 26, 108 + y, 42, 32 }, {},
                                            buttonStyles::accentToggle, false);
        slotButton->getProperties().set ("viewID", "fxSlotSelect" + juce::String (n));
        fxSlotButtons.push_back (slotButton);
        // Each type combo is bound to "fxN_type" and also reports to the editor through
        // addListener. It is stored at index n - 1.
        auto* typeCombo = make.makeComboBox ({}, { 72, 104 + y, 166, 36 }, "fx" + juce::String (n) + "_type",
                                             rsq::editor::fxTypeItems());
        typeCombo->addListener (this);
        fxTypeCombos[(size_t) (n - 1)] = typeCombo;
    }

    make.makeValueLabel ("FX EDITOR", { 296, 136, 108, 20 }, {});

    // All six rows are built at the same coordinates. Their real places are set later, when the
    // rows are laid out.
    for (int n = 1; n <= 6; ++n)
        buildFxEditorRow (make, n);

    // A vertical 0..1 slider in 0.001 steps with no text box. It starts at its maximum, 1.0,
    // without sending a change.
    auto slider = WidgetFactory::makeScrollBarSlider();
    slider->setSliderStyle (juce::Slider::LinearVertical);
    slider->setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    slider->setRange (0.0, 1.0, 0.001);
    slider->setValue (1.0, juce::dontSendNotification);
    fxListScrollSlider = markDisplayOnly (make.add (std::move (slider), { 1408, 144, 8, 460 }), "fxEditorListScroll");
}

// Builds row n at the place of visible row 0, whose top is fxRowTop (0) = 154. The mode and preset
// combos start with no items and no parameter. installFxRackBehaviours gives them and the delay
// toggles their callbacks.
void RuvonaSovelQelAudioProcessorEditor::buildFxEditorRow (WidgetFactory& make, int n)
{
    using namespace rsq::editor;
    const juce::String slot (n);
    const auto prefix = "fx" + slot;
    auto& row = fxEditorRows[(size_t) (n - 1)];

    row.slotButton = make.makeButton ("FX" + slot, { 296, 154, 44, 24 }, {}, buttonStyles::plain, false);
    row.slotButton->getProperties().set ("viewID", "fxEditorRowSlot" + slot);
    // Only the ON button and the sixteen knobs are bound to slot parameters ("fxN_enabled",
    // "fxN_param_NN"). The row's other widgets carry only view ids.
    row.enableButton = make.makeButton ("ON", { 346, 154, 42, 24 }, prefix + "_enabled", buttonStyles::accentToggle, true);
    row.enableButton->getProperties().set ("viewID", "fxEditorRowEnable" + slot);
    row.titleLabel = markDisplayOnly (make.makeValueLabel ("FX" + slot + " / None", { 398, 154, 128, 24 }, {}),
                                      "fxEditorRowTitle" + slot);
    row.titleLabel->setHighlighted (true);
    row.modeCombo = markDisplayOnly (make.makeComboBox ("MODE", { 520, 150, 112, 34 }, {}, {}), "fxEditorRowMode" + slot);
    row.presetCombo = markDisplayOnly (make.makeComboBox ("PRESET", { 638, 150, 182, 34 }, {}, {}),
                                       "fxEditorRowPreset" + slot);
    row.divider = markDisplayOnly (make.add (std::make_unique<FxSectionDivider>(), { 636, 186, 8, 96 }),
                                   "fxEditorRowDivider" + slot);
    row.separator = markDisplayOnly (make.add (std::make_unique<FxRowSeparator>(), { 296, 146, 1096, 12 }),
                                     "fxEditorRowSeparator" + slot);
    // The EQ, reverb and saturator pictures all share one rectangle and overlap.
    const juce::Rectangle<int> pictureBounds { 1040, 190, 330, 86 };
    row.eqCurve = markDisplayOnly (make.add (std::make_unique<FxEqCurveDisplay>(), pictureBounds), "fxEditorEqCurve" + slot);
    row.reverbSpace = markDisplayOnly (make.add (std::make_unique<FxReverbSpaceDisplay>(), pictureBounds),
                                       "fxEditorReverbSpace" + slot);
    row.saturatorCurve = markDisplayOnly (make.add (std::make_unique<FxSaturatorDriveDisplay>(), pictureBounds),
                                          "fxEditorSaturatorCurve" + slot);

    // The sixteen knobs form two rows of eight, 62 px apart and 50 px between rows. For example, k
    // = 10 gives i = 9, which places the knob at x 454, y 234, bound to "fxN_param_10".
    for (int k = 1; k <= 16; ++k)
    {
        const int i = k - 1;
        auto* knob = make.makeKnob ("P" + juce::String (k), { 392 + 62 * (i % 8), 184 + 50 * (i / 8), 52, 56 },
                                    prefix + "_param_" + twoDigits (k), 0.0);
        knob->getProperties().set ("viewID", "fxEditorRow" + slot + "Param" + juce::String (k));
        row.paramKnobs[(size_t) i] = knob;
    }
    // The six delay toggles sit 50 px apart from x 520, on the title line. Index k follows
    // delayButtonTexts.
    for (int k = 0; k < 6; ++k)
    {
        auto* toggle = make.makeButton (delayButtonTexts[k], { 520 + 50 * k, 154, 46, 24 }, {},
                                        buttonStyles::accentToggle, true);
        row.delayButtons[(size_t) k] = markDisplayOnly (toggle, "fxEditorRowDelayButton" + slot + "_" + juce::String (k));
    }
}
