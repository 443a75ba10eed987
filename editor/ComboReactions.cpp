// The combo boxes that do more than set one parameter: they derive several parameters from one
// choice, normalise their own selection, or drive editor state. The reactions that write
// parameters answer only the user's own choice in the popup: the attached combos also move on
// preset loads, undo and redo, slot swaps and automation, and must then write nothing, or the
// same preset would sound different with the editor open.

#include "editor/RuvonaSovelQelAudioProcessorEditor.h"
#include "gui/QelComboBox.h"

namespace
{
bool isUsersChoice (juce::ComboBox& box)
{
    auto* qel = dynamic_cast<rsq::gui::QelComboBox*> (&box);
    return qel != nullptr && qel->isApplyingPopupChoice();
}

juce::String lfoPrefix (int lfoIndex)
{
    return juce::String ("lfo") + (char) ('A' + juce::jlimit (0, 3, lfoIndex));
}
} // namespace

void RuvonaSovelQelAudioProcessorEditor::comboBoxChanged (juce::ComboBox* box)
{
    if (box == nullptr || oscWaveSelectorGuard || startupSuppressed)
        return;
    const int id = box->getSelectedId();
    const int index = id <= 1 ? 0 : id - 1;
    const bool usersChoice = isUsersChoice (*box);

    if (box == browserSortCombo || box == browserOrderCombo)
    {
        // Both combos are read whichever of them changed.
        static const int sortKeyOfItem[] = { 1, 1, 0, 2, 3, 4 }; // item ids 1..5: name, type, character, BPM, rating
        const int sortId = browserSortCombo != nullptr ? browserSortCombo->getSelectedId() : 0;
        browserSortKey = sortId >= 1 && sortId <= 5 ? sortKeyOfItem[sortId] : 1;
        browserSortAscending = browserOrderCombo == nullptr || browserOrderCombo->getSelectedId() != 2;
        browserFirstVisibleRow = 0;
        refreshBrowserList();
        return;
    }

    for (int i = 0; i < 3; ++i)
    {
        if (box == oscOctaveCombos[(size_t) i])
            return chooseOscillatorOctave (i, id);
        if (box == oscWaveCategoryCombos[(size_t) i])
            return chooseOscillatorWaveCategory (i, index, usersChoice);
        if (box == oscWaveCombos[(size_t) i])
            return chooseOscillatorWave (i, index, usersChoice);
    }

    if (box == motionWaveCombo)
        return refreshDisplays();
    if (box == lfoWaveACombo || box == lfoWaveBCombo)
    {
        setParameterFromUi (lfoPrefix (selectedLfoIndex) + (box == lfoWaveACombo ? "_wave_a" : "_wave_b"), (float) index);
        return refreshDisplays();
    }

    for (int k = 0; k < (int) fxTypeCombos.size(); ++k)
    {
        if (box != fxTypeCombos[(size_t) k])
            continue;
        // A type that changes with a preset, an undo, a slot swap or automation keeps the slot's
        // stored values; only the user's choice switches the slot to the type's defaults.
        if (usersChoice)
            chooseFxType (k + 1, index);
        return;
    }
}
