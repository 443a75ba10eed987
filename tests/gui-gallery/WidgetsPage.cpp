/*
 * Builds one half of the widgets page from the toolkit's own QelButton, TabButton, QelComboBox,
 * QelKnob, ValueLabel and Panel, each wrapped in Counted so its paints are counted. Widgets go
 * through place at fixed positions, and their state is set afterwards through the returned
 * reference, always without notifications. The mod-target and filter-type boxes are kept for their
 * accessors. setShownValuesAgain walks the placed widgets and repeats each setter with its current
 * value, so any repaint it causes shows up in the counters.
 */
#include "WidgetsPage.h"

#include "gui/ControlRoles.h"
#include "gui/Panel.h"
#include "processor/ChoiceLists.h"

namespace rsq::gallery
{
namespace
{
using rsq::gui::QelButton;
using rsq::gui::QelComboBox;
using rsq::gui::QelKnob;
using rsq::gui::TabButton;
using rsq::gui::ValueLabel;

// The filter-type selectors leave out these models (positions 10 and 22 to 37).
juce::String hiddenFilterIds()
{
    // Items are added from id 1, so position p has id p + 1: position 10 is id 11 and positions 22
    // to 37 are ids 23 to 38, giving "11,23,24,...,38", seventeen ids.
    juce::StringArray ids { "11" };
    for (int id = 23; id <= 38; ++id)
        ids.add (juce::String (id));
    return ids.joinIntoString (",");
}
} // namespace

WidgetsHalf::WidgetsHalf (const juce::String& heading)
{
    placeCaption (heading, { 8, 2, 300, 18 });

    // Filled buttons of every variant, off and on; variant 5 paints like 0.
    for (int variant = 0; variant <= 5; ++variant)
    {
        const auto label = "Variant " + juce::String (variant);
        // Six variants at a step of 104 put variant 5 at x 528; the off row is at y 24 and the on
        // row at y 58.
        place (std::make_unique<Counted<QelButton>> (label, variant), { 8 + variant * 104, 24, 96, 28 },
               "button off " + juce::String (variant));
        auto& on = place (std::make_unique<Counted<QelButton>> (label, variant), { 8 + variant * 104, 58, 96, 28 },
                          "button on " + juce::String (variant));
        on.setToggleState (true, juce::dontSendNotification);
    }

    // LED pills: by id, off and on; by the mark.
    auto& pillOff = place (std::make_unique<Counted<QelButton>> ("Osc A", 0), { 8, 96, 110, 26 }, "pill off");
    // The id is set after placing, and the LED pill look comes from this id, not from the variant.
    pillOff.setComponentID ("oscA_enabled");
    auto& pillOn = place (std::make_unique<Counted<QelButton>> ("Filter 2", 1), { 126, 96, 110, 26 }, "pill on");
    pillOn.setComponentID ("filter2_enabled");
    pillOn.setToggleState (true, juce::dontSendNotification);
    auto& marked = place (std::make_unique<Counted<QelButton>> ("FX Slot 3", 2), { 244, 96, 110, 26 }, "pill mark");
    marked.getProperties().set ("ruvonaLedPill", true);
    marked.setToggleState (true, juce::dontSendNotification);

    // Page tabs (filled) and flat tiles, selected and not.
    const char* pages[] { "Main", "Mod", "FX", "Browser" };
    for (int i = 0; i < 4; ++i)
    {
        auto& tab = place (std::make_unique<Counted<TabButton>> (pages[i]), { 8 + i * 86, 132, 80, 28 }, "page tab " + juce::String (i));
        // Only the first page tab, Main, is selected; among the tiles below only the second,
        // Filter 2, is.
        tab.setSelected (i == 0);
    }
    const char* tiles[] { "Filter 1", "Filter 2", "Env A", "LFO B" };
    for (int i = 0; i < 4; ++i)
    {
        auto& tile = place (std::make_unique<Counted<TabButton>> (tiles[i]), { 8 + i * 104, 168, 100, 26 }, "tile " + juce::String (i));
        tile.getProperties().set ("flatMotionTile", true);
        tile.setSelected (i == 1);
    }

    // Combo boxes: captioned (with the CPU selector's larger fonts), plain, modulation selectors, filter type.
    auto& quality = place (std::make_unique<Counted<QelComboBox>> ("CPU Quality"), { 8, 204, 120, 40 }, "combo caption");
    // Ids start at 1, so selectedId 2 is the second CPU quality choice.
    quality.addItemList (rsq::params::cpuQualityChoices(), 1);
    quality.setSelectedId (2, juce::dontSendNotification);
    // Both font size deltas are component properties read by the combo box, not constructor
    // arguments.
    quality.getProperties().set ("qelFontSizeDelta", 2);
    quality.getProperties().set ("qelCaptionFontSizeDelta", 2);
    auto& small = place (std::make_unique<Counted<QelComboBox>> ("Wave"), { 136, 204, 100, 34 }, "combo small caption");
    small.addItemList ({ "Saw", "Square", "Glass", "Noise" }, 1);
    small.setSelectedId (3, juce::dontSendNotification);
    auto& plain = place (std::make_unique<Counted<QelComboBox>>(), { 244, 214, 120, 24 }, "combo plain");
    plain.addItemList (rsq::params::reverbTypeChoices(), 1);
    plain.setSelectedId (2, juce::dontSendNotification);

    auto& source = place (std::make_unique<Counted<QelComboBox>>(), { 8, 254, 150, 24 }, "mod source");
    source.addItemList (rsq::params::modSourceChoices(), 1);
    source.setSelectedId (1, juce::dontSendNotification);
    source.getProperties().set ("hierarchicalPopupType", "modSource");
    target = &place (std::make_unique<Counted<QelComboBox>>(), { 166, 254, 150, 24 }, "mod target");
    target->addItemList (rsq::params::modTargetChoices(), 1);
    // With ids from 1, id 41 is the forty-first entry of modTargetChoices.
    target->setSelectedId (41, juce::dontSendNotification);
    target->getProperties().set ("hierarchicalPopupType", "modTarget");
    filter = &place (std::make_unique<Counted<QelComboBox>> ("Filter Type"), { 324, 244, 160, 34 }, "filter type");
    filter->addItemList (rsq::params::filterModelChoices(), 1);
    filter->setSelectedId (6, juce::dontSendNotification);
    filter->getProperties().set ("groupFilterPopupByQuality", true);
    // The ids are one comma-separated string from hiddenFilterIds; the selected id 6 is not among
    // them.
    filter->getProperties().set ("hiddenPopupItemIds", hiddenFilterIds());

    // Knobs at the editor's sizes; value texts and captions.
    struct KnobSample
    {
        const char* caption;
        const char* id;
        int width, height;
        double value;
        const char* valueText;
    };
    // clang-format off
    const KnobSample knobs[] {
        { "Cutoff",    "filter_cutoff",      60, 80, 0.64,  "2.4 kHz" },
        { "Resonance", "filter_resonance",   52, 66, 0.35,  "" },
        { "Detune",    "oscA_semi",          52, 66, 0.5,   "+0 st" },
        { "Attack",    "envB_attack",        48, 58, 0.127, "" },
        { "Macro 1",   "global_macro_1",     48, 58, 0.8,   "80 %" },
        { "Master",    "global_master_gain", 48, 58, 0.8,   "-1.9 dB" },
        { "A long knob caption", "fx1_mix",  40, 50, 0.3,   "30 %" },
    };
    // clang-format on
    int x = 8;
    // Each knob starts 10 px after the previous one ends, so x runs 8, 78, 140, 202, 260, 318,
    // 376, and the last knob, 40 px wide, ends at 416.
    for (const auto& k : knobs)
    {
        auto& knob = place (std::make_unique<Counted<QelKnob>> (k.caption), { x, 290, k.width, k.height }, juce::String ("knob ") + k.id);
        knob.setComponentID (k.id);
        knob.setValue (k.value, juce::dontSendNotification);
        // Every knob gets the same default of 0.5, whatever its value; Resonance and Attack get an
        // empty value text.
        knob.setDefaultValue (0.5);
        knob.setValueText (k.valueText);
        x += k.width + 10;
    }

    // Read-outs.
    place (std::make_unique<Counted<ValueLabel>> ("120.0 BPM"), { 8, 384, 110, 22 }, "label plain");
    auto& lit = place (std::make_unique<Counted<ValueLabel>> ("Voices 12 / 64"), { 126, 384, 130, 22 }, "label lit");
    lit.setHighlighted (true);

    // A panel behind nothing: a repaint of its parent must only blit its buffered image.
    place (std::make_unique<Counted<rsq::gui::Panel>> ("Buffered panel"), { 8, 420, 300, 120 }, "panel");
}

void WidgetsHalf::setShownValuesAgain()
{
    // widgets holds the Counted wrappers; each dynamic_cast finds the toolkit type inside them.
    for (auto* widget : widgets)
    {
        // The else keeps a widget that is a TabButton out of the QelButton branch, so a tab only
        // gets setSelected again.
        if (auto* tab = dynamic_cast<TabButton*> (widget))
            tab->setSelected (tab->isSelected());
        else if (auto* button = dynamic_cast<QelButton*> (widget))
        {
            button->setVariant (button->getVariant());
            button->setToggleState (button->getToggleState(), juce::dontSendNotification);
            button->setButtonText (button->getButtonText());
        }
        // The later checks are separate ifs, so a widget of several of these types gets every
        // matching group of setters.
        if (auto* knob = dynamic_cast<QelKnob*> (widget))
        {
            knob->setCaption (knob->getCaption());
            knob->setValueText (knob->getValueText());
            // dontSendNotification keeps listeners quiet, so only the widget's own repaint
            // decisions can change its paint count.
            knob->setValue (knob->getValue(), juce::dontSendNotification);
            knob->setDefaultValue (knob->getDefaultValue());
        }
        if (auto* box = dynamic_cast<QelComboBox*> (widget))
            box->setSelectedId (box->getSelectedId(), juce::dontSendNotification);
        if (auto* label = dynamic_cast<ValueLabel*> (widget))
            label->setText (label->getText(), juce::dontSendNotification);
    }
}

} // namespace rsq::gallery
