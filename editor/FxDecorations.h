#pragma once

// Painted decorations of the editor's pages. None of them takes a mouse click, so presses fall
// through to the controls below.

#include "gui/TextFit.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace rsq::editor
{
// The rounded tile behind a group of controls, with an optional title. Highlighted when built
// active or when the component property activeTile is true; drawn at 0.42 of its alpha when disabled.
class TileBackground : public juce::Component
{
public:
    TileBackground (juce::String titleText, bool isActive);
    ~TileBackground() override;

    void paint (juce::Graphics& g) override;

    bool isHighlighted() const;
    // The title as paint draws it.
    rsq::gui::TextLine getTitleLine() const;
    // 1 when enabled (parents included), 0.42 otherwise.
    float getEnabledAlpha() const;

private:
    juce::String title;
    bool active = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TileBackground)
};

// The faint horizontal line between two rows of the FX editor.
class FxRowSeparator : public juce::Component
{
public:
    FxRowSeparator();
    ~FxRowSeparator() override;
    void paint (juce::Graphics& g) override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FxRowSeparator)
};

// The slim vertical divider inside one FX editor row.
class FxSectionDivider : public juce::Component
{
public:
    FxSectionDivider();
    ~FxSectionDivider() override;
    void paint (juce::Graphics& g) override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FxSectionDivider)
};
} // namespace rsq::editor
