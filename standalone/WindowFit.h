#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace rsq::standalone
{
// The smallest scale the editor is shown at, however small the screen.
inline constexpr float minEditorScale = 0.25f;

// How far the editor must shrink for a window of `windowSize` (which holds the editor at
// `editorSize` plus the title bar and borders) to fit `userArea`, the part of the screen that
// panels and docks leave free: 1 when it fits already, never below minEditorScale.
float editorScaleToFit (juce::Point<int> windowSize, juce::Point<int> editorSize, juce::Rectangle<int> userArea);

// Where the window goes: left where it is when it lies wholly inside the user area (a remembered
// position), otherwise centred in it. A window larger than the area keeps its top-left corner, and
// so its title bar and Options button, inside.
juce::Rectangle<int> placeOnScreen (juce::Rectangle<int> window, juce::Rectangle<int> userArea);

// Makes a window that holds `editor` (and resizes itself to it) fit `userArea`, then places it. A
// resizable editor is first made smaller within its own limits; whatever still does not fit is
// scaled down.
void fitWindowOnScreen (juce::Component& window, juce::AudioProcessorEditor* editor, juce::Rectangle<int> userArea);
} // namespace rsq::standalone
