#pragma once

// The toolkit's own widgets in their states: buttons of every variant and look, page tabs and flat
// tiles, captioned and modulation combo boxes, knobs with captions and value texts, value labels.
// The left half is enabled, the right half the same set inside a disabled parent.

#include "PaintCounting.h"

#include "gui/QelButton.h"
#include "gui/QelComboBox.h"
#include "gui/QelKnob.h"

namespace rsq::gallery
{
class WidgetsHalf : public juce::Component
{
public:
    explicit WidgetsHalf (const juce::String& heading);

    juce::Component* find (const juce::String& name) const;
    rsq::gui::QelComboBox& modTarget() const { return *target; }
    rsq::gui::QelComboBox& filterType() const { return *filter; }
    const juce::Array<PaintCount*>& counted() const { return countedWidgets; }
    // Calls every setter again with the value it shows.
    void setShownValuesAgain();

private:
    template <typename Widget>
    Widget& place (std::unique_ptr<Widget> widget, juce::Rectangle<int> area, const juce::String& name = {});

    juce::OwnedArray<juce::Component> widgets;
    juce::Array<PaintCount*> countedWidgets;
    rsq::gui::QelComboBox* target = nullptr;
    rsq::gui::QelComboBox* filter = nullptr;
};

class WidgetsPage : public juce::Component
{
public:
    WidgetsPage();
    void resized() override;

    WidgetsHalf enabledHalf { "Enabled" };
    WidgetsHalf disabledHalf { "Disabled twin (parent disabled)" };
};
} // namespace rsq::gallery
