/*
 * Reads and drives the editor's internal members and methods directly for the unit tests, and
 * builds a headless editor on the real processor. EditorProbe holds only a reference, so
 * EditorOnProcessor hands out a fresh probe per call that must not outlive its editor. Most
 * accessors return pointers or references into the editor, so tests can both inspect widgets and
 * change state such as the current FX slot or the page index. The call-through methods run the
 * same editor steps that clicks, menus and dialogs run, with no real UI events.
 */
#pragma once

// Test access to the editor's widgets and state, and a headless editor on the real processor.

#include "editor/RuvonaSovelQelAudioProcessorEditor.h"
#include "gui/CycleDisplays.h"
#include "gui/EnvelopeDisplay.h"
#include "gui/FilterCurveDisplay.h"
#include "gui/QelButton.h"
#include "gui/QelComboBox.h"
#include "gui/QelKnob.h"
#include "processor/RuvonaSovelQelAudioProcessor.h"

#include <memory>
#include <stdexcept>

namespace rsq::editor
{
struct EditorProbe
{
    // A reference only: the probe owns nothing and is valid only while this editor lives.
    RuvonaSovelQelAudioProcessorEditor& editor;

    const std::vector<LayoutEntry>& layoutEntries() const { return editor.layoutEntries; }
    const std::vector<rsq::gui::TabButton*>& pageTabs() const { return editor.pageTabs; }
    rsq::gui::QelButton* fxKillButton() const { return editor.fxKillButton; }
    rsq::gui::ValueLabel* statusLabel() const { return editor.statusLabel; }
    juce::MidiKeyboardComponent* keyboard() const { return editor.performanceKeyboard; }
    int selectedPageIndex() const { return editor.selectedPageIndex; }
    void setSelectedPageIndex (int index) { editor.selectedPageIndex = index; }
    bool startupSuppressed() const { return editor.startupSuppressed; }
    void endStartupWindow() { editor.startupSuppressed = false; }
    // Runs one timer callback by hand, so a test controls when the status and the displays
    // refresh.
    void tick() { editor.timerCallback(); }
    void setCurrentFxSlot (int slot) { editor.currentFxSlot = slot; }
    // Slots here count from 1, so slot 1 reads index 0.
    int fxEffectPresetIndex (int slot) const { return editor.fxEffectPresetIndex[(size_t) (slot - 1)]; }
    // Delay, reverb, saturator, distortion: the index last applied from each effect preset table.
    std::array<int, 4> lastFxPresetIndexes() const
    {
        return { editor.lastDelayPresetIndex, editor.lastReverbPresetIndex, editor.lastSaturatorPresetIndex,
                 editor.lastDistortionPresetIndex };
    }
    // Rows here count from 0.
    FxSlotRowWidgets& fxRow (int index) { return editor.fxEditorRows[(size_t) index]; }
    // Selects the page whose tab reads the text, as the tab's click would.
    void showPage (const juce::String& tabText)
    {
        // Null tabs are skipped. If several tabs share the text, each one is selected in turn and
        // the last match wins.
        for (size_t i = 0; i < editor.pageTabs.size(); ++i)
            if (editor.pageTabs[i] != nullptr && editor.pageTabs[i]->getButtonText() == tabText)
                editor.selectPage ((int) i);
    }

    // Envelope and LFO panels, previews and readouts
    const std::array<rsq::gui::QelKnob*, 6>& motionKnobs() const { return editor.motionKnobs; }
    const std::array<rsq::gui::QelKnob*, 8>& lfoKnobs() const { return editor.lfoKnobs; }
    // A new vector of the six widgets that the page tests treat as never shown.
    std::vector<juce::Component*> motionLfoStyleGroup() const
    {
        return { editor.motionWaveCombo,  editor.motionSyncButton,      editor.motionDotButton,
                 editor.motionTripButton, editor.motionRetriggerButton, editor.motionBipolarButton };
    }
    rsq::gui::QelComboBox* lfoQuickSourceCombo() const { return editor.lfoQuickSourceCombo; }
    rsq::gui::QelComboBox* lfoQuickTargetCombo() const { return editor.lfoQuickTargetCombo; }
    rsq::gui::QelComboBox* lfoWaveACombo() const { return editor.lfoWaveACombo; }
    rsq::gui::EnvelopeDisplay* envelopeDisplay() const { return editor.envelopeDisplay; }
    rsq::gui::LfoDisplay* lfoDisplay() const { return editor.lfoDisplay; }
    rsq::gui::LfoDisplay* motionLfoDisplay() const { return editor.motionLfoDisplay; }
    rsq::gui::FilterCurveDisplay* filterCurveDisplay() const { return editor.filterCurveDisplay; }
    // Oscillators count from 0 here.
    rsq::gui::WaveformDisplay* oscWaveDisplay (int oscillator) const { return editor.oscWaveDisplays[(size_t) oscillator]; }
    rsq::gui::ValueLabel* cpuLabel() const { return editor.cpuLabel; }
    void refreshDisplays() { editor.refreshDisplays(); }
    void refreshValueReadouts() { editor.refreshValueReadouts(); }

    // Preset selection and the browser
    rsq::gui::QelComboBox* bankCombo() const { return editor.bankCombo; }
    rsq::gui::QelComboBox* categoryCombo() const { return editor.categoryCombo; }
    rsq::gui::QelComboBox* presetCombo() const { return editor.presetCombo; }
    rsq::gui::QelComboBox* browserBankCombo() const { return editor.browserBankCombo; }
    rsq::gui::QelComboBox* browserCategoryCombo() const { return editor.browserCategoryCombo; }
    rsq::gui::QelComboBox* browserSortCombo() const { return editor.browserSortCombo; }
    rsq::gui::QelComboBox* browserOrderCombo() const { return editor.browserOrderCombo; }
    const std::vector<rsq::gui::QelButton*>& browserCategoryButtons() const { return editor.browserCategoryButtons; }
    const std::array<BrowserRowWidgets, 12>& browserRows() const { return editor.browserRows; }
    juce::Slider* browserScrollSlider() const { return editor.browserScrollSlider; }
    const std::array<rsq::gui::ValueLabel*, 11>& presetOverviewLabels() const { return editor.presetOverviewLabels; }
    rsq::gui::QelButton* previousPresetButton() const { return editor.previousPresetButton; }
    rsq::gui::QelButton* nextPresetButton() const { return editor.nextPresetButton; }
    rsq::gui::QelButton* undoButton() const { return editor.undoButton; }
    rsq::gui::QelButton* redoButton() const { return editor.redoButton; }
    std::array<rsq::gui::QelButton*, 3> presetActionButtons() const
    {
        return { editor.deleteButton, editor.browserDeleteButton, editor.browserRenameButton };
    }
    const PresetSelectionKey& currentPresetKey() const { return editor.currentPresetKey; }
    const juce::String& selectedExpansionBankName() const { return editor.selectedExpansionBankName; }
    int browserFirstVisibleRow() const { return editor.browserFirstVisibleRow; }
    int selectedBankId() const { return editor.selectedBankId(); }
    juce::String currentCategoryFilter() const { return editor.currentCategoryFilter(); }
    void selectPage (int index) { editor.selectPage (index); }
    void refreshPresetSelectors() { editor.refreshPresetSelectors(); }
    void loadPreset (int bankKind, int index) { editor.loadPreset (bankKind, index); }
    void loadExpansionPreset (int bank, int index) { editor.loadExpansionPreset (bank, index); }
    void selectBrowserCategory (const juce::String& name) { editor.selectBrowserCategory (name); }
    // The confirmed steps of the preset dialogs; overwriteId 2 replaces an existing file.
    void storeUserPreset (const juce::String& name, int overwriteId) { editor.storeUserPresetFromDialog (name, overwriteId); }
    void deleteSelectedPreset() { editor.deleteSelectedPreset(); }
    void undo() { editor.undoEdit(); }
    void redo() { editor.redoEdit(); }

    // Expansion banks: the menus' contents and what their choices and dialogs run.
    juce::PopupMenu bankMenu() { return editor.makeBankMenu(); }
    juce::PopupMenu expansionBankListMenu() { return editor.makeExpansionBankListMenu(); }
    void onBankMenuResult (int itemId) { editor.onBankMenuResult (itemId); }
    bool importBankFile (const juce::File& file) { return editor.importBankFile (file); }
    void onBankFileChosen (const juce::File& chosen) { editor.onBankFileChosen (chosen); }
    void onBankFileChosen (const juce::FileChooser& chooser) { editor.onBankFileChosen (chooser); }
    void renameExpansionBank (int bank, const juce::String& newName) { editor.renameExpansionBank (bank, newName); }
    void deleteConfirmedExpansionBank (const juce::String& displayName) { editor.deleteConfirmedExpansionBank (displayName); }
    void deleteExpansionBank (int bank) { editor.deleteExpansionBank (bank); }

    // The const methods below still return writable references, because the editor is held by
    // reference, so tests can set this FX state directly.
    std::array<FxSlotRowWidgets, 6>& fxRows() const { return editor.fxEditorRows; }
    const std::vector<rsq::gui::QelButton*>& fxSlotButtons() const { return editor.fxSlotButtons; }
    const std::array<rsq::gui::QelComboBox*, 6>& fxTypeCombos() const { return editor.fxTypeCombos; }
    juce::Slider* fxListScrollSlider() const { return editor.fxListScrollSlider; }
    int& fxListFirstVisibleRow() const { return editor.fxListFirstVisibleRow; }
    int& currentFxSlot() const { return editor.currentFxSlot; }
    std::array<int, 6>& fxEffectPresetIndex() const { return editor.fxEffectPresetIndex; }
    void updateFxEditorList() { editor.updateFxEditorList(); }
    juce::Rectangle<float> fxDragGhostBounds() const { return editor.fxDragGhostBounds(); }
    // The editor's own timer that ends the click block after a slot drag.
    const juce::Timer& fxSlotClickBlockTimer() const { return editor.fxSlotClickBlockTimer; }
    int currentFxAlgorithmIndex (int fxType, int itemCount) const { return editor.currentFxAlgorithmIndex (fxType, itemCount); }

    // Returns the first layout entry, in layout order, whose "pageID" equals the page, or nullptr
    // if none does.
    juce::Component* firstOnPage (const juce::String& page) const
    {
        for (const auto& entry : editor.layoutEntries)
            if (entry.component->getProperties()["pageID"].toString() == page)
                return entry.component;
        return nullptr;
    }
};
} // namespace rsq::editor

namespace rsq::test
{
// The real processor and its editor, headless; the start-up window is closed unless asked not to.
struct EditorOnProcessor
{
    // The editor is created in the constructor body, after the processor member is built. It is a
    // member declared after the processor, so it is destroyed first.
    explicit EditorOnProcessor (bool closeStartupWindow = true)
    {
        editor.reset (static_cast<RuvonaSovelQelAudioProcessorEditor*> (processor.createEditor()));
        // Most tests need writes to reach the processor, so the startup window that drops them is
        // closed at once.
        if (closeStartupWindow)
            probe().endStartupWindow();
    }

    // Returned by value and bound to the current editor, so each call is cheap.
    rsq::editor::EditorProbe probe() { return { *editor }; }

    // Sets a parameter the way a host or a preset load does: no gesture, on the message thread.
    void setAsHost (const juce::String& id, float plainValue)
    {
        auto* parameter = processor.parameters.getParameter (id);
        // An unknown id throws, so a mistyped id fails the test instead of writing nothing.
        if (parameter == nullptr)
            throw std::runtime_error ("no parameter " + id.toStdString());
        // The plain value is converted to the parameter's 0..1 range first. No begin or end
        // gesture is sent, the way a host automation or a preset load writes.
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
    }

    float valueOf (const juce::String& id) { return processor.parameters.getRawParameterValue (id)->load(); }

    // Declared before the editor it creates, so it outlives that editor.
    RuvonaSovelQelAudioProcessor processor;
    std::unique_ptr<RuvonaSovelQelAudioProcessorEditor> editor;
};
} // namespace rsq::test
