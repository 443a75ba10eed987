#pragma once

// Small records the editor keeps per widget, per row and per preview.

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <vector>

namespace rsq::presets
{
struct PresetRecord;
}

namespace rsq::gui
{
class QelButton;
class QelComboBox;
class QelKnob;
class ValueLabel;
} // namespace rsq::gui

// A registered widget and its rectangle in the 1440 x 768 design space.
struct LayoutEntry
{
    juce::Component* component = nullptr;
    juce::Rectangle<int> designBounds;
};

// The widgets of one FX editor row, in the order they are created.
struct FxSlotRowWidgets
{
    rsq::gui::QelButton* slotButton = nullptr;
    rsq::gui::QelButton* enableButton = nullptr;
    rsq::gui::ValueLabel* titleLabel = nullptr;
    rsq::gui::QelComboBox* modeCombo = nullptr;
    rsq::gui::QelComboBox* presetCombo = nullptr;
    juce::Component* divider = nullptr;
    juce::Component* separator = nullptr;
    juce::Component* eqCurve = nullptr;
    juce::Component* reverbSpace = nullptr;
    juce::Component* saturatorCurve = nullptr;
    std::array<rsq::gui::QelKnob*, 16> paramKnobs {};
    std::array<rsq::gui::QelButton*, 6> delayButtons {};
};

// The widgets of one preset browser row and the list entry it shows (-1: none).
struct BrowserRowWidgets
{
    rsq::gui::ValueLabel* typeLabel = nullptr;
    rsq::gui::QelButton* nameButton = nullptr;
    rsq::gui::ValueLabel* characterLabel = nullptr;
    rsq::gui::ValueLabel* bpmLabel = nullptr;
    rsq::gui::QelComboBox* ratingCombo = nullptr;
    int entryIndex = -1;
};

// Names a factory (kind 0) or user (kind 1) preset so a selection survives list refreshes.
struct PresetSelectionKey
{
    bool valid = false;
    int bankKind = 0;
    juce::String name;
    juce::String category;
    int index = -1;
};

// One preset of the browser list: its index inside its bank, its record and its rating 0..5.
struct BrowserListEntry
{
    int entryIndex = -1;
    const rsq::presets::PresetRecord* record = nullptr;
    int rating = 0;
};

// The last wave preview drawn for an oscillator; -1 means none yet.
struct OscPreviewCache
{
    int waveIndex = -1;
    float morph = -1.0f;
    std::vector<float> samples;
};

// The inputs and samples of the last LFO preview; the defaults match no real setting.
struct LfoPreviewCache
{
    int waveA = -1;
    int waveB = -1;
    float blend = -1.0f;
    float bendA = -999.0f;
    float bendB = -999.0f;
    bool bipolar = false;
    std::vector<float> samples;
};
