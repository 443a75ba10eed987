#pragma once

// Presses and drags delivered to a component as the mouse would, and a parent that makes the
// component visible so its repaints can be counted.

#include <juce_gui_basics/juce_gui_basics.h>

namespace rsq::test
{
inline juce::MouseEvent mouseAt (juce::Component& component, juce::Point<float> position)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position,
                             juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                             &component, &component, now, position, now, 1, false);
}

inline void pressAt (juce::Component& component, float x, float y) { component.mouseDown (mouseAt (component, { x, y })); }
inline void dragTo (juce::Component& component, float x, float y) { component.mouseDrag (mouseAt (component, { x, y })); }

// Holds a picture at the given size inside a visible parent.
template <typename Picture>
struct PictureOnParent
{
    PictureOnParent (int width, int height)
    {
        parent.setSize (width + 20, height + 20);
        parent.addAndMakeVisible (picture);
        picture.setBounds (0, 0, width, height);
    }

    juce::Component parent;
    Picture picture;
};
} // namespace rsq::test
