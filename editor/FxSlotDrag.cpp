// Reordering the effect chain by dragging one FX slot button onto another slot, and wheel
// scrolling of the FX and browser lists. The slot buttons report their presses here because the
// editor listens to them. While dragging, a ghost label follows the pointer; each move repaints
// only the ghost's old and new areas.

#include "editor/RuvonaSovelQelAudioProcessorEditor.h"
#include "gui/LayoutScale.h"
#include "gui/Palette.h"
#include "gui/QelKnob.h"

#include <cmath>

namespace
{
// A press turns into a drag only once the pointer is this many whole pixels from the press point;
// a shorter move stays a click.
constexpr int dragStartDistance = 8;
// How long, after a drag ends, the next slot click is ignored.
constexpr int clickBlockAfterDragMs = 120;
constexpr float ghostWidth = 104.0f;
constexpr float ghostHeight = 34.0f;
constexpr float ghostInset = 8.0f;
constexpr float ghostCorner = 7.0f;
constexpr float ghostOutline = 1.4f;
// Wheel moves smaller than this count as no movement and go to the base handler.
constexpr float minimumWheelDelta = 0.001f;
constexpr int browserRowsPerNotch = 3;

// The list areas below are given for this editor size, and designAreaContains scales them to the
// current size.
constexpr float designWidth = 1440.0f;
constexpr float designHeight = 768.0f;
const juce::Rectangle<int> fxListDesignArea { 276, 116, 1148, 612 };
const juce::Rectangle<int> browserListDesignArea { 266, 116, 510, 612 };

// True only for points inside the editor's own bounds; the right and bottom edges are excluded.
bool isInside (juce::Point<int> p, const juce::Component& editor)
{
    return p.x >= 0 && p.y >= 0 && p.x < editor.getWidth() && p.y < editor.getHeight();
}

juce::Point<int> editorPosition (const juce::MouseEvent& event, juce::Component& editor)
{
    return event.getEventRelativeTo (&editor).getPosition();
}

// Scales x and y separately. Example: a 720 x 384 editor maps the FX list area to left 138, top
// 58, width 574 and height 306.
bool designAreaContains (juce::Rectangle<int> design, juce::Point<int> p, const juce::Component& editor)
{
    const float sx = (float) editor.getWidth() / designWidth;
    const float sy = (float) editor.getHeight() / designHeight;
    const int left = juce::roundToInt ((float) design.getX() * sx);
    const int top = juce::roundToInt ((float) design.getY() * sy);
    const int w = juce::roundToInt ((float) design.getWidth() * sx);
    const int h = juce::roundToInt ((float) design.getHeight() * sy);
    return p.x >= left && p.x < left + w && p.y >= top && p.y < top + h;
}
} // namespace

// Empty unless an armed drag has passed the start distance from a valid source slot. Otherwise it
// is a fixed-size box centred on the pointer.
juce::Rectangle<float> RuvonaSovelQelAudioProcessorEditor::fxDragGhostBounds() const
{
    if (! fxSlotDragArmed || ! fxSlotDragActive || fxDragSourceSlot < 1)
        return {};
    const auto centre = fxDragCurrentPosition.toFloat();
    const juce::Rectangle<float> ghost (centre.x - ghostWidth / 2, centre.y - ghostHeight / 2, ghostWidth, ghostHeight);
    const juce::Rectangle<float> inset (ghostInset, ghostInset, juce::jmax (0.0f, (float) getWidth() - 2 * ghostInset),
                                        juce::jmax (0.0f, (float) getHeight() - 2 * ghostInset));
    // Near an edge the box is clipped, not moved.
    return ghost.getIntersection (inset);
}

// The 2 px margin takes in the outline that is stroked on the box's edge.
void RuvonaSovelQelAudioProcessorEditor::repaintFxDragGhost()
{
    const auto ghost = fxDragGhostBounds();
    if (! ghost.isEmpty())
        repaint (ghost.getSmallestIntegerContainer().expanded (2));
}

// The ghost is repainted before the flags are cleared, because afterwards fxDragGhostBounds
// returns empty and its last area would stay on screen.
void RuvonaSovelQelAudioProcessorEditor::endFxSlotDrag()
{
    repaintFxDragGhost();
    fxSlotDragArmed = fxSlotDragActive = false;
    fxDragSourceSlot = -1;
}

void RuvonaSovelQelAudioProcessorEditor::mouseDown (const juce::MouseEvent& event)
{
    const auto p = editorPosition (event, *this);
    if (! isInside (p, *this))
        return;
    // Every press inside the editor records its slot, but a drag is armed only on the FX page and
    // only from a slot button.
    fxDragSourceSlot = fxSlotIndexOfComponent (event.originalComponent);
    fxSlotDragArmed = isFxPageSelected() && fxDragSourceSlot >= 1;
    fxSlotDragActive = false;
    fxDragStartPosition = fxDragCurrentPosition = p;
}

void RuvonaSovelQelAudioProcessorEditor::mouseDrag (const juce::MouseEvent& event)
{
    const auto p = editorPosition (event, *this);
    // Leaving the window cancels the drag.
    if (! isInside (p, *this))
        return endFxSlotDrag();
    if (! fxSlotDragArmed)
        return;

    repaintFxDragGhost();
    fxDragCurrentPosition = p;
    // The distance is truncated, so a move of 7.9 px still counts as a press.
    if (! fxSlotDragActive && (int) fxDragStartPosition.getDistanceFrom (p) >= dragStartDistance)
    {
        fxSlotDragActive = true;
        if (statusLabel != nullptr)
            statusLabel->setText ("Drag FX" + juce::String (fxDragSourceSlot) + " onto another FX slot to reorder",
                                  juce::dontSendNotification);
    }
    repaintFxDragGhost();
}

void RuvonaSovelQelAudioProcessorEditor::mouseUp (const juce::MouseEvent& event)
{
    const auto p = editorPosition (event, *this);
    if (! isInside (p, *this))
        return endFxSlotDrag();
    if (! fxSlotDragArmed)
        return;

    // Read before endFxSlotDrag resets the drag state.
    const int source = fxDragSourceSlot;
    const bool wasDragging = fxSlotDragActive;
    const int target = fxSlotIndexAt (p);
    endFxSlotDrag();
    if (! wasDragging)
        return;

    // The release has already clicked the button under it; only a click that follows is swallowed.
    ignoreFxSlotClickAfterDrag = true;
    fxSlotClickBlockTimer.startTimer (clickBlockAfterDragMs);
    // A drop outside slots 1..6 or back on the source slot only ends the drag.
    if (target >= 1 && target <= 6 && target != source)
        swapFxSlots (source, target);
}

// The ghost is drawn above all child components, so it shows over the slot buttons.
void RuvonaSovelQelAudioProcessorEditor::paintOverChildren (juce::Graphics& g)
{
    const auto ghost = fxDragGhostBounds();
    if (ghost.isEmpty())
        return;
    const auto accent = rsq::gui::palette.accent;
    g.setColour (accent.withAlpha ((juce::uint8) 0x38));
    g.fillRoundedRectangle (ghost, ghostCorner);
    g.setColour (accent.withAlpha ((juce::uint8) 0xd1));
    g.drawRoundedRectangle (ghost, ghostCorner, ghostOutline);
    g.setColour (juce::Colour (0xe6e7f2fa));
    g.setFont (juce::Font (13.0f * rsq::gui::layoutScaleOf (*this), juce::Font::bold));
    g.drawFittedText ("FX" + juce::String (fxDragSourceSlot), ghost.toNearestInt(), juce::Justification::centred, 1, 0.0f);
}

void RuvonaSovelQelAudioProcessorEditor::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    // A wheel over a slot button reaches the editor twice: from the button, whose default passes
    // it up to its parent, and as its listener. Only the passed-up copy counts.
    if (event.eventComponent != this)
        return;
    const auto p = editorPosition (event, *this);
    if (! isInside (p, *this))
        return;
    // A negative deltaY, a downward wheel, moves the lists one step further down.
    const bool moved = std::abs (wheel.deltaY) >= minimumWheelDelta;
    const int towardsUser = wheel.deltaY < 0.0f ? 1 : -1;

    if (moved && isFxPageSelected() && designAreaContains (fxListDesignArea, p, *this))
    {
        // The FX list stops at the scroll slider's maximum, or stays at row 0 when there is no
        // slider.
        const int maxRow = fxListScrollSlider != nullptr ? juce::roundToInt (fxListScrollSlider->getMaximum()) : 0;
        fxListFirstVisibleRow = juce::jlimit (0, maxRow, fxListFirstVisibleRow + towardsUser);
        updateFxEditorList();
        return;
    }
    if (moved && isBrowserPageSelected() && designAreaContains (browserListDesignArea, p, *this))
    {
        // Each notch moves the browser three rows; only row 0 bounds it here.
        browserFirstVisibleRow = juce::jmax (0, browserFirstVisibleRow + towardsUser * browserRowsPerNotch);
        refreshBrowserList();
        return;
    }
    // A wheel that moved no list goes to the base handler, which passes it on to the parent.
    juce::Component::mouseWheelMove (event, wheel);
}
