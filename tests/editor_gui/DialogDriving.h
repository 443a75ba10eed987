#pragma once

// Driving the editor's dialogs as a user would, and reading back what they left: the modal dialog on
// screen, its buttons and keys, the preset action buttons, the sound and the preset folders.

#include "presets/BankRecord.h"
#include "presets/PresetXml.h"
#include "processor/RuvonaSovelQelAudioProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>

namespace rsq::editorgui
{
inline juce::AlertWindow* shownDialog() { return dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent()); }

inline bool dialogTitled (const juce::String& title)
{
    const auto* dialog = shownDialog();
    return dialog != nullptr && dialog->getName() == title;
}

// "Title. Message", as the dialog describes itself to accessibility clients.
inline juce::String dialogText()
{
    const auto* dialog = shownDialog();
    return dialog != nullptr ? dialog->getDescription() : juce::String();
}

inline juce::Button* buttonIn (juce::Component& parent, const juce::String& text)
{
    for (auto* child : parent.getChildren())
        if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->getButtonText() == text)
            return button;
    return nullptr;
}

inline juce::Button* presetActionButton (juce::Component& editor, const juce::String& action)
{
    for (auto* child : editor.getChildren())
        if (auto* button = dynamic_cast<juce::Button*> (child);
            button != nullptr && button->isShowing() && button->getProperties()["presetStoreAction"].toString() == action)
            return button;
    return nullptr;
}

inline void clickAction (juce::Component& editor, const juce::String& action)
{
    if (auto* button = presetActionButton (editor, action))
        button->triggerClick();
}

// The dialog last pressed or typed into. A dialog stops being modal before its callback runs, so
// "closed" waits until the callback has deleted it: by then the callback's work is done.
inline juce::Component::SafePointer<juce::AlertWindow>& dialogLastUsed()
{
    static juce::Component::SafePointer<juce::AlertWindow> dialog;
    return dialog;
}

inline bool dialogClosed() { return dialogLastUsed() == nullptr && shownDialog() == nullptr; }

inline void press (const juce::String& buttonText)
{
    if (auto* dialog = shownDialog())
        if (auto* button = buttonIn (*dialog, buttonText))
        {
            dialogLastUsed() = dialog;
            button->triggerClick();
        }
}

inline void typeKey (int keyCode)
{
    if (auto* dialog = shownDialog())
    {
        dialogLastUsed() = dialog;
        // As the focused dialog receives it; the window's own override is protected.
        static_cast<juce::Component*> (dialog)->keyPressed (juce::KeyPress (keyCode));
    }
}

inline void typeName (const juce::String& name)
{
    if (auto* dialog = shownDialog())
        if (auto* text = dialog->getTextEditor ("presetName"))
            text->setText (name, true);
}

// Every parameter but the hidden preset_* ones, which saves and selections may change.
inline std::map<juce::String, float> soundOf (RuvonaSovelQelAudioProcessor& processor)
{
    std::map<juce::String, float> values;
    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
            ranged != nullptr && ! ranged->paramID.startsWith ("preset_"))
            values[ranged->paramID] = ranged->getValue();
    return values;
}

inline juce::StringArray presetNamesIn (const juce::File& folder)
{
    juce::StringArray names;
    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*.rsqpreset"))
    {
        rsq::presets::PresetRecord record;
        juce::String error;
        names.add (rsq::presets::loadPresetFile (file, record, error) ? record.name : "unreadable " + file.getFileName());
    }
    names.sort (false);
    return names;
}

// The names of a bank file's presets in file order; none when it cannot be read.
inline juce::StringArray presetNamesInBank (const juce::File& bankFile)
{
    rsq::presets::BankRecord bank;
    juce::String error;
    juce::StringArray names;
    if (rsq::presets::readBankFile (bankFile, bank, error))
        for (const auto& preset : bank.presets)
            names.add (preset.name);
    return names;
}

// A user's choice in a combo: the change reactions run.
inline void chooseItemNamed (juce::ComboBox& combo, const juce::String& text)
{
    for (int i = 0; i < combo.getNumItems(); ++i)
        if (combo.getItemText (i) == text)
            combo.setSelectedId (combo.getItemId (i), juce::sendNotificationSync);
}
} // namespace rsq::editorgui
