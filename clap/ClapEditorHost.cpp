/*
 * Puts the processor's JUCE editor inside a host-provided X11 window and answers the host's size
 * questions. create builds and owns the editor, setParent embeds it, and destroy detaches and
 * deletes it; the size and visibility calls return false while no editor exists. Sizes cross the
 * boundary in physical pixels, are converted to JUCE's logical pixels by the factor from
 * physicalScale, and are clipped by the editor's constrainer. When the editor resizes itself, the
 * component listener forwards the new size through request_resize, and resizingForHost keeps a
 * host-driven setSize from being echoed back.
 */
#include "clap/ClapEditorHost.h"

namespace rsq::clap
{
namespace
{
// CLAP sizes on X11 are physical pixels; JUCE lays the editor out in logical pixels and scales its
// window by the display's factor (Xft.dpi).
double physicalScale (const juce::Component& editor)
{
    // The window's own factor is used once the editor is on the desktop; before that the primary
    // display's scale is used, and 1.0 if no display is known.
    if (const auto* peer = editor.getPeer())
        return peer->getPlatformScaleFactor();
    if (const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        return display->scale;
    return 1.0;
}

// Rounds to the nearest pixel: 400 logical at scale 1.5 is 600 physical.
std::uint32_t toPhysical (int logical, double scale) { return (std::uint32_t) juce::roundToInt (logical * scale); }
// Clamps to 65535 first so the quotient fits an int. A round trip can move a size: at 1.75, 601
// physical is 343.4, so 343 logical, which maps back to 600.
int toLogical (std::uint32_t physical, double scale) { return juce::roundToInt (juce::jmin (physical, 65535u) / scale); }
} // namespace

ClapEditorHost::ClapEditorHost (juce::AudioProcessor& processorToEdit, const ClapHostExtensions& hostExtensions)
    : processor (processorToEdit), host (hostExtensions)
{
}

ClapEditorHost::~ClapEditorHost()
{
    destroy();
}

bool ClapEditorHost::create()
{
    // Calling create twice keeps the existing editor and reports success.
    if (editor != nullptr)
        return true;

    editor.reset (processor.createEditorIfNeeded());
    if (editor == nullptr)
        return false;
    // From here on, componentMovedOrResized sees the size changes the editor makes itself.
    editor->addComponentListener (this);
    return true;
}

void ClapEditorHost::destroy()
{
    if (editor == nullptr)
        return;

    // The listener is removed first so no resize callback reaches the host during teardown.
    editor->removeComponentListener (this);
    if (editor->isOnDesktop())
        editor->removeFromDesktop();
    // The editor's destructor tells the processor it is gone.
    editor.reset();
}

bool ClapEditorHost::setParent (unsigned long x11Window)
{
    // Needs an editor from create and a nonzero window id.
    if (editor == nullptr || x11Window == 0)
        return false;

    editor->setOpaque (true);
    // JUCE takes the native parent as a pointer, so the numeric window id is widened through
    // uintptr_t into one.
    editor->addToDesktop (0, reinterpret_cast<void*> (static_cast<std::uintptr_t> (x11Window)));
    editor->setVisible (true);
    // Reports whether JUCE actually created the embedded window.
    return editor->isOnDesktop();
}

bool ClapEditorHost::getSize (std::uint32_t& width, std::uint32_t& height) const
{
    if (editor == nullptr)
        return false;
    const auto scale = physicalScale (*editor);
    width = toPhysical (editor->getWidth(), scale);
    height = toPhysical (editor->getHeight(), scale);
    return true;
}

bool ClapEditorHost::canResize() const
{
    return editor != nullptr && editor->isResizable();
}

bool ClapEditorHost::getResizeHints (clap_gui_resize_hints& hints) const
{
    if (! canResize())
        return false;

    // Zeroing first leaves preserve_aspect_ratio false and both ratio fields 0 when there is no
    // fixed ratio.
    hints = {};
    hints.can_resize_horizontally = true;
    hints.can_resize_vertically = true;
    if (const auto* constrainer = editor->getConstrainer(); constrainer != nullptr && constrainer->getFixedAspectRatio() > 0.0)
    {
        // The editor scales one design layout, so the host keeps its proportions.
        hints.preserve_aspect_ratio = true;
        // The ratio is the current size, e.g. 800 by 600; jmax keeps a zero-sized editor from
        // giving a zero term.
        hints.aspect_ratio_width = (std::uint32_t) juce::jmax (1, editor->getWidth());
        hints.aspect_ratio_height = (std::uint32_t) juce::jmax (1, editor->getHeight());
    }
    return true;
}

juce::Rectangle<int> ClapEditorHost::constrained (int width, int height) const
{
    // Only reached after canResize succeeded, so editor is non-null here.
    const auto* constrainer = editor->getConstrainer();
    if (constrainer == nullptr)
        return { width, height };

    width = juce::jlimit (constrainer->getMinimumWidth(), constrainer->getMaximumWidth(), width);
    height = juce::jlimit (constrainer->getMinimumHeight(), constrainer->getMaximumHeight(), height);
    if (const auto aspect = constrainer->getFixedAspectRatio(); aspect > 0.0)
    {
        // Follow the width, then fit both back inside the limits with the ratio kept.
        height = juce::roundToInt (width / aspect);
        if (height > constrainer->getMaximumHeight() || height < constrainer->getMinimumHeight())
        {
            height = juce::jlimit (constrainer->getMinimumHeight(), constrainer->getMaximumHeight(), height);
            width = juce::roundToInt (height * aspect);
        }
    }
    return { width, height };
}

bool ClapEditorHost::adjustSize (std::uint32_t& width, std::uint32_t& height) const
{
    if (! canResize())
        return false;
    const auto scale = physicalScale (*editor);
    // The request goes through the logical limits and back, so the host learns the size that
    // setSize would actually produce.
    const auto bounds = constrained (toLogical (width, scale), toLogical (height, scale));
    width = toPhysical (bounds.getWidth(), scale);
    height = toPhysical (bounds.getHeight(), scale);
    return true;
}

bool ClapEditorHost::setSize (std::uint32_t width, std::uint32_t height)
{
    if (editor == nullptr)
        return false;

    std::uint32_t currentWidth = 0, currentHeight = 0;
    // The current size is needed both for a fixed-size editor and to check the result.
    getSize (currentWidth, currentHeight);
    if (! canResize())
        return width == currentWidth && height == currentHeight;

    const auto scale = physicalScale (*editor);
    const auto bounds = constrained (toLogical (width, scale), toLogical (height, scale));
    // Holds the flag only around the editor's setSize, so the listener does not send this
    // host-driven change back as a request_resize.
    const juce::ScopedValueSetter<bool> fromHost (resizingForHost, true);
    editor->setSize (bounds.getWidth(), bounds.getHeight());
    getSize (currentWidth, currentHeight);
    // False when rounding or the limits changed the size, e.g. 601 at scale 1.75 lands on 600.
    return currentWidth == width && currentHeight == height;
}

bool ClapEditorHost::show()
{
    if (editor == nullptr)
        return false;
    editor->setVisible (true);
    return true;
}

bool ClapEditorHost::hide()
{
    if (editor == nullptr)
        return false;
    editor->setVisible (false);
    return true;
}

void ClapEditorHost::componentMovedOrResized (juce::Component&, bool, bool wasResized)
{
    // A size the editor chose itself (its scale menu, a corner drag) must reach the host window.
    if (wasResized && ! resizingForHost && host.gui != nullptr && host.gui->request_resize != nullptr)
    {
        std::uint32_t width = 0, height = 0;
        getSize (width, height);
        host.gui->request_resize (host.host, width, height);
    }
}
} // namespace rsq::clap
