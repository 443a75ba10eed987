#include "gui/LayoutScale.h"

namespace rsq::gui
{
namespace
{
const juce::Identifier scaleProperty { "qelLayoutScale" };
} // namespace

float layoutScaleOf (const juce::Component& component)
{
    for (auto* c = &component; c != nullptr; c = c->getParentComponent())
        if (const auto* value = c->getProperties().getVarPointer (scaleProperty))
            return static_cast<float> (static_cast<double> (*value));
    return 1.0f;
}

bool setLayoutScale (juce::Component& component, float scale)
{
    const auto* current = component.getProperties().getVarPointer (scaleProperty);
    if (current != nullptr && juce::approximatelyEqual (static_cast<float> (static_cast<double> (*current)), scale))
        return false;
    component.getProperties().set (scaleProperty, (double) scale);
    return true;
}
} // namespace rsq::gui
