// The reactions of the editor's own controls, installed once after the widgets are built. A
// handler is installed only where its widget exists.

#include "editor/RuvonaSovelQelAudioProcessorEditor.h"
#include "gui/QelButton.h"
#include "gui/QelComboBox.h"
#include "gui/QelKnob.h"

// Each assignment replaces whatever handler the widget held before, so running this again rebinds
// rather than stacks handlers. Every lambda captures the editor by pointer.
void RuvonaSovelQelAudioProcessorEditor::installControlBehaviours()
{
    installPresetBehaviours();
    installFxRackBehaviours();
    if (aboutButton != nullptr)
        aboutButton->onClick = [this] { showAboutBox(); };
    if (bankMenuButton != nullptr)
        bankMenuButton->onClick = [this] { showBankMenu(); };
    if (fxKillButton != nullptr)
        fxKillButton->onClick = [this] { toggleFxRackKill (fxKillButton->getToggleState()); };
    if (fxListScrollSlider != nullptr)
        fxListScrollSlider->onValueChange = [this] { scrollFxListFromSlider(); };
    // A row knob moved by the user, the host or a preset: the row's picture follows.
    for (auto& row : fxEditorRows)
        for (auto* knob : row.paramKnobs)
            if (knob != nullptr)
                knob->onValueChange = [this] { refreshFxDisplays(); };
    if (filterTypePreviousButton != nullptr)
        filterTypePreviousButton->onClick = [this] { stepFilterType (-1); };
    if (filterTypeNextButton != nullptr)
        filterTypeNextButton->onClick = [this] { stepFilterType (+1); };

    // Each tab captures its own index by value. For example, the second tab calls selectPage (1).
    // The same pattern serves the filter, envelope and LFO tabs below.
    for (size_t i = 0; i < pageTabs.size(); ++i)
        if (pageTabs[i] != nullptr)
            pageTabs[i]->onClick = [this, i] { selectPage ((int) i); };
    for (size_t i = 0; i < filterTabs.size(); ++i)
        if (filterTabs[i] != nullptr)
            filterTabs[i]->onClick = [this, i] { selectFilterTab ((int) i); };
    for (size_t i = 0; i < envelopeTabs.size(); ++i)
        if (envelopeTabs[i] != nullptr)
            envelopeTabs[i]->onClick = [this, i] { selectMotionTab ((int) i); };
    for (size_t i = 0; i < lfoTabs.size(); ++i)
        if (lfoTabs[i] != nullptr)
            lfoTabs[i]->onClick = [this, i] { selectLfo ((int) i); };

    // A table pairs each LFO wave arrow with its step direction and with the wave it moves, 0 for
    // A and 1 for B, so one loop wires all four arrows. Each entry is copied into its lambda, so
    // the local table may go out of scope.
    struct LfoWaveStep
    {
        rsq::gui::QelButton* button;
        int direction, wave;
    };
    const LfoWaveStep lfoWaveSteps[] = { { lfoWaveAPreviousButton, -1, 0 }, { lfoWaveANextButton, +1, 0 },
                                         { lfoWaveBPreviousButton, -1, 1 }, { lfoWaveBNextButton, +1, 1 } };
    for (const auto& step : lfoWaveSteps)
        if (step.button != nullptr)
            step.button->onClick = [this, step] { stepLfoWave (step.direction, step.wave); };
    if (lfoQuickSourceCombo != nullptr)
        lfoQuickSourceCombo->onChange = [this]
        {
            // Changes made while startupSuppressed is set are ignored. Combo ids 1 to 4 map to LFO
            // indices 0 to 3. For example, id 3 selects LFO 2, and id 0 (no selection) would give
            // -1, which the clamp turns into 0.
            if (! startupSuppressed)
                selectLfo (juce::jlimit (0, 3, lfoQuickSourceCombo->getSelectedId() - 1));
        };
    if (lfoQuickTargetCombo != nullptr)
        lfoQuickTargetCombo->onChange = [this]
        {
            if (! startupSuppressed)
                applyLfoQuickRoute();
        };

    // The bindings are updated before the attachments are rebuilt, so the rebuild sees the new
    // bindings.
    if (motionSyncButton != nullptr)
        motionSyncButton->onClick = [this]
        {
            updateMotionBindings();
            refreshParameterAttachments();
        };
    // The ids follow the order of oscEnableButtons. Each id is copied into its lambda as a
    // juce::String because this array lives only on the stack.
    const char* const enableIds[] = { "oscA_enabled", "oscB_enabled", "oscC_enabled" };
    for (size_t i = 0; i < oscEnableButtons.size(); ++i)
        if (auto* toggle = oscEnableButtons[i])
            toggle->onClick = [this, toggle, id = juce::String (enableIds[i])] { toggleOscillatorEnabled (*toggle, id); };
    // Exactly three oscillators get wave arrows. A missing arrow is skipped without affecting its
    // partner.
    for (int i = 0; i < 3; ++i)
    {
        if (auto* previous = oscWavePreviousButtons[(size_t) i])
            previous->onClick = [this, i] { stepOscillatorWave (i, -1); };
        if (auto* next = oscWaveNextButtons[(size_t) i])
            next->onClick = [this, i] { stepOscillatorWave (i, +1); };
    }
}
