/*
 * Shrinks a window holding an editor to fit the free screen area, then places it there.
 * editorScaleToFit takes the frame as the window size minus the editor size and uses the tighter
 * of the two axes. fitWindowOnScreen first resizes a resizable editor, reads the sizes again,
 * scales down whatever still overflows, and finally hands the window's bounds to placeOnScreen.
 */
#include "standalone/WindowFit.h"

#include <cmath>

namespace rsq::standalone
{
float editorScaleToFit (juce::Point<int> windowSize, juce::Point<int> editorSize, juce::Rectangle<int> userArea)
{
    if (editorSize.x <= 0 || editorSize.y <= 0)
        return 1.0f;
    const auto frame = windowSize - editorSize;
    // Example: window 820x640, editor 800x600 and area 1280x500 give a frame of 20x40, fitWidth
    // 1.575 and fitHeight 0.7667; after the floor the scale is 0.766.
    const float fitWidth = static_cast<float> (userArea.getWidth() - frame.x) / static_cast<float> (editorSize.x);
    const float fitHeight = static_cast<float> (userArea.getHeight() - frame.y) / static_cast<float> (editorSize.y);
    // Rounded down to a thousandth, so the scaled editor's rounded size never spills over by a pixel.
    const float scale = std::floor (juce::jmin (fitWidth, fitHeight) * 1000.0f) / 1000.0f;
    return juce::jlimit (minEditorScale, 1.0f, scale);
}

juce::Rectangle<int> placeOnScreen (juce::Rectangle<int> window, juce::Rectangle<int> userArea)
{
    if (userArea.contains (window))
        return window;
    const auto centred = window.withCentre (userArea.getCentre());
    // Only pushing right and down keeps the top-left corner inside the area even when the centred
    // window overflows it.
    return centred.withPosition (juce::jmax (centred.getX(), userArea.getX()), juce::jmax (centred.getY(), userArea.getY()));
}

void fitWindowOnScreen (juce::Component& window, juce::AudioProcessorEditor* editor, juce::Rectangle<int> userArea)
{
    if (editor != nullptr)
    {
        const auto scaleToFit = [&] {
            return editorScaleToFit ({ window.getWidth(), window.getHeight() }, { editor->getWidth(), editor->getHeight() },
                                     userArea);
        };
        if (const float scale = scaleToFit(); scale < 1.0f && editor->isResizable())
            editor->setBoundsConstrained (editor->getBounds().withSize (juce::roundToInt (editor->getWidth() * scale),
                                                                        juce::roundToInt (editor->getHeight() * scale)));
        if (const float scale = scaleToFit(); scale < 1.0f)
            editor->setScaleFactor (scale);
    }
    window.setBounds (placeOnScreen (window.getBounds(), userArea));
}
} // namespace rsq::standalone
