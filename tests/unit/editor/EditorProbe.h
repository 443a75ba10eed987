#pragma once

// Test access to the editor's widgets and state, and a headless editor on the real processor.

#include "editor/RuvonaSovelQelAudioProcessorEditor.h"
#include "gui/QelButton.h"
#include "gui/QelKnob.h"
#include "processor/RuvonaSovelQelAudioProcessor.h"

#include <memory>

namespace rsq::editor
{
struct EditorProbe
{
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
    void tick() { editor.timerCallback(); }
    void setCurrentFxSlot (int slot) { editor.currentFxSlot = slot; }
    int fxEffectPresetIndex (int slot) const { return editor.fxEffectPresetIndex[(size_t) (slot - 1)]; }
    // Delay, reverb, saturator, distortion: the index last applied from each effect preset table.
    std::array<int, 4> lastFxPresetIndexes() const
    {
        return { editor.lastDelayPresetIndex, editor.lastReverbPresetIndex, editor.lastSaturatorPresetIndex,
                 editor.lastDistortionPresetIndex };
    }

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
    explicit EditorOnProcessor (bool closeStartupWindow = true)
    {
        editor.reset (static_cast<RuvonaSovelQelAudioProcessorEditor*> (processor.createEditor()));
        if (closeStartupWindow)
            probe().endStartupWindow();
    }

    rsq::editor::EditorProbe probe() { return { *editor }; }

    RuvonaSovelQelAudioProcessor processor;
    std::unique_ptr<RuvonaSovelQelAudioProcessorEditor> editor;
};
} // namespace rsq::test
