#pragma once

// The displays fed as the editor feeds them: filter curves of each response type at low and high
// resonance, envelopes, oscillator waves from the engine's own generator and LFO shapes from the
// LFO's own shape function. Two pages; each half beside its disabled twin.

#include "PaintCounting.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace rsq::gallery
{
class DisplaysHalf : public juce::Component
{
public:
    enum class Content
    {
        curvesAndEnvelopes,
        wavesAndLfos
    };

    DisplaysHalf (const juce::String& heading, Content content);

    const juce::Array<PaintCount*>& counted() const { return countedDisplays; }
    juce::Component* find (const juce::String& name) const;
    // Pushes every display's shown values again, as the editor's timer does.
    void pushShownValuesAgain();

private:
    void addCurvesAndEnvelopes();
    void addWavesAndLfos();
    template <typename Widget>
    Widget& place (std::unique_ptr<Widget> widget, juce::Rectangle<int> area, const juce::String& label);

    juce::OwnedArray<juce::Component> widgets;
    juce::Array<PaintCount*> countedDisplays;
};

class DisplaysPage : public juce::Component
{
public:
    explicit DisplaysPage (DisplaysHalf::Content content);
    void resized() override;

    DisplaysHalf enabledHalf;
    DisplaysHalf disabledHalf;
};
} // namespace rsq::gallery
