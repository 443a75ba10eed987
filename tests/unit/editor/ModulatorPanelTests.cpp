/*
 * Drives the editor's envelope and LFO panels on a live processor and checks which parameters
 * their shared controls are bound to. Each test builds an EditorOnProcessor and takes a probe that
 * reaches the editor's inner components. It then changes state through the editor's select and
 * step calls, combo popup results or host-style parameter writes, and reads parameter values and
 * control state back. A control counts as attached when its parameterID property is non-empty. The
 * last test passes false to the fixture and expects the quick-route combos to change nothing.
 */
#include "EditorProbe.h"

#include <gtest/gtest.h>

#include <cmath>

using rsq::test::EditorOnProcessor;

namespace
{
// Reads the parameter ID a control is bound to from its parameterID property. A control without
// that property gives an empty string, which the tests take to mean it is not attached.
juce::String boundId (juce::Component* control)
{
    return control->getProperties()["parameterID"].toString();
}

// Looks up a button by its viewID property among the probe's layout entries. An entry with a
// matching ID that is not a juce::Button is skipped. Throwing rather than returning null makes a
// missing button fail the test and name the view ID.
juce::Button& buttonWithView (EditorOnProcessor& e, const juce::String& viewId)
{
    for (const auto& entry : e.probe().layoutEntries())
        if (entry.component->getProperties()["viewID"].toString() == viewId)
            if (auto* button = dynamic_cast<juce::Button*> (entry.component))
                return *button;
    throw std::runtime_error ("no button " + viewId.toStdString());
}
} // namespace

TEST (EnvelopePanel, TabsRetargetTheSixKnobs)
{
    EditorOnProcessor e;
    auto probe = e.probe();
    // The knob list is read once and reused after each tab change, so the checks below show that
    // the same six components are retargeted.
    const auto& knobs = probe.motionKnobs();

    // Tab 2 shows envelope C. The six knobs take Mod captions and envC_ IDs in the order attack,
    // decay, sustain, release, delay, level.
    e.editor->selectMotionTab (2);
    const char* const modCaptions[] = { "Mod Atk", "Mod Dec", "Mod Sus", "Mod Rel", "Mod Dly", "Mod Lvl" };
    const char* const suffixes[] = { "_attack", "_decay", "_sustain", "_release", "_delay", "_level" };
    for (size_t k = 0; k < knobs.size(); ++k)
    {
        EXPECT_EQ (knobs[k]->getCaption(), modCaptions[k]);
        EXPECT_EQ (boundId (knobs[k]), juce::String ("envC") + suffixes[k]);
        EXPECT_TRUE (knobs[k]->isVisible());
    }
    EXPECT_EQ (probe.statusLabel()->getText(), "Deep Ruvona Engine");
    // The display shows envelope C's attack clamped to 0.001..10, the same range jlimit gives
    // here.
    EXPECT_EQ (probe.envelopeDisplay()->getAttack(), juce::jlimit (0.001f, 10.0f, e.valueOf ("envC_attack")));

    // Env B: plain captions, and its Attack moves envelope B only, showing B's value at once.
    e.setAsHost ("envB_attack", 1.25f);
    // Envelope A's attack is saved first, so the later checks can show that the knob edit leaves
    // it alone.
    const float envAAttack = e.valueOf ("envA_attack");
    e.editor->selectMotionTab (1);
    EXPECT_EQ (knobs[0]->getCaption(), "Attack");
    EXPECT_EQ (knobs[5]->getCaption(), "Level");
    // envB_attack was set to 1.25 before the switch, so the knob must pick up B's stored value
    // when the tab changes, not on a later update.
    EXPECT_NEAR (knobs[0]->getValue(), 1.25, 1e-3);
    EXPECT_FLOAT_EQ (probe.envelopeDisplay()->getAttack(), e.valueOf ("envB_attack"));
    // The synchronous notification writes the value through to the parameter before the next line
    // reads it.
    knobs[0]->setValue (2.5, juce::sendNotificationSync);
    EXPECT_NEAR (e.valueOf ("envB_attack"), 2.5f, 1e-3f);
    EXPECT_EQ (e.valueOf ("envA_attack"), envAAttack);
    // C and D were never edited, so their attacks still match; the write went to B alone.
    EXPECT_EQ (e.valueOf ("envC_attack"), e.valueOf ("envD_attack"));
}

TEST (EnvelopePanel, LfoStyleGroupIsNeverShownNorAttached)
{
    EditorOnProcessor e;
    auto probe = e.probe();
    // Every control in the LFO style group must be hidden, have no parameterID and be marked
    // displayOnly. The when text names the step that failed.
    const auto checkGroup = [&] (const char* when)
    {
        for (auto* control : probe.motionLfoStyleGroup())
        {
            EXPECT_FALSE (control->isVisible()) << when;
            EXPECT_TRUE (boundId (control).isEmpty()) << when;
            EXPECT_TRUE ((bool) control->getProperties()["displayOnly"]) << when;
        }
        EXPECT_FALSE (probe.motionLfoDisplay()->isVisible()) << when;
    };
    checkGroup ("opened");
    for (int tab : { 3, 0 })
    {
        e.editor->selectMotionTab (tab);
        checkGroup ("after a tab change");
    }
    // Each page switch is followed by a probe tick, so whatever refresh the tick drives has run
    // before the group is checked.
    for (int page : { 1, 2, 3, 0 })
    {
        e.editor->selectPage (page);
        probe.tick();
        checkGroup ("after a page switch");
    }
    // Unattached: the LFO's sync moving does not move the hidden SYNC toggle.
    auto* sync = dynamic_cast<juce::Button*> (probe.motionLfoStyleGroup()[1]);
    // The host writes the opposite of the toggle's shown state. An attached toggle would be forced
    // to flip.
    const bool shown = sync->getToggleState();
    e.setAsHost ("lfoA_sync", shown ? 0.0f : 1.0f);
    EXPECT_EQ (sync->getToggleState(), shown);
}

TEST (LfoPanel, QuickRouteWiresTheShownLfo)
{
    struct Case
    {
        int lfo;
        int targetId;
        float level, amount;
        bool enabled;
        int target;
        float levelAfter, amountAfter;
        const char* status;
    };
    // clang-format off
    const Case cases[] = {
        { 2, 40, 0.0f,  0.0f, true,  39, 0.5f, 0.2f,  "Quick route: LFO C -> Filter Cutoff" },
        { 0,  1, 0.0f,  0.0f, false,  0, 0.0f, 0.0f,  "Quick route: LFO A -> None" },
        { 1, 21, 0.0f,  0.0f, false,  0, 0.0f, 0.0f,  "Quick route: LFO B -> None" }, // Osc B Random is refused
        { 3, 40, 0.7f, -0.4f, true,  39, 0.7f, -0.4f, "Quick route: LFO D -> Filter Cutoff" },
    };
    // clang-format on
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.status);
        EditorOnProcessor e;
        auto probe = e.probe();
        // LFO index 2 gives lfoC. The quick route is slot index+9 (mod11 for C), and its source
        // value is 14+index (16 for C).
        const auto lfo = juce::String ("lfo") + (char) ('A' + c.lfo);
        const auto route = "mod" + juce::String (c.lfo + 9);
        // Each starting value differs from what a pick leaves: the LFO is off, the route's enabled
        // flag is the opposite of the expected result, and the target is 5. This way every field
        // the pick writes is seen to change.
        e.setAsHost (lfo + "_enabled", 0.0f);
        e.setAsHost (lfo + "_level", c.level);
        e.setAsHost (route + "_amount", c.amount);
        e.setAsHost (route + "_enabled", c.enabled ? 0.0f : 1.0f);
        e.setAsHost (route + "_target", 5.0f);
        e.editor->selectLfo (c.lfo);

        // Popup item IDs are one above the target value: item 40 writes target 39, and the combo
        // reads back target+1. Item 1 writes 0, which the status shows as None.
        probe.lfoQuickTargetCombo()->handlePopupResult (c.targetId);
        EXPECT_EQ (e.valueOf (route + "_enabled"), c.enabled ? 1.0f : 0.0f);
        EXPECT_EQ (e.valueOf (route + "_source"), (float) (14 + c.lfo));
        EXPECT_EQ (e.valueOf (route + "_target"), (float) c.target);
        EXPECT_EQ (e.valueOf (lfo + "_enabled"), c.enabled ? 1.0f : 0.0f);
        // Starting from level 0 and amount 0, a pick sets them to 0.5 and 0.2. The LFO D case
        // shows that a nonzero level and a negative amount are kept.
        EXPECT_NEAR (e.valueOf (lfo + "_level"), c.levelAfter, 1e-6f);
        EXPECT_NEAR (e.valueOf (route + "_amount"), c.amountAfter, 1e-6f);
        EXPECT_EQ (probe.lfoQuickTargetCombo()->getSelectedId(), c.target + 1);
        EXPECT_EQ (probe.statusLabel()->getText(), c.status);
    }
}

TEST (LfoPanel, SelectingAnLfoShowsItsRouteAndRetargetsTheControls)
{
    EditorOnProcessor e;
    auto probe = e.probe();
    // mod10 is LFO B's quick-route slot (9 plus index 1), so target 39 shows as Filter Cutoff when
    // B is selected.
    e.setAsHost ("mod10_target", 39.0f);
    e.setAsHost ("lfoB_level", 0.3f);

    e.editor->selectLfo (1);
    EXPECT_EQ (probe.statusLabel()->getText(), "LFO B");
    EXPECT_EQ (probe.lfoQuickTargetCombo()->getText(), "Filter Cutoff");
    EXPECT_EQ (boundId (probe.lfoKnobs()[0]), "lfoB_sync_rate");
    EXPECT_EQ (boundId (probe.lfoKnobs()[7]), "lfoB_phase_a");
    EXPECT_EQ (boundId (probe.lfoWaveACombo()), "lfoB_wave_a");
    // Knob 1 shows lfoB_level's 0.3 as soon as B is selected.
    EXPECT_NEAR (probe.lfoKnobs()[1]->getValue(), 0.3, 1e-3);
    EXPECT_EQ (probe.lfoWaveACombo()->getTooltip(), "LFO Wave A");

    // The Source combo selects the LFO it names.
    probe.lfoQuickSourceCombo()->handlePopupResult (4);
    // Source item 4 selects LFO D, index 3: items are one above the LFO index.
    EXPECT_EQ (probe.statusLabel()->getText(), "LFO D");
    EXPECT_EQ (boundId (probe.lfoKnobs()[4]), "lfoD_xfade");
    // Index 7 is past the four LFOs, and the shown LFO stays D.
    e.editor->selectLfo (7);
    EXPECT_EQ (probe.statusLabel()->getText(), "LFO D");
    EXPECT_EQ (boundId (probe.lfoKnobs()[4]), "lfoD_xfade");
}

TEST (LfoPanel, WaveStepsWrapAroundTheShapeList)
{
    EditorOnProcessor e;
    auto probe = e.probe();
    e.editor->selectLfo (2);
    struct Case
    {
        int wave, from, direction, to;
    };
    // Shapes run 0..21. Stepping down from 0 gives 21, up from 21 gives 0, and a middle value
    // moves by one.
    const Case cases[] = { { 0, 0, -1, 21 }, { 0, 21, +1, 0 }, { 1, 5, +1, 6 }, { 1, 0, -1, 21 } };
    for (const auto& c : cases)
    {
        const juce::String id = c.wave == 0 ? "lfoC_wave_a" : "lfoC_wave_b";
        e.setAsHost (id, (float) c.from);
        e.editor->stepLfoWave (c.direction, c.wave);
        EXPECT_EQ (e.valueOf (id), (float) c.to) << id << " from " << c.from;
    }
    // The last wave A case left lfoC_wave_a at 0, which the combo shows as item 1. lfoA_wave_a
    // still at 0 shows that only LFO C was stepped.
    EXPECT_EQ (probe.lfoWaveACombo()->getSelectedId(), 1);
    EXPECT_EQ (e.valueOf ("lfoA_wave_a"), 0.0f);

    // The panel's "<" and ">" buttons step the shown LFO's waves.
    e.setAsHost ("lfoC_wave_a", 0.0f);
    e.setAsHost ("lfoC_wave_b", 0.0f);
    // Previous on wave A from 0 wraps to 21. Next on wave B from 0 gives 1.
    buttonWithView (e, "lfoPreviewWavePrevious").onClick();
    buttonWithView (e, "lfoPreviewWaveBNext").onClick();
    EXPECT_EQ (e.valueOf ("lfoC_wave_a"), 21.0f);
    EXPECT_EQ (e.valueOf ("lfoC_wave_b"), 1.0f);
}

TEST (LfoPanel, QuickRouteCombosWaitForTheStartUpWindow)
{
    // Built with false. Picks from both quick-route combos must then leave the route values, the
    // LFO binding and the status as they were.
    EditorOnProcessor e (false);
    auto probe = e.probe();
    const auto status = probe.statusLabel()->getText();
    probe.lfoQuickTargetCombo()->handlePopupResult (40);
    probe.lfoQuickSourceCombo()->handlePopupResult (3);
    EXPECT_EQ (e.valueOf ("mod9_target"), 0.0f);
    EXPECT_EQ (e.valueOf ("mod9_enabled"), 0.0f);
    EXPECT_EQ (boundId (probe.lfoKnobs()[0]), "lfoA_sync_rate");
    EXPECT_EQ (probe.statusLabel()->getText(), status);
}
