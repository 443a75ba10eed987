/*
 * Tests the editor's scaled layout, page switching, FX kill switch, idle repainting and open/close
 * lifecycle, all on a headless editor over the real processor from EditorOnProcessor. Layout
 * entries pair each child with its design bounds. Widget bounds are the design bounds scaled by
 * the editor's width over 1440 and its height over 768, and 1440 by 768 maps them onto themselves.
 * Pages are chosen with selectPage, and visibility follows each widget's "pageID" property. The
 * probe's tick runs the editor's timer callback by hand, so the status refresh can be observed
 * step by step.
 */
#include "EditorProbe.h"

#include "gui/QelButton.h"
#include "gui/QelKnob.h"
#include "tests/support/MessagePump.h"
#include "tests/unit/gui/GuiRender.h"

#include <gtest/gtest.h>

#include <algorithm>

using rsq::test::EditorOnProcessor;

namespace
{
// The first layout entry is the OSC A panel, whose design bounds the first layout test asserts.
juce::Rectangle<int> oscAPanel (EditorOnProcessor& e)
{
    return e.probe().layoutEntries().front().component->getBounds();
}

// Counts move and resize notifications from every child it has been added to.
struct ChildMoves : juce::ComponentListener
{
    void componentMovedOrResized (juce::Component&, bool, bool) override { ++count; }
    int count = 0;
};
} // namespace

TEST (EditorLayout, WidgetsScaleWithTheEditorEachValueRoundedOnItsOwn)
{
    EditorOnProcessor e;
    ASSERT_EQ (e.probe().layoutEntries().front().designBounds, juce::Rectangle<int> (8, 116, 680, 158));

    // The FX list's first layout, at the end of the construction, moves its scroll bar by code.
    for (const auto& entry : e.probe().layoutEntries())
        if (entry.component != e.probe().fxListScrollSlider())
            EXPECT_EQ (entry.component->getBounds(), entry.designBounds);

    // Scales are width/1440 and height/768, and each edge is rounded by itself. At 1080 by 576
    // both scales are 0.75: 8 becomes 6, 116 becomes 87, 680 becomes 510 and 158 becomes 118.5,
    // then 118. At 2160 by 1152 both are 1.5, giving 12, 174, 1020 and 237.
    struct Case
    {
        int width, height;
        juce::Rectangle<int> oscA;
    };
    // clang-format off
    const Case cases[] = {
        { 1080,  576, {  6,  87,  510, 118 } }, // 118.5 rounds to the even 118
        { 2160,  576, { 12,  87, 1020, 118 } }, // stretched 1.5 across, 0.75 down
        { 2160, 1152, { 12, 174, 1020, 237 } },
        { 1440,  768, {  8, 116,  680, 158 } },
    };
    // clang-format on
    for (const auto& c : cases)
    {
        e.editor->setSize (c.width, c.height);
        EXPECT_EQ (oscAPanel (e), c.oscA) << c.width << "x" << c.height;
    }
}

TEST (EditorLayout, AResizeToTheCurrentSizeTouchesNoChild)
{
    EditorOnProcessor e;
    // The editor is first moved off its starting size, so the later calls compare against a size
    // already laid out.
    e.editor->setSize (1080, 576);
    ChildMoves moves;
    for (auto* child : e.editor->getChildren())
        child->addComponentListener (&moves);

    // A relayout and a resize to the same 1080 by 576 must leave every child where it is. A single
    // extra pixel of width moves at least one child.
    e.editor->applyScaledLayout();
    e.editor->setSize (1080, 576);
    EXPECT_EQ (moves.count, 0);

    e.editor->setSize (1081, 576);
    EXPECT_GT (moves.count, 0);
    // The listener is a local that dies before the editor's children, so it is detached before the
    // test ends.
    for (auto* child : e.editor->getChildren())
        child->removeComponentListener (&moves);
}

TEST (EditorLayout, KeyboardKeysShareItsWidthAmongFortyThreeWhiteKeys)
{
    EditorOnProcessor e;
    auto* keyboard = e.probe().keyboard();
    ASSERT_NE (keyboard, nullptr);
    // At the starting size the keyboard is 1048 wide and shares that width among 43 white keys,
    // over notes 24 to 96. At 1.5 scale it becomes 1572 wide, which is 1048 times 1.5.
    EXPECT_EQ (keyboard->getWidth(), 1048);
    EXPECT_NEAR (keyboard->getKeyWidth(), 1048.0f / 43.0f, 1.0e-4f);
    EXPECT_EQ (keyboard->getLowestVisibleKey(), 24);
    EXPECT_EQ (keyboard->getRangeStart(), 24);
    EXPECT_EQ (keyboard->getRangeEnd(), 96);

    e.editor->setSize (2160, 1152);
    EXPECT_NEAR (keyboard->getKeyWidth(), 1572.0f / 43.0f, 1.0e-4f);
}

TEST (EditorPages, EachTabShowsItsPageAndTheGlobalWidgets)
{
    EditorOnProcessor e;
    auto probe = e.probe();
    ASSERT_EQ (probe.pageTabs().size(), 4u);
    EXPECT_EQ (probe.selectedPageIndex(), 0);
    EXPECT_TRUE (probe.pageTabs()[0]->isSelected());

    struct Case
    {
        int index;
        const char* shownPage;
        const char* status;
    };
    // clang-format off
    const Case cases[] = {
        { 1, "FX",      "View: FX" },
        { 2, "MOD",     "View: MOD" },
        { 3, "BROWSER", "View: BROWSER" },
        { 0, "MAIN",    "View: MAIN" },
        { 3, "BROWSER", "View: BROWSER" },
        { 7, "MAIN",    "Deep Ruvona Engine" }, // out of range: MAIN, no tab selected, only the rebind speaks
        { -1, "MAIN",   "Deep Ruvona Engine" },
    };
    // clang-format on
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.index);
        e.editor->selectPage (c.index);
        // Exactly the tab at the chosen index is selected; an index out of range selects none.
        for (int tab = 0; tab < 4; ++tab)
            EXPECT_EQ (probe.pageTabs()[(size_t) tab]->isSelected(), tab == c.index);
        for (const auto& entry : probe.layoutEntries())
        {
            const auto page = entry.component->getProperties()["pageID"].toString();
            // Filter 2's group shares Filter 1's places and waits for its tab.
            const bool behindFilterTab = entry.component->getProperties()["parameterID"].toString().startsWith ("filter2_");
            // The FX editor rows and their scroll bar show as the typed slots ask.
            if (entry.component->getProperties()["viewID"].toString().startsWith ("fxEditor"))
                continue;
            // The envelope panel's LFO view and LFO-style group are never shown.
            const auto group = probe.motionLfoStyleGroup();
            const bool neverShown = entry.component == probe.motionLfoDisplay()
                                    || std::find (group.begin(), group.end(), entry.component) != group.end();
            // The browser shows a category button per category of the bank, and its scroll bar only
            // for a list longer than its rows.
            const auto& properties = entry.component->getProperties();
            // Spare browser widgets are skipped. This is the preset scroll bar, plus any category
            // button that has no text. The cast relies on every component tagged as a browser
            // category being a Button.
            const bool browserSpare = properties["viewID"] == "browserPresetScroll"
                                      || (properties["presetStoreAction"] == "browserCategory"
                                          && dynamic_cast<juce::Button*> (entry.component)->getButtonText().isEmpty());
            if (browserSpare)
                continue;
            // A widget is visible only when it sits on the GLOBAL page or on the page shown, is
            // not in Filter 2's group, and is not one of the widgets that are never shown.
            EXPECT_EQ (entry.component->isVisible(), (page == "GLOBAL" || page == c.shownPage) && ! behindFilterTab && ! neverShown)
                << page;
        }
        EXPECT_EQ (probe.statusLabel()->getText(), c.status);
        EXPECT_EQ (e.editor->isFxPageSelected(), juce::String (c.shownPage) == "FX");
        EXPECT_EQ (e.editor->isModPageSelected(), juce::String (c.shownPage) == "MOD");
        EXPECT_EQ (e.editor->isBrowserPageSelected(), juce::String (c.shownPage) == "BROWSER");
    }
}

TEST (EditorPages, AWidgetWithAnUnknownPageIsHidden)
{
    EditorOnProcessor e;
    auto* widget = e.probe().firstOnPage ("MAIN");
    ASSERT_NE (widget, nullptr);
    widget->getProperties().set ("pageID", "SOMEWHERE");
    // A page id that matches neither GLOBAL nor any page's name leaves the widget hidden.
    e.editor->updatePageVisibility();
    EXPECT_FALSE (widget->isVisible());
}

TEST (EditorFxKill, TheSwitchShowsAndReportsTheRackState)
{
    EditorOnProcessor e;
    auto* button = e.probe().fxKillButton();
    ASSERT_NE (button, nullptr);
    EXPECT_EQ (button->getButtonText(), "FX ALL KILL");
    // 0.84 times 255 is 214.2, stored as 214, which reads back as about 0.8392.
    EXPECT_NEAR (button->getAlpha(), 0.84f, 0.003f); // stored as a byte
    EXPECT_EQ (button->getVariant(), 0);
    EXPECT_TRUE (button->getClickingTogglesState());

    // The click reaction, as a user's click runs it.
    button->setToggleState (true, juce::dontSendNotification);
    button->onClick();
    EXPECT_TRUE (e.processor.isFxRackKilled());
    EXPECT_EQ (button->getButtonText(), "FX KILLED");
    EXPECT_FLOAT_EQ (button->getAlpha(), 1.0f);
    EXPECT_EQ (button->getVariant(), 4);
    EXPECT_EQ (e.probe().statusLabel()->getText(), "FX Rack: All Kill - DSP bypassed");

    // Turning the kill off through the editor resets the processor flag, the toggle, the text, the
    // alpha, the variant and the status line together.
    e.editor->toggleFxRackKill (false);
    EXPECT_FALSE (e.processor.isFxRackKilled());
    EXPECT_FALSE (button->getToggleState());
    EXPECT_EQ (button->getButtonText(), "FX ALL KILL");
    EXPECT_NEAR (button->getAlpha(), 0.84f, 0.003f); // stored as a byte
    EXPECT_EQ (button->getVariant(), 0);
    EXPECT_EQ (e.probe().statusLabel()->getText(), "FX Rack: Active");
}

TEST (EditorFxKill, TheFlagOutlivesTheEditorAndTheTimerFollowsIt)
{
    RuvonaSovelQelAudioProcessor processor;
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
        // The kill flag is set through an editor that is then destroyed. The reopened editor reads
        // the flag from the processor when it is built.
        static_cast<RuvonaSovelQelAudioProcessorEditor&> (*editor).toggleFxRackKill (true);
    }
    std::unique_ptr<RuvonaSovelQelAudioProcessorEditor> reopened (
        static_cast<RuvonaSovelQelAudioProcessorEditor*> (processor.createEditor()));
    rsq::editor::EditorProbe probe { *reopened };
    EXPECT_EQ (probe.fxKillButton()->getButtonText(), "FX KILLED");

    // The flag is changed on the processor directly, and one timer tick brings the button text
    // back in line with it.
    processor.fxRackKilled = false;
    probe.tick();
    EXPECT_EQ (probe.fxKillButton()->getButtonText(), "FX ALL KILL");
}

TEST (EditorIdle, StatusTicksWithNothingChangedRepaintNothing)
{
    EditorOnProcessor e;
    auto probe = e.probe();
    // The first tick takes up any change pending since construction. Repaints arrive through the
    // message loop, so messages are pumped before counting.
    probe.tick();
    auto& repaints = rsq::gui::testing::countRepaints (*e.editor);
    for (int i = 0; i < 5; ++i)
        probe.tick();
    rsq::gui::testing::pumpMessages();
    EXPECT_EQ (repaints.count, 0);

    // A new CPU load changes the readout, and the next tick repaints it.
    e.processor.cpuLoadPercent = 12.0f;
    probe.tick();
    EXPECT_GT (repaints.count, 0);
}

TEST (EditorLifecycle, OpeningAndClosingMarksTheEditorOpen)
{
    RuvonaSovelQelAudioProcessor processor;
    // Two rounds show that the open flag is set on every creation and cleared on every
    // destruction, not only the first. Each new editor starts inside its startup window, on page
    // 0.
    for (int round = 0; round < 2; ++round)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
        EXPECT_TRUE (processor.editorOpen.load());
        rsq::editor::EditorProbe probe { static_cast<RuvonaSovelQelAudioProcessorEditor&> (*editor) };
        EXPECT_TRUE (probe.startupSuppressed());
        EXPECT_EQ (probe.selectedPageIndex(), 0);
        EXPECT_TRUE (editor->isResizable());
        auto* limits = editor->getConstrainer();
        ASSERT_NE (limits, nullptr);
        // The size limits are 0.75 and 1.5 times the 1440 by 768 design size.
        EXPECT_EQ (limits->getMinimumWidth(), 1080);
        EXPECT_EQ (limits->getMinimumHeight(), 576);
        EXPECT_EQ (limits->getMaximumWidth(), 2160);
        EXPECT_EQ (limits->getMaximumHeight(), 1152);
        editor.reset();
        EXPECT_FALSE (processor.editorOpen.load());
    }
}

TEST (EditorLifecycle, TheStartupWindowEndsOnItsOwnAfterAQuarterSecond)
{
    using namespace std::chrono_literals;
    RuvonaSovelQelAudioProcessor processor;
    const auto opened = std::chrono::steady_clock::now();
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    rsq::editor::EditorProbe probe { static_cast<RuvonaSovelQelAudioProcessorEditor&> (*editor) };

    // The window ends without any call from the test. It takes a quarter second, checked here with
    // 10 ms of slack, and 5 s is only the wait limit.
    EXPECT_TRUE (rsq::test::pumpMessagesUntil ([&] { return ! probe.startupSuppressed(); }, 5s));
    EXPECT_GE (std::chrono::steady_clock::now() - opened, 240ms);

    // An editor closed inside its window: the loop runs on past where the window would have ended.
    editor.reset (processor.createEditor());
    editor.reset();
    rsq::test::pumpMessages (300ms);
}
