/*
 * Checks the editor's periodic work against a live processor. `setAsHost` changes parameters the
 * way a host would, `tick` runs the status timer, and the probe reads back the widgets. The tests
 * cover the CPU and voice readout, previews that are held while any voice sounds, the tolerance
 * for redrawing previews, the LFO time readout, and that idle ticks cause no repaints.
 */
#include "EditorProbe.h"
#include "../gui/GuiRender.h"

#include <gtest/gtest.h>

#include <cmath>

using rsq::test::EditorOnProcessor;

TEST (StatusTimer, CpuReadoutFollowsTheProcessor)
{
    EditorOnProcessor e;
    auto probe = e.probe();
    probe.tick();
    EXPECT_EQ (probe.cpuLabel()->getText(), "CPU 0.0% / 0 voices");
    e.processor.cpuLoadPercent = 12.34f;
    e.processor.activeVoiceCount = 4;
    probe.tick();
    EXPECT_EQ (probe.cpuLabel()->getText(), "CPU 12.3% / 4 voices");
}

TEST (StatusTimer, PreviewsAndReadoutsWaitWhileAVoiceSounds)
{
    EditorOnProcessor e;
    auto probe = e.probe();
    e.setAsHost ("oscA_wave_index", 4.0f); // Pulse: its width follows the morph
    e.setAsHost ("oscA_morph", 0.0f);
    e.setAsHost ("lfoA_sync", 1.0f);
    e.setAsHost ("lfoA_sync_rate", 4.0f);
    probe.tick();
    auto* wave = probe.oscWaveDisplay (0);
    const auto pulse = wave->getSamples();
    // At morph 0 the pulse has 47 high samples out of 256, so the later change of morph to 1 can
    // be seen as a different sample set.
    ASSERT_EQ (std::count (pulse.begin(), pulse.end(), 1.0f), 47);
    EXPECT_EQ (probe.lfoKnobs()[0]->getValueText(), "1/8");

    // With one voice active, the tick must leave the wave, the LFO caption and the time readout as
    // they were, although morph, crossfade and sync all changed.
    e.processor.activeVoiceCount = 1;
    e.setAsHost ("oscA_morph", 1.0f);
    e.setAsHost ("lfoA_xfade", 0.5f);
    e.setAsHost ("lfoA_sync", 0.0f);
    probe.tick();
    EXPECT_EQ (wave->getSamples(), pulse);
    EXPECT_EQ (probe.lfoDisplay()->getCaption(), "Sine");
    EXPECT_EQ (probe.lfoKnobs()[0]->getValueText(), "1/8");

    // With no voices, the held changes land on the next tick. The shape value becomes 1, the
    // caption shows the 50% crossfade, and the readout switches to Hz because sync is off.
    e.processor.activeVoiceCount = 0;
    probe.tick();
    EXPECT_NE (wave->getSamples(), pulse);
    EXPECT_EQ (wave->getShapeValue(), 1.0f);
    EXPECT_TRUE (probe.lfoDisplay()->getCaption().endsWith (" 50%"));
    EXPECT_TRUE (probe.lfoKnobs()[0]->getValueText().endsWith ("Hz"));
}

TEST (DisplayRefresh, PreviewsFollowBeyondTheirTolerance)
{
    EditorOnProcessor e;
    auto probe = e.probe();
    e.setAsHost ("oscB_wave_index", 1.0f); // Triangle: the morph adds its third harmonic
    e.setAsHost ("oscB_morph", 0.5f);
    probe.refreshDisplays();
    auto* wave = probe.oscWaveDisplay (1);
    const auto before = wave->getSamples();
    // Read back from the display rather than assumed to be 0.5, so the 0.001 step is measured from
    // what is actually shown.
    const float baseMorph = wave->getShapeValue();

    // The morph moves in steps of 0.001, above the preview's tolerance: every step redraws.
    e.setAsHost ("oscB_morph", baseMorph + 0.001f);
    probe.refreshDisplays();
    EXPECT_NE (wave->getSamples(), before);
    EXPECT_FLOAT_EQ (wave->getShapeValue(), baseMorph + 0.001f);
    const auto after = wave->getSamples();
    // A second refresh with nothing changed must leave the samples identical.
    probe.refreshDisplays();
    EXPECT_EQ (wave->getSamples(), after);

    // The filter curve follows the shown tab on a log axis: 8 kHz sits at ln 400 / ln 1000.
    e.setAsHost ("filter_cutoff", 8000.0f);
    e.setAsHost ("filter2_cutoff", 500.0f);
    const float at8k = std::log (400.0f) / std::log (1000.0f);
    // Selecting a tab updates the curve at once, without a refresh.
    e.editor->selectFilterTab (0);
    EXPECT_NEAR (probe.filterCurveDisplay()->getCutoff(), at8k, 1e-4f);
    EXPECT_NEAR (at8k, 0.867f, 0.001f);
    e.editor->selectFilterTab (1);
    // The position is ln(f / 20) / ln 1000, so 500 Hz gives ln 25 / ln 1000.
    EXPECT_NEAR (probe.filterCurveDisplay()->getCutoff(), std::log (25.0f) / std::log (1000.0f), 1e-4f);
    e.setAsHost ("filter2_cutoff", 8000.0f);
    // A change to the shown tab's cutoff appears only after `refreshDisplays`.
    probe.refreshDisplays();
    EXPECT_NEAR (probe.filterCurveDisplay()->getCutoff(), at8k, 1e-4f);
}

TEST (ValueReadouts, TimeKnobReadsTheShownLfo)
{
    EditorOnProcessor e;
    auto probe = e.probe();
    e.setAsHost ("lfoA_sync", 1.0f);
    e.setAsHost ("lfoA_sync_rate", 4.0f);
    e.setAsHost ("lfoB_sync", 0.0f);
    e.setAsHost ("lfoB_rate", 0.25f);
    auto* time = probe.lfoKnobs()[0];

    // Switching LFOs rewrites the readout and tooltip at once, without a tick.
    e.editor->selectLfo (0);
    EXPECT_EQ (time->getValueText(), "1/8");
    EXPECT_EQ (time->getTooltip(), "LFO Sync Time: 1/8");
    e.editor->selectLfo (1);
    EXPECT_EQ (time->getValueText(), "0.25Hz");
    EXPECT_EQ (time->getTooltip(), "LFO Rate: 0.25 Hz");
    // Only the first LFO knob carries a readout; the others, and the first motion knob, stay
    // empty.
    for (size_t k = 1; k < probe.lfoKnobs().size(); ++k)
        EXPECT_TRUE (probe.lfoKnobs()[k]->getValueText().isEmpty()) << k;
    EXPECT_TRUE (probe.motionKnobs()[0]->getValueText().isEmpty());
    EXPECT_TRUE (probe.motionKnobs()[0]->getTooltip().isEmpty());

    // The SYNC toggle has no reaction of its own: the next tick shows the change.
    e.setAsHost ("lfoB_sync", 1.0f);
    probe.tick();
    // Compared with the parameter's own text, so the check holds whatever that text is.
    EXPECT_EQ (time->getValueText(), e.processor.parameters.getParameter ("lfoB_sync_rate")->getCurrentValueAsText());
}

TEST (EditorIdle, TenTicksOnEveryPageRepaintNothing)
{
    EditorOnProcessor e;
    auto probe = e.probe();
    for (int slot = 1; slot <= 3; ++slot)
        e.setAsHost ("fx" + juce::String (slot) + "_type", (float) slot);
    e.setAsHost ("lfoA_sync", 0.0f); // the free-rate readout is the one that used to repaint

    // Counts repaints of the whole editor, including those of its children.
    auto& repaints = rsq::gui::testing::countRepaints (*e.editor);
    for (int page : { 0, 1, 2, 3 })
    {
        e.editor->selectPage (page);
        // The first tick after a page change may repaint. The count is reset only after it, so
        // that settling tick is not counted.
        probe.tick();
        repaints.count = 0;
        for (int i = 0; i < 10; ++i)
            probe.tick();
        // Delivers pending asynchronous repaints before the count is read; otherwise they could
        // land after the check.
        rsq::gui::testing::pumpMessages();
        EXPECT_EQ (repaints.count, 0) << "page " << page;
        EXPECT_EQ (probe.envelopeDisplay()->isVisible(), page == 0) << "page " << page;
    }

    // With voices sounding, only the load readout repaints.
    e.editor->selectPage (0);
    probe.tick();
    // Once voices sound, the load changes on every tick. The editor-wide count must then equal the
    // label's own count, which proves nothing else repainted.
    auto& cpuRepaints = rsq::gui::testing::countRepaints (*probe.cpuLabel());
    repaints.count = 0;
    e.processor.activeVoiceCount = 3;
    for (int i = 0; i < 10; ++i)
    {
        e.processor.cpuLoadPercent = 10.0f + (float) i;
        probe.tick();
    }
    EXPECT_GT (cpuRepaints.count, 0);
    EXPECT_EQ (repaints.count, cpuRepaints.count);
}
