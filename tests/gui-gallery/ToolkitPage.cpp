/*
 * Builds one half of the toolkit page: plain JUCE knobs, sliders, buttons, toggles, combo boxes
 * and tab bars, plus rsq::gui panels, each at a fixed position. Every widget is handed to place,
 * which returns it, so ids and component properties can be set after placing. The helpers set
 * values with dontSendNotification, so building the page calls no listeners. Each knob's role is
 * the loop index, which also picks its sample value and caption, and the Random button is kept as
 * the popup anchor.
 */
#include "ToolkitPage.h"

#include "gui/ControlRoles.h"
#include "gui/Panel.h"
#include "processor/ChoiceLists.h"

namespace rsq::gallery
{
namespace
{
// The entry at index n is shown as role n: the loop passes the index to setKnobRole and prints the
// role number and this name under the knob.
struct KnobSample
{
    const char* role;
    double value;
};

// clang-format off
// One knob per role, the strong ones on both sides of their gold switch at 0.42.
const KnobSample knobSamples[] {
    { "primary", 0.72 }, { "amount", 0.55 }, { "standard", 0.9 },
    { "bipolar", 0.5 },  { "macro", 0.3 },   { "master", 0.8 },
};
// clang-format on

std::unique_ptr<juce::Slider> makeKnob (int role, double value)
{
    auto knob = std::make_unique<juce::Slider> (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox);
    // Angles run clockwise from twelve o'clock, so 1.22π to 2.78π sweeps 1.56π, about 281 degrees,
    // with the gap centred at the bottom, and the knob stops at both ends.
    knob->setRotaryParameters (1.22f * juce::MathConstants<float>::pi, 2.78f * juce::MathConstants<float>::pi, true);
    knob->setRange (0.0, 1.0);
    knob->setValue (value, juce::dontSendNotification);
    rsq::gui::setKnobRole (*knob, role);
    return knob;
}

std::unique_ptr<juce::TextButton> makeButton (const juce::String& text, const juce::String& id, bool on)
{
    auto button = std::make_unique<juce::TextButton> (text);
    button->setComponentID (id);
    button->setToggleState (on, juce::dontSendNotification);
    return button;
}

std::unique_ptr<juce::ComboBox> makeCombo (const juce::StringArray& items, int selectedId)
{
    auto box = std::make_unique<juce::ComboBox>();
    // Item ids start at 1, so selectedId is the item's position counted from one: makeCombo of
    // Eco, Normal and Rich with 2 selects Normal.
    box->addItemList (items, 1);
    box->setSelectedId (selectedId, juce::dontSendNotification);
    return box;
}
} // namespace

ToolkitHalf::ToolkitHalf (const juce::String& heading)
{
    placeCaption (heading, { 8, 2, 300, 18 });

    // The count of 6 matches knobSamples, which is read at the same index. The 80 px knobs step by
    // 88 and the 48 px knobs by 56, so role 5 puts them at x 448 and x 288.
    for (int role = 0; role < 6; ++role)
    {
        place (makeKnob (role, knobSamples[role].value), { 8 + role * 88, 22, 80, 80 }, "knob80 " + juce::String (role));
        placeCaption (juce::String (role) + " " + knobSamples[role].role, { 8 + role * 88, 100, 80, 14 },
                      juce::Justification::centred);
        place (makeKnob (role, knobSamples[role].value), { 8 + role * 56, 120, 48, 58 }, "knob48 " + juce::String (role));
    }
    // The last 80 px knob ends at 448 + 80 = 528, so this 16 px knob sits just to its right at
    // 548.
    place (makeKnob (rsq::gui::knobRoles::standard, 0.6), { 548, 54, 16, 16 }, "knob16");

    auto horizontal = std::make_unique<juce::Slider> (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    horizontal->setValue (0.62, juce::dontSendNotification);
    place (std::move (horizontal), { 350, 130, 250, 30 }, "hslider");
    auto vertical = std::make_unique<juce::Slider> (juce::Slider::LinearVertical, juce::Slider::NoTextBox);
    vertical->setValue (0.35, juce::dontSendNotification);
    place (std::move (vertical), { 640, 22, 40, 160 }, "vslider");

    // Buttons: plain off and on, LED pills by id and by property.
    place (makeButton ("Save", "save", false), { 8, 192, 100, 26 }, "plain off");
    // This button is what popupAnchor returns; the pointer stays valid while the half keeps the
    // placed button.
    anchor = &place (makeButton ("Random", "random", true), { 116, 192, 100, 26 }, "plain on");
    place (makeButton ("Osc A", "oscA_enabled", false), { 224, 192, 100, 26 }, "pill off");
    place (makeButton ("Osc B", "oscB_enabled", true), { 332, 192, 100, 26 }, "pill on");
    auto& marked = place (makeButton ("Marked", "marked", true), { 440, 192, 100, 26 }, "pill property");
    marked.getProperties().set ("ruvonaLedPill", true);
    // The id differs from the pill ids only in the case of Enabled, and this button gets no name
    // argument, unlike the others.
    place (makeButton ("Not a pill", "osc_Enabled", true), { 548, 192, 110, 26 });

    auto toggleOff = std::make_unique<juce::ToggleButton> ("Mono");
    place (std::move (toggleOff), { 8, 226, 100, 26 }, "toggle off");
    auto toggleOn = std::make_unique<juce::ToggleButton> ("Legato");
    toggleOn->setToggleState (true, juce::dontSendNotification);
    place (std::move (toggleOn), { 116, 226, 100, 26 }, "toggle on");
    auto togglePill = std::make_unique<juce::ToggleButton> ("Filter");
    togglePill->setComponentID ("filter_enabled");
    togglePill->setToggleState (true, juce::dontSendNotification);
    place (std::move (togglePill), { 224, 226, 100, 26 }, "toggle pill");

    // Combo boxes: plain, with the caption mark, and modulation selectors unassigned and assigned.
    place (makeCombo ({ "Saw", "Square", "Glass", "Noise" }, 1), { 8, 262, 140, 24 }, "combo");
    auto& captioned = place (makeCombo ({ "Eco", "Normal", "Rich" }, 2), { 156, 262, 100, 36 }, "combo caption");
    captioned.getProperties().set ("qelHasCaption", true);
    auto& source = place (makeCombo (rsq::params::modSourceChoices(), 1), { 264, 262, 140, 24 }, "mod unassigned");
    source.getProperties().set ("hierarchicalPopupType", "modSource");
    // Id 40 selects the fortieth entry of modTargetChoices, an assigned target, while the source
    // box above keeps its first entry.
    auto& target = place (makeCombo (rsq::params::modTargetChoices(), 40), { 412, 262, 140, 24 }, "mod assigned");
    target.getProperties().set ("hierarchicalPopupType", "modTarget");
    // Its one item is longer than the 120 px box can show.
    place (makeCombo ({ "A very long item text that must shrink" }, 1), { 560, 262, 120, 24 });

    // Tab bars.
    auto& topTabs = place (std::make_unique<juce::TabbedButtonBar> (juce::TabbedButtonBar::TabsAtTop), { 8, 310, 330, 32 },
                           "tabs");
    // Index -1 appends each tab in order, so setCurrentTabIndex (1) below selects Modulation.
    for (auto* name : { "Main", "Modulation", "FX" })
        topTabs.addTab (name, juce::Colours::transparentBlack, -1);
    topTabs.setCurrentTabIndex (1);
    auto& sideTabs = place (std::make_unique<juce::TabbedButtonBar> (juce::TabbedButtonBar::TabsAtLeft),
                            { 350, 310, 44, 160 }, "side tabs");
    for (auto* name : { "A", "B", "C" })
        sideTabs.addTab (name, juce::Colours::transparentBlack, -1);
    sideTabs.setCurrentTabIndex (0);

    // Panels: short and long titles, narrower than the pill, and untitled.
    place (std::make_unique<rsq::gui::Panel> ("Osc"), { 8, 480, 150, 110 }, "panel short");
    place (std::make_unique<rsq::gui::Panel> ("Modulation Matrix Routing"), { 166, 480, 200, 110 }, "panel long");
    // At 60 px this panel is narrower than its title pill.
    place (std::make_unique<rsq::gui::Panel> ("Narrow"), { 374, 480, 60, 110 }, "panel narrow");
    place (std::make_unique<rsq::gui::Panel> (juce::String()), { 442, 480, 120, 110 }, "panel untitled");
}

} // namespace rsq::gallery
