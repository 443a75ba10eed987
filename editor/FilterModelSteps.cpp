/*
 * Decides which filter models are skipped by stepping and popups, taking the model count from the
 * filter type items.
 */
#include "editor/FilterModelSteps.h"

#include "editor/EditorItemLists.h"

namespace rsq::editor
{
bool isHiddenFilterRange (int modelIndex)
{
    return modelIndex == 10 || (modelIndex >= 22 && modelIndex <= 37);
}

int nextVisibleFilterType (int currentModel, int direction)
{
    const int n = filterTypeItems().size();
    if (n == 0)
        return 0;
    const int start = juce::jlimit (0, n - 1, currentModel);
    const int step = direction < 0 ? -1 : 1;
    int model = start;
    for (int i = 0; i < n; ++i)
    {
        // Adding n before the modulo turns a step back from model 0 into n - 1, not -1.
        model = (model + step + n) % n;
        if (! isHiddenFilterRange (model))
            return model;
    }
    // Reached only when no other model is visible: the loop comes back to the clamped start.
    return start;
}

juce::String filterTypeHiddenItemIds()
{
    juce::StringArray ids;
    const int n = filterTypeItems().size();
    for (int model = 0; model < n; ++model)
        if (isHiddenFilterRange (model))
            ids.add (juce::String (model + 1));
    return ids.joinIntoString (",");
}
} // namespace rsq::editor
