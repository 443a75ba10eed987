#pragma once

// The toolkit's own widgets in their states: buttons of every variant and look, page tabs and flat
// tiles, captioned and modulation combo boxes, knobs with captions and value texts, value labels.
// The left half is enabled, the right half the same set inside a disabled parent.

#include "GalleryHalf.h"

#include "gui/QelButton.h"
#include "gui/QelComboBox.h"
#include "gui/QelKnob.h"

namespace rsq::gallery
{
class WidgetsHalf : public GalleryHalf
{
public:
    explicit WidgetsHalf (const juce::String& heading);

    rsq::gui::QelComboBox& modTarget() const { return *target; }
    rsq::gui::QelComboBox& filterType() const { return *filter; }
    // Calls every setter again with the value it shows.
    void setShownValuesAgain();

private:
    rsq::gui::QelComboBox* target = nullptr;
    rsq::gui::QelComboBox* filter = nullptr;
};

using WidgetsPage = TwinPage<WidgetsHalf>;
} // namespace rsq::gallery
