/*
 * Creates, configures and registers the editor's widgets. Each maker builds one widget and passes
 * it to add, which goes through addToPage: the widget is tagged with the current page, given its
 * design size, added as a visible child, recorded among the editor's layout entries and moved into
 * the editor's owned components, and the raw pointer is returned. Knobs and proxy sliders are
 * always tagged with their parameter ID, while combos, buttons and value labels are tagged only
 * when the ID is non-empty.
 */
#include "editor/WidgetFactory.h"

#include "editor/ControlTagging.h"
#include "editor/FxDecorations.h"
#include "editor/RuvonaSovelQelAudioProcessorEditor.h"
#include "gui/ControlRoles.h"
#include "gui/CycleDisplays.h"
#include "gui/EnvelopeDisplay.h"
#include "gui/LayoutScale.h"
#include "gui/FilterCurveDisplay.h"
#include "gui/Panel.h"
#include "gui/QelButton.h"
#include "gui/QelComboBox.h"
#include "gui/QelKnob.h"

namespace rsq::editor
{
juce::Component* WidgetFactory::addToPage (std::unique_ptr<juce::Component> widget, juce::Rectangle<int> designBounds)
{
    auto* raw = widget.get();
    // The page is stored as the "pageID" property, so page must be set before a page's widgets are
    // made.
    raw->getProperties().set ("pageID", page);
    rsq::gui::setDesignSize (*raw, { designBounds.getWidth(), designBounds.getHeight() });
    // Clicking a widget leaves keyboard focus where it was.
    raw->setMouseClickGrabsKeyboardFocus (false);
    // Z-order -1 places the widget in front of every child added before it.
    editor.addAndMakeVisible (raw, -1);
    editor.layoutEntries.push_back ({ raw, designBounds });
    // Ownership moves last: raw was taken first because widget is empty after the move.
    editor.ownedComponents.push_back (std::move (widget));
    return raw;
}

rsq::gui::Panel* WidgetFactory::makePanel (const juce::String& title, juce::Rectangle<int> bounds)
{
    return add (std::make_unique<rsq::gui::Panel> (title), bounds);
}

TileBackground* WidgetFactory::makeTileBackground (const juce::String& text, juce::Rectangle<int> bounds, bool active)
{
    auto tile = std::make_unique<TileBackground> (text, active);
    // Tiles carry displayOnly set to true; no other maker here sets it.
    tile->getProperties().set ("displayOnly", true);
    return add (std::move (tile), bounds);
}

rsq::gui::QelKnob* WidgetFactory::makeKnob (const juce::String& caption, juce::Rectangle<int> bounds,
                                            const juce::String& parameterId, double defaultValue)
{
    auto* knob = add (std::make_unique<rsq::gui::QelKnob> (caption), bounds);
    // The value is set without notification, so no listener reacts during construction; the same
    // value becomes the reset and double-click target.
    knob->setValue (defaultValue, juce::dontSendNotification);
    knob->setDefaultValue (defaultValue);
    knob->setDoubleClickReturnValue (true, defaultValue);
    // The knob's role is chosen from its parameter ID before the knob is tagged with that ID.
    rsq::gui::setKnobRole (*knob, knobRoleForParameter (parameterId));
    tagControlWithParameter (*knob, parameterId);
    return knob;
}

rsq::gui::QelComboBox* WidgetFactory::makeComboBox (const juce::String& caption, juce::Rectangle<int> bounds,
                                                    const juce::String& parameterId, const juce::StringArray& items)
{
    auto* combo = add (std::make_unique<rsq::gui::QelComboBox> (caption), bounds);
    // Items get IDs from 1 in list order, matching ComboBoxBinding's mapping of plain value plus
    // one; the first item starts selected without notification.
    combo->addItemList (items, 1);
    combo->setSelectedId (1, juce::dontSendNotification);
    if (parameterId.isNotEmpty())
        tagControlWithParameter (*combo, parameterId);
    return combo;
}

rsq::gui::TabButton* WidgetFactory::makeTabButton (const juce::String& text, juce::Rectangle<int> bounds, bool selected)
{
    auto* tab = add (std::make_unique<rsq::gui::TabButton> (text), bounds);
    tab->setSelected (selected);
    // The tab's own text doubles as its viewID property.
    tab->getProperties().set ("viewID", text);
    return tab;
}

rsq::gui::QelButton* WidgetFactory::makeButton (const juce::String& text, juce::Rectangle<int> bounds,
                                                const juce::String& parameterId, int style, bool togglesOnClick)
{
    auto* button = add (std::make_unique<rsq::gui::QelButton> (text, style), bounds);
    // Toggling on click is the caller's choice, independent of style: a toggle style with
    // togglesOnClick false does not toggle.
    button->setClickingTogglesState (togglesOnClick);
    // Accent is set for styles 1 and 3 and danger for 2 and 4; plain (0) sets neither, and both
    // flags are written every time.
    rsq::gui::setAccentButton (*button, style == buttonStyles::accentToggle || style == buttonStyles::accentAction);
    rsq::gui::setDangerButton (*button, style == buttonStyles::dangerToggle || style == buttonStyles::dangerAction);
    if (parameterId.isNotEmpty())
        tagControlWithParameter (*button, parameterId);
    return button;
}

rsq::gui::ValueLabel* WidgetFactory::makeValueLabel (const juce::String& text, juce::Rectangle<int> bounds,
                                                     const juce::String& parameterId)
{
    auto* label = add (std::make_unique<rsq::gui::ValueLabel> (text), bounds);
    if (parameterId.isNotEmpty())
        tagControlWithParameter (*label, parameterId);
    return label;
}

// A bare horizontal slider over 0 to 1 in steps of 0.001, with no text box; its value is set
// quietly before it is registered and tagged.
juce::Slider* WidgetFactory::makeParameterProxySlider (juce::Rectangle<int> bounds, const juce::String& parameterId,
                                                       double value)
{
    auto slider = std::make_unique<juce::Slider>();
    slider->setSliderStyle (juce::Slider::LinearHorizontal);
    slider->setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    slider->setRange (0.0, 1.0, 0.001);
    slider->setValue (value, juce::dontSendNotification);
    auto* raw = add (std::move (slider), bounds);
    tagControlWithParameter (*raw, parameterId);
    return raw;
}

rsq::gui::FilterCurveDisplay* WidgetFactory::makeFilterCurveDisplay (juce::Rectangle<int> bounds)
{
    return add (std::make_unique<rsq::gui::FilterCurveDisplay>(), bounds);
}

rsq::gui::LfoDisplay* WidgetFactory::makeLfoDisplay (juce::Rectangle<int> bounds)
{
    return add (std::make_unique<rsq::gui::LfoDisplay>(), bounds);
}

rsq::gui::EnvelopeDisplay* WidgetFactory::makeEnvelopeDisplay (juce::Rectangle<int> bounds)
{
    return add (std::make_unique<rsq::gui::EnvelopeDisplay>(), bounds);
}

rsq::gui::WaveformDisplay* WidgetFactory::makeWaveformDisplay (juce::Rectangle<int> bounds)
{
    return add (std::make_unique<rsq::gui::WaveformDisplay>(), bounds);
}

std::unique_ptr<juce::Slider> WidgetFactory::makeScrollBarSlider()
{
    return std::make_unique<juce::Slider>();
}
} // namespace rsq::editor
