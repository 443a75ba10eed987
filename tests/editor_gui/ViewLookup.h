#pragma once

// The editor's direct children carry a "viewID" property; the window checks find widgets by it.

#include <juce_gui_basics/juce_gui_basics.h>

namespace rsq::editorgui
{
inline juce::Component* findView (juce::Component& editor, const juce::String& viewId)
{
    for (auto* child : editor.getChildren())
        if (child->getProperties()["viewID"].toString() == viewId)
            return child;
    return nullptr;
}
} // namespace rsq::editorgui
