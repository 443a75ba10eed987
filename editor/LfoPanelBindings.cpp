// The LFO panel edits LFOs A to D through one set of controls; its tabs and its Source combo
// re-target them. The quick route wires the shown LFO to a target through the one route reserved
// for that LFO (LFO A route 9 .. LFO D route 12), overwriting what that route held.

#include "editor/ControlTagging.h"
#include "editor/RuvonaSovelQelAudioProcessorEditor.h"
#include "gui/QelButton.h"
#include "gui/QelComboBox.h"
#include "gui/QelKnob.h"
#include "processor/ChoiceLists.h"
#include "processor/RuvonaSovelQelAudioProcessor.h"

#include <algorithm>
#include <cmath>

namespace
{
// One knob of the LFO panel: the caption it shows and the suffix added to the selected LFO's
// prefix to name the parameter it edits. Rows are read by knob position, so there must be a row
// for every entry of lfoKnobs.
struct LfoKnobRow
{
    const char* caption;
    const char* suffix;
};

// The Time knob always edits the synced division; its readout tells the free rate apart.
// clang-format off
const LfoKnobRow lfoKnobRows[] = {
    { "Time",   "_sync_rate" },
    { "Level",  "_level"     },
    { "Delay",  "_delay"     },
    { "Fade",   "_fade"      },
    { "Blend",  "_xfade"     },
    { "Bend A", "_bend_a"    },
    { "Bend B", "_bend_b"    },
    { "Phase",  "_phase_a"   },
};
// clang-format on

// Osc A, B and C Random cannot be modulated by an LFO.
constexpr int refusedQuickTargets[] = { 8, 20, 32 };
// Any quick-route target index above this becomes 0 in applyLfoQuickRoute, which leaves the route
// disabled.
constexpr int lastQuickTarget = 67;
// A level or amount this close to zero would make the new route inaudible.
constexpr float silentThreshold = 0.001f;

// Every name, prefix and route below goes through this clamp, so they never point past LFO D:
// index 5 becomes 3, giving "lfoD", "LFO D" and "mod12".
int clampedLfo (int index) { return juce::jlimit (0, 3, index); }
juce::String lfoPrefix (int index) { return juce::String ("lfo") + (char) ('A' + clampedLfo (index)); }
juce::String lfoName (int index) { return juce::String ("LFO ") + (char) ('A' + clampedLfo (index)); }
// Each LFO owns one route: index 0..3 maps to route 9..12, so LFO C (2) gives "mod11".
juce::String quickRoutePrefix (int index) { return "mod" + juce::String (clampedLfo (index) + 9); }
} // namespace

// The shared controls are re-tagged before the attachments, displays and readouts are refreshed,
// so those refreshes see the new LFO's parameter ids.
void RuvonaSovelQelAudioProcessorEditor::selectLfo (int lfoIndex)
{
    selectedLfoIndex = clampedLfo (lfoIndex);
    updateLfoTabButtons();
    updateLfoBindings();
    refreshParameterAttachments();
    refreshDisplays();
    refreshValueReadouts();
    if (statusLabel != nullptr)
        statusLabel->setText (lfoName (selectedLfoIndex), juce::dontSendNotification);
}

void RuvonaSovelQelAudioProcessorEditor::updateLfoTabButtons()
{
    for (size_t i = 0; i < lfoTabs.size(); ++i)
        if (lfoTabs[i] != nullptr)
            lfoTabs[i]->setSelected ((int) i == selectedLfoIndex);
}

// Points every shared control at the selected LFO's parameters, sets the tooltips again, and sets
// the quick-route combos without notification so that no change callback fires.
void RuvonaSovelQelAudioProcessorEditor::updateLfoBindings()
{
    const auto prefix = lfoPrefix (selectedLfoIndex);
    struct TaggedControl
    {
        juce::Component* control;
        const char* suffix;
        const char* tooltip;
    };
    const TaggedControl tagged[] = {
        { lfoWaveACombo, "_wave_a", "LFO Wave A" },
        { lfoWaveBCombo, "_wave_b", "LFO Wave B, blended with Wave A by the Blend knob" },
        { lfoSyncButton, "_sync", "LFO tempo sync" },
        { lfoDotButton, "_dot", "Dotted LFO rate" },
        { lfoTripButton, "_trip", "Triplet LFO rate" },
        { lfoRetriggerButton, "_retrigger", "Retrigger LFO on note start" },
        { lfoBipolarButton, "_bipolar", "Bipolar modulation" },
    };
    for (const auto& row : tagged)
        rsq::editor::setMotionToggleParameter (row.control, prefix + row.suffix);
    // The loop runs over lfoKnobs and reads lfoKnobRows at the same index.
    for (size_t k = 0; k < lfoKnobs.size(); ++k)
        configureLfoKnob ((int) k, lfoKnobRows[k].caption, prefix + lfoKnobRows[k].suffix);

    const auto setTip = [] (juce::Component* control, const char* tip)
    {
        if (auto* client = dynamic_cast<juce::SettableTooltipClient*> (control))
            client->setTooltip (tip);
    };
    for (const auto& row : tagged)
        setTip (row.control, row.tooltip);
    setTip (lfoWaveAPreviousButton, "Previous LFO Wave A");
    setTip (lfoWaveANextButton, "Next LFO Wave A");
    setTip (lfoWaveBPreviousButton, "Previous LFO Wave B");
    setTip (lfoWaveBNextButton, "Next LFO Wave B");

    if (lfoQuickSourceCombo != nullptr)
    {
        // Source ids are 1-based: LFO index 0..3 becomes id 1..4.
        lfoQuickSourceCombo->setSelectedId (clampedLfo (selectedLfoIndex) + 1, juce::dontSendNotification);
        lfoQuickSourceCombo->setTooltip ("LFO quick-route source");
    }
    if (lfoQuickTargetCombo != nullptr)
    {
        const int targets = rsq::params::modTargetChoices().size();
        // The route's stored target is rounded to the nearest choice index.
        const int target = (int) std::lround (parameterValueOr (quickRoutePrefix (selectedLfoIndex) + "_target", 0.0f));
        // Combo ids are index + 1, capped at the number of choices. A stored target of 4 selects
        // id 5, a target past the list selects the last id, and a negative target selects id 1.
        lfoQuickTargetCombo->setSelectedId (target >= 0 ? juce::jmin (target + 1, targets) : 1, juce::dontSendNotification);
        lfoQuickTargetCombo->setTooltip ("LFO quick-route target");
    }
    updateLfoTabButtons();
}

// Does nothing for an index outside lfoKnobs or a missing knob. Otherwise it sets the caption,
// shows the knob and re-tags it with the given parameter.
void RuvonaSovelQelAudioProcessorEditor::configureLfoKnob (int knobIndex, const juce::String& caption,
                                                           const juce::String& parameterId)
{
    if (! juce::isPositiveAndBelow (knobIndex, (int) lfoKnobs.size()) || lfoKnobs[(size_t) knobIndex] == nullptr)
        return;
    auto* knob = lfoKnobs[(size_t) knobIndex];
    knob->setCaption (caption);
    knob->setVisible (true);
    rsq::editor::setMotionToggleParameter (knob, parameterId);
}

// Wave 0 steps Wave A and any other value steps Wave B. The current shape comes from the parameter
// when it exists and from the combo otherwise.
void RuvonaSovelQelAudioProcessorEditor::stepLfoWave (int direction, int wave)
{
    const auto parameterId = lfoPrefix (selectedLfoIndex) + (wave == 0 ? "_wave_a" : "_wave_b");
    auto* combo = wave == 0 ? lfoWaveACombo : lfoWaveBCombo;
    const int n = rsq::params::lfoShapeChoices().size();
    if (n == 0)
        return;
    int current = combo != nullptr ? combo->getSelectedId() - 1 : 0;
    if (audioProcessor.parameters.getParameter (parameterId) != nullptr)
        current = (int) std::lround (parameterValueOr (parameterId, (float) current));
    current = juce::jlimit (0, n - 1, current);
    // The step wraps around: with n shapes, n - 1 stepped forward gives 0 and 0 stepped back gives
    // n - 1. Adding n keeps the left side of % non-negative, and any direction that is not
    // negative steps forward.
    const int next = (current + n + (direction < 0 ? -1 : 1)) % n;

    // The undo step is opened before the write, so the change is recorded as one edit.
    beginUndoStepFor (parameterId);
    setParameterFromUi (parameterId, (float) next);
    // The combo is set without notification, so the combo listener does not write the parameter a
    // second time.
    if (combo != nullptr)
        combo->setSelectedId (next + 1, juce::dontSendNotification);
    refreshDisplays();
}

// Overwrites the selected LFO's reserved route with that LFO as source and the chosen target.
// Target 0 turns the route off.
void RuvonaSovelQelAudioProcessorEditor::applyLfoQuickRoute()
{
    if (lfoQuickTargetCombo == nullptr)
        return;
    const int lfo = clampedLfo (selectedLfoIndex);
    const auto route = quickRoutePrefix (lfo);
    const auto prefix = lfoPrefix (lfo);
    const auto name = lfoName (lfo);

    // Combo id 1, or no selection, gives target 0.
    int target = juce::jmax (0, lfoQuickTargetCombo->getSelectedId() - 1);
    // A target that is refused or past the last one is reset to 0, so the route is disabled
    // instead of pointing at it.
    if (target > lastQuickTarget || std::find (std::begin (refusedQuickTargets), std::end (refusedQuickTargets), target)
                                        != std::end (refusedQuickTargets))
        target = 0;
    // The source is the position of the LFO's name in the source list. If the name is not found,
    // indexOf returns -1 and the source becomes 0.
    const int source = juce::jmax (0, rsq::params::modSourceChoices().indexOf (name));

    beginUndoStep ("Quick route: " + name);
    setParameterFromUi (route + "_enabled", target > 0 ? 1.0f : 0.0f);
    setParameterFromUi (route + "_source", (float) source);
    setParameterFromUi (route + "_target", (float) target);
    // A real target also switches the LFO on. A level below 0.001 is raised to 0.5 and an amount
    // with magnitude below 0.001 is raised to 0.2, each only when that parameter exists.
    if (target > 0)
    {
        setParameterFromUi (prefix + "_enabled", 1.0f);
        const auto exists = [this] (const juce::String& id) { return audioProcessor.parameters.getParameter (id) != nullptr; };
        const auto level = prefix + "_level";
        if (exists (level) && parameterValueOr (level, 0.0f) < silentThreshold)
            setParameterFromUi (level, 0.5f);
        const auto amount = route + "_amount";
        if (exists (amount) && std::abs (parameterValueOr (amount, 0.0f)) < silentThreshold)
            setParameterFromUi (amount, 0.2f);
    }

    // The combo is moved to the target actually written, so a refused choice shows as id 1.
    if (lfoQuickTargetCombo->getSelectedId() != target + 1)
        lfoQuickTargetCombo->setSelectedId (target + 1, juce::dontSendNotification);
    if (statusLabel != nullptr)
    {
        const auto targets = rsq::params::modTargetChoices();
        // An index outside the target list is shown as "None".
        const auto targetName = juce::isPositiveAndBelow (target, targets.size()) ? targets[target] : juce::String ("None");
        statusLabel->setText ("Quick route: " + name + " -> " + targetName, juce::dontSendNotification);
    }
}
