#pragma once

// The look-and-feel on plain JUCE widgets: knobs of every role and size, linear sliders, buttons,
// toggles, combo boxes, tab bars and panels. The left half is enabled, the right half is the same
// set inside a disabled parent.

#include "GalleryHalf.h"

namespace rsq::gallery
{
class ToolkitHalf : public GalleryHalf
{
public:
    explicit ToolkitHalf (const juce::String& heading);

    // The target the popup menu opens under.
    juce::Component& popupAnchor() const { return *anchor; }

private:
    juce::Component* anchor = nullptr;
};

using ToolkitPage = TwinPage<ToolkitHalf>;
} // namespace rsq::gallery
