/*
 * Builds and tears down the editor. The constructor marks the editor open on the processor, sets
 * the design size and resize limits, builds the widgets, binds them to parameters and fills the
 * selectors, then starts its timers. The destructor works in reverse: it clears the open flag,
 * stops every timer, detaches widget callbacks and listeners, drops the binder, dialog, file
 * chooser and tooltip window, and only then releases the owned widgets.
 */
#include "editor/RuvonaSovelQelAudioProcessorEditor.h"

#include "gui/QelButton.h"
#include "gui/QelComboBox.h"
#include "processor/RuvonaSovelQelAudioProcessor.h"

namespace
{
// Writes made while the editor builds itself must not reach the sound; a quarter of a second
// covers the first layout, attachment and selector fills.
constexpr int startupWindowMs = 250;
constexpr int tooltipDelayMs = 700;
constexpr int statusTimerMs = 500;
} // namespace

RuvonaSovelQelAudioProcessorEditor::RuvonaSovelQelAudioProcessorEditor (RuvonaSovelQelAudioProcessor& processorToEdit)
    : AudioProcessorEditor (processorToEdit), audioProcessor (processorToEdit)
{
    audioProcessor.editorOpen.store (true, std::memory_order_relaxed);
    setLookAndFeel (&lookAndFeel);
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);

    // 1440 x 768 is the design size, so the layout scale starts at exactly one; the limits allow
    // 0.75x (1080 x 576) up to 1.5x (2160 x 1152) of it.
    setSize (1440, 768);
    // Hosts resize the plug-in themselves; only the stand-alone window gets a corner resizer.
    setResizable (true, audioProcessor.isStandalone());
    setResizeLimits (1080, 576, 2160, 1152);
    tooltipWindow = std::make_unique<juce::TooltipWindow> (this, tooltipDelayMs);

    // The widgets must exist before behaviours, bindings and attachments can be installed on them,
    // so building comes first.
    buildMainLayout();
    installControlBehaviours();
    // An edit on an attached control is one undo step, named after its parameter.
    parameterBinder.onGestureStart = [this] (juce::RangedAudioParameter& parameter) { beginUndoStepFor (parameter.paramID); };
    updateMotionBindings();
    updateLfoBindings();
    updateFxSlotSelection();
    {
        // The guard holds true for these three calls only; ScopedValueSetter restores its earlier
        // value at the closing brace.
        const juce::ScopedValueSetter<bool> filling (selectorUpdateGuard, true);
        refreshParameterAttachments();
        loadBrowserFavourites();
        initialisePresetSelectors();
    }
    // One octave selector for each of the three oscillators, indices 0..2.
    for (int oscillator = 0; oscillator < 3; ++oscillator)
        updateOctaveSelector (oscillator);
    refreshBrowserList();
    refreshDisplays();
    refreshValueReadouts();

    // The undo history lives in the processor, so the buttons start in step with whatever history
    // it already has.
    if (undoButton != nullptr)
        undoButton->setEnabled (audioProcessor.undoManager.canUndo());
    if (redoButton != nullptr)
        redoButton->setEnabled (audioProcessor.undoManager.canRedo());

    startTimer (statusTimerMs);
    // The startup window runs on its own timer, so its 250 ms stays independent of the 500 ms
    // status tick.
    startupWindowTimer.startTimer (startupWindowMs);
}

RuvonaSovelQelAudioProcessorEditor::~RuvonaSovelQelAudioProcessorEditor()
{
    audioProcessor.editorOpen.store (false, std::memory_order_relaxed);
    // All three timers stop before anything they touch is released, so no tick can land during
    // teardown.
    stopTimer();
    startupWindowTimer.stopTimer();
    fxSlotClickBlockTimer.stopTimer();

    // No reaction may run against a half-destroyed editor.
    for (auto& owned : ownedComponents)
    {
        // Button, ComboBox and Slider are tried in that order; a component of any other kind keeps
        // its callbacks.
        if (auto* button = dynamic_cast<juce::Button*> (owned.get()))
            button->onClick = nullptr;
        else if (auto* combo = dynamic_cast<juce::ComboBox*> (owned.get()))
            combo->onChange = nullptr;
        else if (auto* slider = dynamic_cast<juce::Slider*> (owned.get()))
            slider->onValueChange = slider->onDragStart = slider->onDragEnd = nullptr;
    }

    // The editor listens to these combos itself; each is detached while it still exists, and an
    // empty slot is skipped.
    const auto stopListening = [this] (juce::ComboBox* combo)
    {
        if (combo != nullptr)
            combo->removeListener (this);
    };
    for (int i = 0; i < 3; ++i)
    {
        stopListening (oscWaveCategoryCombos[(size_t) i]);
        stopListening (oscWaveCombos[(size_t) i]);
        stopListening (oscOctaveCombos[(size_t) i]);
    }
    stopListening (motionWaveCombo);
    stopListening (browserSortCombo);
    stopListening (browserOrderCombo);
    stopListening (lfoWaveACombo);
    stopListening (lfoWaveBCombo);
    for (auto* combo : fxTypeCombos)
        stopListening (combo);
    // Slot buttons on the rack and in the FX editor rows both carry the editor as a mouse
    // listener.
    for (auto* slotButton : fxSlotButtons)
        if (slotButton != nullptr)
            slotButton->removeMouseListener (this);
    for (auto& row : fxEditorRows)
        if (row.slotButton != nullptr)
            row.slotButton->removeMouseListener (this);

    parameterBinder.clear();
    activeDialog.reset();
    bankImportChooser.reset();
    tooltipWindow.reset();
    // The look-and-feel is a member, so it is detached only while it is still the installed one,
    // before the children that draw with it go.
    if (&getLookAndFeel() == &lookAndFeel)
        setLookAndFeel (nullptr);

    // Last, so every callback, listener and binding that points at a widget is gone before the
    // widget is destroyed.
    releaseWidgets();
}

void RuvonaSovelQelAudioProcessorEditor::releaseWidgets()
{
    // Both hold plain pointers into ownedComponents, so they are cleared before the objects they
    // point to are freed.
    performanceKeyboard = nullptr;
    layoutEntries.clear();
    // Creation order: panels and tiles go before the controls drawn over them.
    for (auto& owned : ownedComponents)
        owned.reset();
    ownedComponents.clear();
}
