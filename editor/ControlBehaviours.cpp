// The reactions of the editor's own controls, installed once after the widgets are built. A
// handler is installed only where its widget exists.

#include "editor/RuvonaSovelQelAudioProcessorEditor.h"
#include "gui/QelButton.h"

void RuvonaSovelQelAudioProcessorEditor::installControlBehaviours()
{
    if (fxKillButton != nullptr)
        fxKillButton->onClick = [this] { toggleFxRackKill (fxKillButton->getToggleState()); };
    if (filterTypePreviousButton != nullptr)
        filterTypePreviousButton->onClick = [this] { stepFilterType (-1); };
    if (filterTypeNextButton != nullptr)
        filterTypeNextButton->onClick = [this] { stepFilterType (+1); };

    for (size_t i = 0; i < pageTabs.size(); ++i)
        if (pageTabs[i] != nullptr)
            pageTabs[i]->onClick = [this, i] { selectPage ((int) i); };
    for (size_t i = 0; i < filterTabs.size(); ++i)
        if (filterTabs[i] != nullptr)
            filterTabs[i]->onClick = [this, i] { selectFilterTab ((int) i); };

    const char* const enableIds[] = { "oscA_enabled", "oscB_enabled", "oscC_enabled" };
    for (size_t i = 0; i < oscEnableButtons.size(); ++i)
        if (auto* toggle = oscEnableButtons[i])
            toggle->onClick = [this, toggle, id = juce::String (enableIds[i])] { toggleOscillatorEnabled (*toggle, id); };
    for (int i = 0; i < 3; ++i)
    {
        if (auto* previous = oscWavePreviousButtons[(size_t) i])
            previous->onClick = [this, i] { stepOscillatorWave (i, -1); };
        if (auto* next = oscWaveNextButtons[(size_t) i])
            next->onClick = [this, i] { stepOscillatorWave (i, +1); };
    }
}
