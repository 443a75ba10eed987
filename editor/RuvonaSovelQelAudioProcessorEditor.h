#pragma once

// The synthesizer's one editor window, shared by the stand-alone program and the plug-in. Its
// methods live in several source files, one per concern: lifecycle, layout and pages, parameter
// writes, painting, and the sections each page builds.

#include "editor/EditorTypes.h"
#include "gui/ParameterBinder.h"
#include "gui/RuvonaQelLookAndFeel.h"
#include "platform/XEventPump.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_utils/juce_audio_utils.h>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <vector>

class RuvonaSovelQelAudioProcessor;

namespace rsq::gui
{
class TabButton;
class FilterCurveDisplay;
class EnvelopeDisplay;
class LfoDisplay;
class WaveformDisplay;
} // namespace rsq::gui

namespace rsq::presets
{
struct PresetRecord;
}

namespace rsq::editor
{
class WidgetFactory;
struct EditorProbe;
} // namespace rsq::editor

class RuvonaSovelQelAudioProcessorEditor final : public juce::AudioProcessorEditor,
                                                 public juce::FileDragAndDropTarget,
                                                 public juce::ComboBox::Listener,
                                                 private juce::Timer
{
public:
    explicit RuvonaSovelQelAudioProcessorEditor (RuvonaSovelQelAudioProcessor& processorToEdit);
    ~RuvonaSovelQelAudioProcessorEditor() override;

    // juce::Component
    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;
    // Presses on the FX slot buttons arrive here too: the editor listens to those buttons.
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;

    // juce::FileDragAndDropTarget
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    // juce::ComboBox::Listener
    void comboBoxChanged (juce::ComboBox* combo) override;

    // Layout and pages
    void applyScaledLayout();
    // A 1440 x 768 design rectangle at the editor's current size.
    juce::Rectangle<int> scaledFromDesign (juce::Rectangle<int> designBounds) const;
    void updateKeyboardKeyWidth();
    bool isFxPageSelected() const;
    bool isModPageSelected() const;
    bool isBrowserPageSelected() const;
    void updatePageVisibility();
    void selectPage (int index);
    void updateFxKillButton();
    void toggleFxRackKill (bool killed);

    // Parameter writes: one user gesture, or a bare value change while a picture is dragged.
    void setParameterFromUi (const juce::String& parameterId, float plainValue);
    void setParameterFromDisplay (const juce::String& parameterId, float plainValue);
    void refreshParameterAttachments();
    // The current plain value of a parameter, or the fallback when no parameter has that id.
    float parameterValueOr (const juce::String& parameterId, float fallback) const;
    // The same value rounded to the nearest integer (halves to even), or the fallback.
    int roundedParameterValueOr (const juce::String& parameterId, int fallback) const;

    // Oscillator sections
    void toggleOscillatorEnabled (juce::Button& toggle, const juce::String& parameterId);
    void updateOscillatorEnabledLook();
    void syncOscillatorWaveSelectors (int oscillatorIndex);
    void stepOscillatorWave (int oscillatorIndex, int direction);
    void updateOctaveSelector (int oscillatorIndex);
    // Wave categories hold six waves each: 0..5, 6..11, 12..17.
    static int waveCategoryOf (int waveIndex);
    static int firstWaveOfCategory (int category);

    // FX page pictures: pushing slot values in, and what a drag on a picture writes. The prefix
    // names the slot ("fx1".."fx6"); positions and drives are 0..1.
    void refreshFxDisplays();
    void setEqBandFromDisplay (const juce::String& slotPrefix, int band, float x, float y);
    void setReverbPointFromDisplay (const juce::String& slotPrefix, int handle, float x, float y);
    void setSaturatorBandDriveFromDisplay (const juce::String& slotPrefix, int band, float drive);

    // Filter section
    void selectFilterTab (int tabIndex);
    void updateFilterSectionVisibility();
    void stepFilterType (int direction);

    // Effect presets of the FX page, applied to currentFxSlot; an index outside 0..19 takes the
    // nearest end of the table.
    void applyDelayFxPreset (int index);
    void applyReverbFxPreset (int index);
    void applySaturatorFxPreset (int index);
    void applyDistortionFxPreset (int index);
    // After a preset load: gives each typed slot without own values those of its effect group.
    void syncFxSlotParamsFromEffects();

    // The FX rack: the selected slot, swapping two slots' settings, and what a row's algorithm,
    // effect preset and delay timing controls write. Slots are 1..6; -1 is no slot.
    void selectFxSlot (int slot);
    void swapFxSlots (int a, int b);
    int fxSlotIndexAt (juce::Point<int> editorPosition) const;
    int fxSlotIndexOfComponent (const juce::Component* component) const;
    void setFxAlgorithm (int slot);
    void applyFxPresetForSelectedSlot (int slot);
    // toggleIndex: 0..2 left sync, dotted, triplet; 3..5 the same on the right.
    void setDelaySyncMode (int slot, int toggleIndex);

    // Envelope and LFO panels: one set of controls re-targeted to the chosen envelope or LFO.
    void selectMotionTab (int tabIndex);
    void selectLfo (int lfoIndex);
    void updateLfoTabButtons();
    // wave: 0 wave A, 1 wave B; a negative direction steps back.
    void stepLfoWave (int direction, int wave);
    void applyLfoQuickRoute();

private:
    friend class rsq::editor::WidgetFactory;
    friend struct rsq::editor::EditorProbe;

    void timerCallback() override;

    bool isPageSelected (const char* tabText) const;
    bool shouldWriteParameter (const juce::String& parameterId, float plainValue, juce::RangedAudioParameter*& parameter,
                               float& target) const;
    void paintRoutePlates (juce::Graphics& g) const;
    void releaseWidgets();

    // Construction steps, each in the file of the page or section it builds.
    void buildMainLayout();
    void buildMainPagePanels (rsq::editor::WidgetFactory& make);
    void buildHeader (rsq::editor::WidgetFactory& make);
    void buildOscillatorSection (rsq::editor::WidgetFactory& make, int oscillatorIndex);
    void buildFilterSection (rsq::editor::WidgetFactory& make);
    void buildEnvelopePanel (rsq::editor::WidgetFactory& make);
    void buildLfoPanel (rsq::editor::WidgetFactory& make);
    void buildFxPage (rsq::editor::WidgetFactory& make);
    void buildFxEditorRow (rsq::editor::WidgetFactory& make, int slot);
    void buildKeyboardRow (rsq::editor::WidgetFactory& make);
    void buildModPage (rsq::editor::WidgetFactory& make);
    void buildStatusLine (rsq::editor::WidgetFactory& make);
    void installControlBehaviours();
    void installFxRackBehaviours();
    void chooseFxType (int slot, int type);
    // The drag ghost's area in editor coordinates; empty when no drag shows one.
    juce::Rectangle<float> fxDragGhostBounds() const;
    void repaintFxDragGhost();
    // Back to idle, clearing the ghost where it was drawn.
    void endFxSlotDrag();
    void updateMotionBindings();
    void updateLfoBindings();
    void configureMotionKnob (int knobIndex, const juce::String& caption, const juce::String& parameterId, bool visible);
    void configureLfoKnob (int knobIndex, const juce::String& caption, const juce::String& parameterId);
    void updateFxSlotSelection();
    void loadBrowserFavourites();
    void initialisePresetSelectors();
    void refreshBrowserList();
    void refreshDisplays();
    void refreshValueReadouts();
    void updateFxEditorList();
    void showBrowserPage();
    void refreshPresetSelectors();
    void applyFxTypeDefaults (int slot, int type);
    // Points the pictures of a slot's row at that slot and shows its current values.
    void bindFxDisplays (int slot);
    void pushFxDisplayValues (int slot);

    // BROWSER page and the preset selectors' reactions
    void buildBrowserPage (rsq::editor::WidgetFactory& make);
    void installPresetBehaviours();

    // Bank, category and preset selectors. Bank selector ids: 1 factory, 2 user, 3 + k expansion bank k.
    int selectedBankId() const;
    bool isUserBankSelected() const { return selectedBankId() != 1; }
    int selectedExpansionBankIndex() const;
    juce::StringArray bankNames() const;
    int findExpansionBankByName (const juce::String& name) const;
    const rsq::presets::PresetRecord* expansionPreset (int bankIndex, int presetIndex) const;
    juce::String currentCategoryFilter() const;
    juce::StringArray categoriesForSelectedBank() const;
    void rebuildBankSelectors (int requestedId);
    void onBankSelectorChanged();
    void onCategorySelectorChanged();
    void selectFirstCategoryOfBank();
    void selectCategoryInCombos (int categoryIndex);
    void storePresetUiState();
    PresetSelectionKey makePresetSelectionKey (int bankKind, int index) const;
    int findPresetIndex (const PresetSelectionKey& key) const;
    bool selectPresetComboItem (int index);
    int selectPresetEntry (const PresetSelectionKey& key, int fallbackIndex);
    void selectFirstPreset();
    void stepPreset (int direction);
    bool stepPresetCategory (int direction);
    bool bankHoldsCategory (const juce::String& category) const;

    // Preset loading
    void loadSelectedPreset();
    void loadPreset (int bankKind, int index);
    void loadExpansionPreset (int bankIndex, int presetIndex);
    void loadBrowserRow (int row);
    void refreshAfterLoad();
    void showExpansionBankMissing (const juce::String& displayName);

    // Browser list
    bool compareBrowserRows (const BrowserListEntry& a, const BrowserListEntry& b) const;
    std::vector<BrowserListEntry> collectBrowserEntries() const;
    void setBrowserSort (int key, bool ascending);
    void selectBrowserCategory (const juce::String& name);
    void syncComboItems (const juce::StringArray& names, const juce::String& current, juce::ComboBox* combo);
    void scrollBrowserList();
    void updatePatchSummary (const rsq::presets::PresetRecord* record);

    // Ratings: a stored rating wins; else 5 for a favourite (and for a listed factory index), else 0.
    juce::String ratingKeyFor (bool userBank, int expansionIndex, int entryIndex, const rsq::presets::PresetRecord& record) const;
    int presetRating (bool userBank, int expansionIndex, int entryIndex, const rsq::presets::PresetRecord& record) const;
    void setPresetRating (bool userBank, int expansionIndex, int entryIndex, const rsq::presets::PresetRecord& record, int rating);
    void saveBrowserRatings (const juce::String& key, int rating);
    void setBrowserRowRating (int row, int rating);
    void onBrowserRowRatingChanged (int row);

    // The status line's text, when the status line exists.
    void setStatusText (const juce::String& text);
    // Selects the id without notifying the combo's listeners; a null combo is skipped.
    static void selectIdQuietly (juce::ComboBox* combo, int id);
    // The preset selected in the preset combo (null when none or unreadable), with its index and its
    // expansion bank index (-1: the factory or user bank).
    const rsq::presets::PresetRecord* selectedPresetRecord (int& index, int& expansionIndex) const;

    // Expansion banks: the Bank menu, importing a chosen or dropped bank file, renaming and deleting
    // a bank. The bank list menu holds expansion bank k as item k + 1.
    juce::PopupMenu makeBankMenu();
    juce::PopupMenu makeExpansionBankListMenu();
    void showBankMenu();
    void onBankMenuResult (int itemId);
    void importExpansionBank();
    void onBankFileChosen (const juce::FileChooser& chooser);
    void onBankFileChosen (const juce::File& chosen);
    bool importBankFile (const juce::File& file);
    // Rescans and lists the banks under the Bank button; a choice runs onChoice with its bank index.
    void showExpansionBankListMenu (void (RuvonaSovelQelAudioProcessorEditor::*onChoice) (int));
    void showRenameBankMenu();
    void promptRenameBank (int bankIndex);
    void renameExpansionBankFromDialog (int result, int bankIndex);
    // The new name trimmed; an empty one keeps the bank's name.
    void renameExpansionBank (int bankIndex, const juce::String& newName);
    void showDeleteBankMenu();
    void confirmDeleteExpansionBank (int bankIndex);
    // The confirmed bank, found again by the name the dialog showed.
    void deleteConfirmedExpansionBank (const juce::String& displayName);
    void deleteExpansionBank (int bankIndex);

    // Saving the current sound through the "Save Preset" and "Confirm Save" dialogs.
    void saveCurrentPreset();
    void onSavePresetDialogClosed (int result);
    void confirmSavePresetFromDialog (const juce::String& name, int bankId, int categoryId, int overwriteId,
                                      const juce::String& bankText);
    void storeUserPresetFromDialog (const juce::String& name, int overwriteId);
    void showSavedPreset (const juce::String& name);

    // Renaming, deleting and initialising the selected preset, each behind its own dialog. The
    // rename callback holds the preset index and expansion bank index (-1: factory or user bank)
    // taken when the dialog opened.
    void renameSelectedPreset();
    void renameSelectedPresetFromDialog (int result, int index, int expansionIndex);
    void confirmDeleteSelectedPreset();
    void deleteSelectedPreset();
    void confirmInitializePreset();
    void initializeCurrentSound();
    // A warning dialog in activeDialog whose affirmative button runs onConfirm. With returnConfirms
    // the buttons are confirmText (Return) and "No" (Escape), else "Cancel" (Escape) and confirmText
    // with no key.
    void showConfirmation (const juce::String& title, const juce::String& message, const juce::String& confirmText,
                           bool returnConfirms, std::function<void()> onConfirm);

    // The About box: product, version, user, bank format and the framework the program is built with.
    void showAboutBox();

    // Preset action buttons, undo and redo. A user action opens one named undo step; the steps it
    // runs (a load inside a bank change) only rename it.
    void updatePresetActionButtons();
    void updateUndoRedoButtons();
    void undoEdit();
    void redoEdit();
    void stepUndoHistory (bool redo);
    void beginUndoStep (const juce::String& name);
    // A step named after the parameter (its name, such as "Cutoff").
    void beginUndoStepFor (const juce::String& parameterId);
    void flushParameterState();

    // Effect presets and the fill after a preset load
    struct FxGroupWrite
    {
        const char* parameterId;
        float plainValue;
    };
    int beginFxPreset (int effectType, int index, int& lastIndexOfTable);
    void writeFxPreset (int slot, float slotMix, std::span<const float> slotValues, std::span<const FxGroupWrite> groupWrites);
    void showFxPresetStatus (const char* effectName, const char* presetName);
    void ensureSlotLevels (const juce::String& slotPrefix, int effectType, float levelHint);
    void writeSlotParamIfChanged (const juce::String& slotPrefix, int index, float value);
    void setParameterIfChanged (const juce::String& parameterId, float value);
    bool slotHasOwnParams (const juce::String& slotPrefix) const;

    // FX editor rows: one row per slot that holds an effect, three at a time, placed by code.
    void updateFxEditorRow (int slot, int visibleRow, bool shown, std::vector<juce::Component*>& raisedOnTop);
    void hideFxSlotRow (FxSlotRowWidgets& row);
    void placeFxEditorComponent (juce::Component* component, juce::Rectangle<int> designBounds);
    void fillFxItemsCombo (rsq::gui::QelComboBox* combo, const juce::StringArray& items, const juce::String& key,
                           int selectedId, const juce::String& tooltip);
    int currentFxAlgorithmIndex (int fxType, int itemCount) const;
    void raiseInOrder (const std::vector<juce::Component*>& components);
    void scrollFxListFromSlider();

    // Combo reactions; the writing ones act only when usersChoice (a choice in the combo's popup).
    void chooseOscillatorOctave (int oscillatorIndex, int itemId);
    void chooseOscillatorWaveCategory (int oscillatorIndex, int category, bool usersChoice);
    void chooseOscillatorWave (int oscillatorIndex, int waveIndex, bool usersChoice);

    // Links and owned services
    RuvonaSovelQelAudioProcessor& audioProcessor;
    rsq::gui::RuvonaQelLookAndFeel lookAndFeel;
    rsq::gui::ParameterBinder parameterBinder;
    std::vector<std::unique_ptr<juce::Component>> ownedComponents;
    std::vector<LayoutEntry> layoutEntries;
    std::unique_ptr<juce::TooltipWindow> tooltipWindow;
    std::unique_ptr<juce::AlertWindow> activeDialog;
    // Paints what a closed menu or dialog uncovers when no window manager sends the display more events.
    juce::SharedResourcePointer<rsq::platform::XEventPump> xEventPump;
    std::unique_ptr<juce::FileChooser> bankImportChooser;

    // Clears a flag once, when its time is up: the end of the start-up window, and of the click
    // block after a slot drag. Owned here rather than left to a self-deleting timer, so a closed
    // editor leaves no callback pending (one that would outlive the editor until it fired).
    struct FlagClearingTimer final : juce::Timer
    {
        explicit FlagClearingTimer (bool& flagToClear) : flag (flagToClear) {}
        void timerCallback() override
        {
            stopTimer();
            flag = false;
        }
        bool& flag;
    };

    // Header
    rsq::gui::QelComboBox* bankCombo = nullptr;
    rsq::gui::QelComboBox* categoryCombo = nullptr;
    rsq::gui::QelComboBox* presetCombo = nullptr;
    rsq::gui::QelButton* previousPresetButton = nullptr;
    rsq::gui::QelButton* nextPresetButton = nullptr;
    rsq::gui::QelButton* saveButton = nullptr;
    rsq::gui::QelButton* deleteButton = nullptr;
    rsq::gui::QelButton* initButton = nullptr;
    rsq::gui::QelButton* undoButton = nullptr;
    rsq::gui::QelButton* redoButton = nullptr;
    rsq::gui::QelButton* bankMenuButton = nullptr;
    rsq::gui::QelButton* aboutButton = nullptr;
    rsq::gui::ValueLabel* cpuLabel = nullptr;
    rsq::gui::ValueLabel* statusLabel = nullptr;
    std::vector<rsq::gui::TabButton*> pageTabs;

    // Oscillator sections A, B, C
    std::array<std::vector<juce::Component*>, 3> oscSectionControls;
    std::array<rsq::gui::QelButton*, 3> oscEnableButtons {};
    std::array<rsq::gui::QelComboBox*, 3> oscWaveCategoryCombos {};
    std::array<rsq::gui::QelComboBox*, 3> oscWaveCombos {};
    std::array<rsq::gui::QelButton*, 3> oscWavePreviousButtons {};
    std::array<rsq::gui::QelButton*, 3> oscWaveNextButtons {};
    std::array<rsq::gui::QelComboBox*, 3> oscOctaveCombos {};
    std::array<rsq::gui::WaveformDisplay*, 3> oscWaveDisplays {};

    // Filter section
    std::vector<rsq::gui::TabButton*> filterTabs;
    std::vector<juce::Component*> filter1Controls;
    std::vector<juce::Component*> filter2Controls;
    rsq::gui::QelComboBox* filterTypeCombo = nullptr;
    rsq::gui::QelComboBox* filter2TypeCombo = nullptr;
    rsq::gui::QelButton* filterTypePreviousButton = nullptr;
    rsq::gui::QelButton* filterTypeNextButton = nullptr;
    rsq::gui::FilterCurveDisplay* filterCurveDisplay = nullptr;

    // Envelope panel
    std::vector<rsq::gui::TabButton*> envelopeTabs;
    std::array<rsq::gui::QelKnob*, 6> motionKnobs {};
    rsq::gui::EnvelopeDisplay* envelopeDisplay = nullptr;
    rsq::gui::LfoDisplay* motionLfoDisplay = nullptr;
    rsq::gui::QelComboBox* motionWaveCombo = nullptr;
    rsq::gui::QelButton* motionSyncButton = nullptr;
    rsq::gui::QelButton* motionDotButton = nullptr;
    rsq::gui::QelButton* motionTripButton = nullptr;
    rsq::gui::QelButton* motionRetriggerButton = nullptr;
    rsq::gui::QelButton* motionBipolarButton = nullptr;

    // LFO panel
    std::vector<rsq::gui::TabButton*> lfoTabs;
    rsq::gui::LfoDisplay* lfoDisplay = nullptr;
    std::array<rsq::gui::QelKnob*, 8> lfoKnobs {};
    rsq::gui::QelComboBox* lfoWaveACombo = nullptr;
    rsq::gui::QelComboBox* lfoWaveBCombo = nullptr;
    rsq::gui::QelButton* lfoWaveAPreviousButton = nullptr;
    rsq::gui::QelButton* lfoWaveANextButton = nullptr;
    rsq::gui::QelButton* lfoWaveBPreviousButton = nullptr;
    rsq::gui::QelButton* lfoWaveBNextButton = nullptr;
    rsq::gui::QelComboBox* lfoQuickSourceCombo = nullptr;
    rsq::gui::QelComboBox* lfoQuickTargetCombo = nullptr;
    rsq::gui::QelButton* lfoSyncButton = nullptr;
    rsq::gui::QelButton* lfoDotButton = nullptr;
    rsq::gui::QelButton* lfoTripButton = nullptr;
    rsq::gui::QelButton* lfoRetriggerButton = nullptr;
    rsq::gui::QelButton* lfoBipolarButton = nullptr;

    // Keyboard
    juce::MidiKeyboardComponent* performanceKeyboard = nullptr;

    // FX page
    rsq::gui::QelButton* fxKillButton = nullptr;
    std::vector<rsq::gui::QelButton*> fxSlotButtons;
    std::array<rsq::gui::QelComboBox*, 6> fxTypeCombos {};
    std::array<FxSlotRowWidgets, 6> fxEditorRows {};
    juce::Slider* fxListScrollSlider = nullptr;

    // BROWSER page
    rsq::gui::QelComboBox* browserBankCombo = nullptr;
    rsq::gui::QelComboBox* browserCategoryCombo = nullptr;
    std::vector<rsq::gui::QelButton*> browserCategoryButtons;
    rsq::gui::QelComboBox* browserSortCombo = nullptr;
    rsq::gui::QelComboBox* browserOrderCombo = nullptr;
    std::array<BrowserRowWidgets, 12> browserRows {};
    juce::Slider* browserScrollSlider = nullptr;
    std::array<rsq::gui::ValueLabel*, 11> presetOverviewLabels {};
    rsq::gui::QelButton* browserSaveButton = nullptr;
    rsq::gui::QelButton* browserDeleteButton = nullptr;
    rsq::gui::QelButton* browserRenameButton = nullptr;

    // Selections and view state
    int selectedPageIndex = 0;
    int selectedFilterTab = 0;
    int selectedMotionTab = 0;
    int selectedLfoIndex = 0;
    int currentFxSlot = 1;
    int fxListFirstVisibleRow = 0;
    std::array<int, 6> fxEffectPresetIndex {};
    int lastDelayPresetIndex = 0;
    int lastReverbPresetIndex = 0;
    int lastSaturatorPresetIndex = 0;
    int lastDistortionPresetIndex = 0;
    int browserFirstVisibleRow = 0;
    int browserSortKey = 1;
    bool browserSortAscending = true;
    PresetSelectionKey currentPresetKey;
    juce::String selectedExpansionBankName;
    std::map<juce::String, int> presetRatings;
    juce::Array<int> factoryFavouriteIndices;

    // Guards, drag state and caches
    bool startupSuppressed = true;
    FlagClearingTimer startupWindowTimer { startupSuppressed };
    bool selectorUpdateGuard = false;
    bool oscWaveSelectorGuard = false;
    bool fxListScrollUpdating = false;
    bool browserScrollUpdating = false;
    bool undoStepOpen = false;
    int fxDragSourceSlot = -1;
    bool fxSlotDragArmed = false;
    bool fxSlotDragActive = false;
    bool ignoreFxSlotClickAfterDrag = false;
    FlagClearingTimer fxSlotClickBlockTimer { ignoreFxSlotClickAfterDrag };
    juce::Point<int> fxDragStartPosition;
    juce::Point<int> fxDragCurrentPosition;
    std::array<OscPreviewCache, 3> oscPreviewCaches;
    LfoPreviewCache lfoPreviewCache;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RuvonaSovelQelAudioProcessorEditor)
};
