/*
 * Tests the editor's main page through the widgets it registers in the probe's layout list.
 * Helpers find a widget by its parameterID or viewID property, read its design rectangle, and cast
 * it to a combo box. The tests check where widgets sit and which page they belong to. They also
 * check wave, octave and filter-type stepping, filter tabs, the dimming of oscillators that are
 * off, and how wave category and wave index pull on each other. They change state as a host would
 * with setAsHost, read it back with valueOf, and can compare combo ids, which are the value plus
 * 1.
 */
#include "EditorProbe.h"

#include "editor/FilterModelSteps.h"
#include "gui/QelComboBox.h"

#include <gtest/gtest.h>

using rsq::test::EditorOnProcessor;

namespace
{
// The registered widget whose parameterID or viewID is the key (the first when several share it).
juce::Component* findWidget (EditorOnProcessor& e, const juce::String& key)
{
    // Entries are searched in registration order, so the first registered match wins.
    for (const auto& entry : e.probe().layoutEntries())
    {
        const auto& properties = entry.component->getProperties();
        if (properties["parameterID"].toString() == key || properties["viewID"].toString() == key)
            return entry.component;
    }
    return nullptr;
}

juce::Rectangle<int> designBoundsOf (EditorOnProcessor& e, juce::Component* widget)
{
    for (const auto& entry : e.probe().layoutEntries())
        if (entry.component == widget)
            return entry.designBounds;
    // An unregistered widget gives an empty rectangle, which matches none of the expected bounds.
    return {};
}

rsq::gui::QelComboBox& combo (EditorOnProcessor& e, const juce::String& key)
{
    // The result is null both when no widget has the key and when the widget is not a combo, and
    // either case throws.
    auto* box = dynamic_cast<rsq::gui::QelComboBox*> (findWidget (e, key));
    if (box == nullptr)
        throw std::runtime_error ("no combo " + key.toStdString());
    return *box;
}
} // namespace

TEST (MainPage, HeaderAndSectionsSitAtTheirDesignRectangles)
{
    EditorOnProcessor e;
    struct Case
    {
        const char* key;
        const char* page;
        juce::Rectangle<int> bounds;
    };
    // clang-format off
    const Case cases[] = {
        { "preset_bank",         "GLOBAL", {  284,  15,   92, 34 } },
        { "preset_category",     "GLOBAL", {  382,  15,  154, 34 } },
        { "global_master_gain",  "GLOBAL", { 1288,   4,   52, 66 } },
        { "cpu_quality",         "GLOBAL", { 1344,  46,   78, 28 } },
        { "MAIN",                "GLOBAL", {   12,  78,  112, 26 } },
        { "BROWSER",             "GLOBAL", {  372,  78,  132, 26 } },
        { "oscA_enabled",        "MAIN",   {   74, 130,   42, 22 } },
        { "oscB_wave_index",     "MAIN",   {  246, 286,  112, 42 } },
        { "oscC_octave_select",  "MAIN",   {  418, 448,   58, 42 } },
        { "oscC_balance",        "MAIN",   {  628, 494,   48, 58 } },
        { "Filter 2",            "MAIN",   {  858, 122,   74, 24 } },
        { "filter_type",         "MAIN",   {  762, 148,  136, 38 } },
        { "filter2_cutoff",      "MAIN",   {  710, 188,   72, 72 } },
        { "filter_routing",      "MAIN",   {  962, 148,   92, 38 } },
        { "Env D",               "MAIN",   {  950, 280,   52, 22 } },
        { "envA_sustain",        "MAIN",   { 1176, 298,   64, 70 } },
        { "LFO D",               "MAIN",   {  956, 456,   66, 24 } },
        { "lfoA_phase_a",        "MAIN",   { 1382, 520,   46, 54 } },
        { "lfoPreviewTarget",    "MAIN",   { 1168, 578,  254, 32 } },
        { "performanceKeyboard", "MAIN",   {   20, 686, 1048, 44 } },
    };
    // clang-format on
    for (const auto& c : cases)
    {
        auto* widget = findWidget (e, c.key);
        ASSERT_NE (widget, nullptr) << c.key;
        EXPECT_EQ (designBoundsOf (e, widget), c.bounds) << c.key;
        // Header items carry "GLOBAL" as their page; the rest belong to "MAIN".
        EXPECT_EQ (widget->getProperties()["pageID"].toString(), c.page) << c.key;
    }

    // The bank selector is synced by hand; the status line, made last, starts empty of results.
    EXPECT_TRUE ((bool) findWidget (e, "preset_bank")->getProperties()["manualParameterSync"]);
    // The status label is the last one registered.
    auto& entries = e.probe().layoutEntries();
    EXPECT_EQ (entries.back().component, e.probe().statusLabel());
    EXPECT_EQ (entries.back().designBounds, juce::Rectangle<int> (1088, 740, 172, 20));
}

// Stepping moves the wave of oscillator index 1, shown as "OSC 2". Wave 17 wraps forward to 0 and
// wave 0 wraps back to 17, and the category is re-derived from the new wave each time, for example
// 11 to 12 moves from category 0 to 2.
TEST (MainPage, WaveStepsWrapAndTheCategoryFollows)
{
    EditorOnProcessor e;
    const float oscAWave = e.valueOf ("oscA_wave_index");
    struct Case
    {
        int from, direction, to, category;
        const char* status;
    };
    // clang-format off
    const Case cases[] = {
        { 17, +1,  0, 0, "OSC 2 Wave: Sine" },
        {  0, -1, 17, 2, "OSC 2 Wave: Noise Texture" },
        { 11, +1, 12, 2, "OSC 2 Wave: Glass" },
        {  6, -1,  5, 0, "OSC 2 Wave: Noise" },
    };
    // clang-format on
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.from);
        e.setAsHost ("oscB_wave_index", (float) c.from);
        e.editor->stepOscillatorWave (1, c.direction);
        EXPECT_EQ (e.valueOf ("oscB_wave_index"), (float) c.to);
        EXPECT_EQ (e.valueOf ("oscB_wave_category"), (float) c.category);
        // Combo ids are the value plus 1.
        EXPECT_EQ (combo (e, "oscB_wave_index").getSelectedId(), c.to + 1);
        EXPECT_EQ (combo (e, "oscB_wave_category").getSelectedId(), c.category + 1);
        EXPECT_EQ (e.probe().statusLabel()->getText(), c.status);
    }
    // Only the stepped oscillator changes.
    EXPECT_EQ (e.valueOf ("oscA_wave_index"), oscAWave);
}

// The semitones are shown as the nearest octave, with halves rounded to even: 6 is 0.5 and shows
// 0, 18 is 1.5 and shows +2, 30 is 2.5 and shows +2, and 7 rounds up to +1.
TEST (MainPage, OctaveSelectorShowsTheNearestOctaveTiesToEven)
{
    EditorOnProcessor e;
    auto& octave = combo (e, "oscA_octave_select");
    const std::pair<int, const char*> cases[] = { { 0, "0 Oct" },   { 12, "+1 Oct" }, { 6, "0 Oct" },   { 7, "+1 Oct" },
                                                  { 18, "+2 Oct" }, { 30, "+2 Oct" }, { -24, "-2 Oct" }, { 36, "+3 Oct" }, { -36, "-3 Oct" } };
    for (const auto& [semi, text] : cases)
    {
        e.setAsHost ("oscA_semi", (float) semi);
        ASSERT_EQ (e.valueOf ("oscA_semi"), (float) semi);
        e.editor->updateOctaveSelector (0);
        EXPECT_EQ (octave.getText(), text) << semi;
    }

    // A choice replaces the whole transposition with the octave's semitones.
    e.setAsHost ("oscA_semi", 7.0f);
    // Item 6 sets -24 and drops the 7 semitones, leaving nothing of the old transposition.
    octave.handlePopupResult (6);
    EXPECT_EQ (e.valueOf ("oscA_semi"), -24.0f);
    EXPECT_EQ (octave.getText(), "-2 Oct");
}

TEST (MainPage, FilterStepsSkipHiddenModelsOnTheShownTabOnly)
{
    // The hidden ids are values plus 1, so the stepper skips the values 10 and 22 to 37.
    EXPECT_EQ (rsq::editor::filterTypeHiddenItemIds(), "11,23,24,25,26,27,28,29,30,31,32,33,34,35,36,37,38");

    EditorOnProcessor e;
    struct Case
    {
        int tab, from, direction, to;
    };
    // For example, 9 +1 lands on 11 past the hidden 10, 21 +1 jumps to 38, and on tab 1 the value
    // 55 +1 wraps to 0.
    const Case cases[] = { { 0, 9, +1, 11 },  { 0, 21, +1, 38 }, { 0, 25, +1, 38 }, { 0, 25, -1, 21 },
                           { 1, 55, +1, 0 },  { 1, 0, -1, 55 },  { 1, 9, +1, 11 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.tab << ": " << c.from << " " << c.direction);
        const juce::String shown = c.tab == 0 ? "filter_type" : "filter2_type";
        const juce::String other = c.tab == 0 ? "filter2_type" : "filter_type";
        // The tab is chosen first, because stepFilterType acts on the shown tab's type.
        e.editor->selectFilterTab (c.tab);
        e.setAsHost (shown, (float) c.from);
        e.setAsHost (other, 3.0f);
        e.editor->stepFilterType (c.direction);
        EXPECT_EQ (e.valueOf (shown), (float) c.to);
        // The other tab's type, held at 3, must not move.
        EXPECT_EQ (e.valueOf (other), 3.0f);
        EXPECT_EQ (combo (e, shown).getSelectedId(), c.to + 1);
        EXPECT_TRUE (e.probe().statusLabel()->getText().startsWith (c.tab == 0 ? "Filter Type: " : "Filter 2 Type: "));
    }
}

TEST (MainPage, FilterTabsShowOneGroupAtTheSamePlaces)
{
    EditorOnProcessor e;
    auto* cutoff1 = findWidget (e, "filter_cutoff");
    auto* cutoff2 = findWidget (e, "filter2_cutoff");
    auto* routing = findWidget (e, "filter_routing");
    EXPECT_TRUE (cutoff1->isVisible());
    EXPECT_FALSE (cutoff2->isVisible());

    e.editor->selectFilterTab (1);
    EXPECT_FALSE (cutoff1->isVisible());
    EXPECT_TRUE (cutoff2->isVisible());
    // Both tabs' cutoff knobs share one rectangle, and only one of them is visible.
    EXPECT_EQ (cutoff1->getBounds(), cutoff2->getBounds());
    EXPECT_EQ (e.probe().statusLabel()->getText(), "Filter 2");

    e.editor->selectPage (1);
    EXPECT_FALSE (cutoff2->isVisible() || routing->isVisible() || findWidget (e, "Filter 1")->isVisible());
    // Coming back to the page restores the tab that was chosen, not tab 0.
    e.editor->selectPage (0);
    EXPECT_TRUE (cutoff2->isVisible());
    EXPECT_FALSE (cutoff1->isVisible());
}

TEST (MainPage, SwitchedOffOscillatorIsDimmedButItsOnToggle)
{
    EditorOnProcessor e;
    e.setAsHost ("oscA_enabled", 1.0f);
    e.setAsHost ("oscB_enabled", 0.0f);
    e.editor->updateOscillatorEnabledLook();
    auto* onB = findWidget (e, "oscB_enabled");
    // Widgets of an oscillator that is off are drawn at about 0.38 alpha; its own on toggle and
    // the other oscillator stay at 1.
    EXPECT_NEAR (findWidget (e, "oscB_level")->getAlpha(), 0.38f, 0.005f);
    EXPECT_NEAR (findWidget (e, "oscB_octave_select")->getAlpha(), 0.38f, 0.005f);
    EXPECT_EQ (onB->getAlpha(), 1.0f);
    EXPECT_EQ (findWidget (e, "oscA_level")->getAlpha(), 1.0f);

    auto& toggle = dynamic_cast<juce::Button&> (*onB);
    toggle.setToggleState (true, juce::sendNotificationSync); // the attachment writes the switch
    // The call refreshes the dimming after the switch is written.
    e.editor->toggleOscillatorEnabled (toggle, "oscB_enabled");
    EXPECT_EQ (e.valueOf ("oscB_enabled"), 1.0f);
    EXPECT_EQ (findWidget (e, "oscB_level")->getAlpha(), 1.0f);
}

TEST (MainPage, OnlyTheUsersCategoryChoiceResetsTheWave)
{
    EditorOnProcessor e;
    auto& category = combo (e, "oscA_wave_category");

    // Popup item 2 is category value 1, and the wave jumps to 6, a wave of that category.
    category.handlePopupResult (2); // "Modern Club OSC"
    EXPECT_EQ (e.valueOf ("oscA_wave_category"), 1.0f);
    EXPECT_EQ (e.valueOf ("oscA_wave_index"), 6.0f);
    EXPECT_EQ (combo (e, "oscA_wave_index").getSelectedId(), 7);

    combo (e, "oscA_wave_index").handlePopupResult (14); // a wave of another category pulls it along
    // Wave 13 belongs to category 2, so the category follows it.
    EXPECT_EQ (e.valueOf ("oscA_wave_index"), 13.0f);
    EXPECT_EQ (e.valueOf ("oscA_wave_category"), 2.0f);

    // A host moving the category leaves the wave alone.
    e.setAsHost ("oscA_wave_index", 3.0f);
    e.setAsHost ("oscA_wave_category", 2.0f);
    EXPECT_EQ (e.valueOf ("oscA_wave_index"), 3.0f);
    EXPECT_EQ (category.getSelectedId(), 3);

    // A preset load restores both as stored, whatever order they arrive in.
    e.setAsHost ("oscA_wave_index", 14.0f);
    e.setAsHost ("oscA_wave_category", 2.0f);
    // The state is saved with wave 14 and category 2, then scrambled, then restored; both values
    // must come back.
    juce::MemoryBlock stored;
    e.processor.getStateInformation (stored);
    e.setAsHost ("oscA_wave_index", 1.0f);
    e.setAsHost ("oscA_wave_category", 0.0f);
    e.processor.setStateInformation (stored.getData(), (int) stored.getSize());
    EXPECT_EQ (e.valueOf ("oscA_wave_index"), 14.0f);
    EXPECT_EQ (e.valueOf ("oscA_wave_category"), 2.0f);

    // Undo of a host-style change brings back the wave without the category reaction rewriting it.
    e.processor.undoManager.beginNewTransaction();
    e.setAsHost ("oscA_wave_category", 1.0f);
    EXPECT_EQ (e.valueOf ("oscA_wave_index"), 14.0f);
}

TEST (MainPage, ClickingTheKeyboardPlaysANoteInTheProcessor)
{
    // The keyboard finds the key under the mouse by a hit test that needs a window on a screen.
    if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
        GTEST_SKIP() << "needs an X server (xvfb-run)";
    EditorOnProcessor e;
    e.editor->addToDesktop (0);
    e.editor->setVisible (true);
    auto* keyboard = e.probe().keyboard();
    ASSERT_NE (keyboard, nullptr);
    auto& state = e.processor.getKeyboardState();
    // Half a key width in and 4 px above the bottom lands on the lowest white key, which is note
    // 24 on channel 1.
    const juce::Point<float> lowestWhiteKey (keyboard->getKeyWidth() * 0.5f, (float) keyboard->getHeight() - 4.0f);

    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto now = juce::Time::getCurrentTime();
    const juce::MouseEvent press (source, lowestWhiteKey, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 1.0f,
                                  0.0f, 0.0f, 0.0f, 0.0f, keyboard, keyboard, now, lowestWhiteKey, now, 1, false);
    // mouseDown must turn the note on in the processor's keyboard state, and mouseUp must turn it
    // off again.
    keyboard->mouseDown (press);
    EXPECT_TRUE (state.isNoteOn (1, 24));
    keyboard->mouseUp (press);
    EXPECT_FALSE (state.isNoteOn (1, 24));
    // The editor is taken off the desktop before the fixture is destroyed.
    e.editor->removeFromDesktop();
}
