// The envelope panel edits envelopes A to D through one set of six knobs; its tabs re-target them.
// The LFO-style group the panel was built with stays unattached and hidden on every page.

#include "editor/ControlTagging.h"
#include "editor/RuvonaSovelQelAudioProcessorEditor.h"
#include "gui/QelButton.h"
#include "gui/QelComboBox.h"
#include "gui/QelKnob.h"

namespace
{
struct MotionKnobRow
{
    const char* plainCaption; // Env A and Env B
    const char* modCaption;   // Env C and Env D
    const char* suffix;
};

// clang-format off
const MotionKnobRow motionKnobRows[] = {
    { "Attack",  "Mod Atk", "_attack"  },
    { "Decay",   "Mod Dec", "_decay"   },
    { "Sustain", "Mod Sus", "_sustain" },
    { "Release", "Mod Rel", "_release" },
    { "Delay",   "Mod Dly", "_delay"   },
    { "Level",   "Mod Lvl", "_level"   },
};
// clang-format on
} // namespace

void RuvonaSovelQelAudioProcessorEditor::selectMotionTab (int tabIndex)
{
    selectedMotionTab = juce::jlimit (0, 3, tabIndex);
    for (size_t i = 0; i < envelopeTabs.size(); ++i)
        if (envelopeTabs[i] != nullptr)
            envelopeTabs[i]->setSelected ((int) i == selectedMotionTab);
    updateMotionBindings();
    refreshParameterAttachments();
    refreshDisplays();
}

void RuvonaSovelQelAudioProcessorEditor::updateMotionBindings()
{
    const auto prefix = juce::String ("env") + (char) ('A' + juce::jlimit (0, 3, selectedMotionTab));
    const bool modCaptions = selectedMotionTab >= 2;
    for (size_t k = 0; k < motionKnobs.size(); ++k)
    {
        const auto& row = motionKnobRows[k];
        configureMotionKnob ((int) k, modCaptions ? row.modCaption : row.plainCaption, prefix + row.suffix, true);
    }

    juce::Component* const lfoStyleGroup[] = { motionWaveCombo,   motionSyncButton,      motionDotButton,
                                                motionTripButton, motionRetriggerButton, motionBipolarButton };
    for (auto* control : lfoStyleGroup)
        rsq::editor::setMotionToggleParameter (control, {});
    if (motionKnobs[0] != nullptr)
        motionKnobs[0]->setTooltip ({});
    // The page switch shows every MAIN widget; this runs after it on every switch to MAIN.
    for (auto* control : lfoStyleGroup)
        if (control != nullptr)
            control->setVisible (false);

    refreshDisplays();
    refreshValueReadouts();
}

void RuvonaSovelQelAudioProcessorEditor::configureMotionKnob (int knobIndex, const juce::String& caption,
                                                              const juce::String& parameterId, bool visible)
{
    if (! juce::isPositiveAndBelow (knobIndex, (int) motionKnobs.size()) || motionKnobs[(size_t) knobIndex] == nullptr)
        return;
    auto* knob = motionKnobs[(size_t) knobIndex];
    knob->setCaption (caption);
    knob->setVisible (visible);
    rsq::editor::setMotionToggleParameter (knob, visible ? parameterId : juce::String());
}
