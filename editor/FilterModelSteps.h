#pragma once

// The filter models the editor keeps out of its popups and step buttons. They stay in the model
// combos, so a preset that selects one still shows it.

#include <juce_core/juce_core.h>

namespace rsq::editor
{
// Model 10 ("Diode HP 18") and models 22..37 ("LP/HP 12" .. "BP/Peak/Notch 12").
bool isHiddenFilterRange (int modelIndex);

// The model one step from current in the direction's sense (negative: previous), wrapping around
// the list and skipping hidden models.
int nextVisibleFilterType (int currentModel, int direction);

// The hidden models as combo item ids joined by ",": the hiddenPopupItemIds of the model combos.
juce::String filterTypeHiddenItemIds();
} // namespace rsq::editor
