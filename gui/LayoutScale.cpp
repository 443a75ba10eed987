/*
 * Keeps a layout scale and a design size as named properties on a component. The scale is looked
 * up along the parent chain, so one mark on the editor covers every child, and setting it reports
 * whether it changed. The design size comes from the recorded properties when both are set, and
 * otherwise from the current size divided by that scale.
 */
#include "gui/LayoutScale.h"

namespace rsq::gui
{
namespace
{
const juce::Identifier scaleProperty { "qelLayoutScale" };
const juce::Identifier designWidthProperty { "qelDesignWidth" };
const juce::Identifier designHeightProperty { "qelDesignHeight" };
} // namespace

float layoutScaleOf (const juce::Component& component)
{
    // Walks from the component up through its parents, and the first one that carries the property
    // wins, so a child's own mark overrides the editor's.
    for (auto* c = &component; c != nullptr; c = c->getParentComponent())
        if (const auto* value = c->getProperties().getVarPointer (scaleProperty))
            return static_cast<float> (static_cast<double> (*value));
    return 1.0f;
}

bool setLayoutScale (juce::Component& component, float scale)
{
    const auto* current = component.getProperties().getVarPointer (scaleProperty);
    // A stored value approximately equal to the new one counts as unchanged, so callers can skip
    // relaying out.
    if (current != nullptr && juce::approximatelyEqual (static_cast<float> (static_cast<double> (*current)), scale))
        return false;
    component.getProperties().set (scaleProperty, (double) scale);
    return true;
}
juce::Point<int> designSizeOf (const juce::Component& component)
{
    const auto& properties = component.getProperties();
    const auto* width = properties.getVarPointer (designWidthProperty);
    const auto* height = properties.getVarPointer (designHeightProperty);
    if (width != nullptr && height != nullptr)
        return { static_cast<int> (*width), static_cast<int> (*height) };
    // Example: a 300 by 120 component at scale 1.5 reports 200 by 80.
    const float s = layoutScaleOf (component);
    return { juce::roundToInt ((float) component.getWidth() / s), juce::roundToInt ((float) component.getHeight() / s) };
}

void setDesignSize (juce::Component& component, juce::Point<int> designSize)
{
    auto& properties = component.getProperties();
    properties.set (designWidthProperty, designSize.x);
    properties.set (designHeightProperty, designSize.y);
}
} // namespace rsq::gui
