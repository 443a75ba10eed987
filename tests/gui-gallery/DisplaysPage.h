#pragma once

// The displays fed as the editor feeds them: filter curves of each response type at low and high
// resonance, envelopes, oscillator waves from the engine's own generator and LFO shapes from the
// LFO's own shape function. Two pages; each half beside its disabled twin.

#include "GalleryHalf.h"

namespace rsq::gallery
{
class DisplaysHalf : public GalleryHalf
{
public:
    enum class Content
    {
        curvesAndEnvelopes,
        wavesAndLfos
    };

    DisplaysHalf (const juce::String& heading, Content content);

    // Pushes every display's shown values again, as the editor's timer does.
    void pushShownValuesAgain();

private:
    void addCurvesAndEnvelopes();
    void addWavesAndLfos();
    // A display with its label above it.
    template <typename Display>
    Display& placeLabelled (std::unique_ptr<Display> display, juce::Rectangle<int> area, const juce::String& label)
    {
        placeCaption (label, { area.getX(), area.getY() - 15, area.getWidth(), 14 });
        return place (std::move (display), area, label);
    }
};

using DisplaysPage = TwinPage<DisplaysHalf>;
} // namespace rsq::gallery
