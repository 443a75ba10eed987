// The pictures and readouts the editor derives from parameter values. Both routines run after
// most editor actions and on every status tick while no voice sounds, so a preview is recomputed
// only when its inputs moved, and every widget setter repaints only on a change.

#include "editor/EditorReadouts.h"
#include "editor/PreviewGenerators.h"
#include "editor/RuvonaSovelQelAudioProcessorEditor.h"
#include "gui/CycleDisplays.h"
#include "gui/EnvelopeDisplay.h"
#include "gui/FilterCurveDisplay.h"
#include "gui/QelKnob.h"
#include "processor/ChoiceLists.h"

#include <cmath>

namespace
{
// Moves of a continuous preview input below this do not change the picture visibly.
constexpr float previewTolerance = 0.0005f;

// For example, 0.5 and 0.5004 count as unmoved, while 0.5 and 0.501 count as moved.
bool movedBeyondTolerance (float a, float b) { return std::abs (a - b) > previewTolerance; }
// Rounds halves away from zero, so 2.5 becomes 3.
int nearest (float value) { return (int) std::lround (value); }
// The index is clamped to 0..3. For example, ("osc", 1) gives "oscB" and ("lfo", 7) gives "lfoD".
juce::String letterPrefix (const char* stem, int index) { return juce::String (stem) + (char) ('A' + juce::jlimit (0, 3, index)); }
} // namespace

void RuvonaSovelQelAudioProcessorEditor::refreshDisplays()
{
    for (int w = 0; w < 3; ++w)
    {
        auto* display = oscWaveDisplays[(size_t) w];
        if (display == nullptr)
            continue;
        const auto prefix = letterPrefix ("osc", w);
        const int waveIndex = nearest (parameterValueOr (prefix + "_wave_index", 0.0f));
        const float morph = parameterValueOr (prefix + "_morph", 0.0f);
        const float phase = parameterValueOr (prefix + "_phase", 0.0f);
        auto& cache = oscPreviewCaches[(size_t) w];
        // Phase is not part of the cache key because it is passed through setPhase, not built into
        // the samples. New samples are made on an empty cache, a wave change, or a morph move
        // beyond the tolerance.
        if (cache.samples.empty() || cache.waveIndex != waveIndex || movedBeyondTolerance (morph, cache.morph))
        {
            cache.waveIndex = waveIndex;
            cache.morph = morph;
            cache.samples = rsq::editor::makeOscillatorPreview (waveIndex, morph);
            display->setSamples (cache.samples);
        }
        // Shape and phase are pushed on every call, clamped to 0..1.
        display->setShapeValue (juce::jlimit (0.0f, 1.0f, morph));
        display->setPhase (juce::jlimit (0.0f, 1.0f, phase));
    }

    if (lfoDisplay != nullptr)
    {
        // All four LFOs share a single cache, so switching to an LFO with different settings
        // regenerates the preview.
        const auto prefix = letterPrefix ("lfo", selectedLfoIndex);
        const int waveA = nearest (parameterValueOr (prefix + "_wave_a", 0.0f));
        const int waveB = nearest (parameterValueOr (prefix + "_wave_b", 0.0f));
        const float blend = parameterValueOr (prefix + "_xfade", 0.0f);
        const float bendA = parameterValueOr (prefix + "_bend_a", 0.0f);
        const float bendB = parameterValueOr (prefix + "_bend_b", 0.0f);
        // When the parameter is missing, the default of 1.0 makes the preview bipolar.
        const bool bipolar = parameterValueOr (prefix + "_bipolar", 1.0f) >= 0.5f;
        auto& cache = lfoPreviewCache;
        if (cache.samples.empty() || cache.waveA != waveA || cache.waveB != waveB || cache.bipolar != bipolar
            || movedBeyondTolerance (blend, cache.blend) || movedBeyondTolerance (bendA, cache.bendA) || movedBeyondTolerance (bendB, cache.bendB))
        {
            // The aggregate's order must follow the cache's field order, with the samples last.
            cache = { waveA, waveB, blend, bendA, bendB, bipolar,
                      rsq::editor::fillLfoPreview (waveA, waveB, blend, bendA, bendB, bipolar) };
            lfoDisplay->setSamples (cache.samples);
        }
        // Because the list is static, it is built once and reused on every later refresh.
        static const auto shapeNames = rsq::params::lfoShapeChoices();
        lfoDisplay->setPhase (juce::jlimit (0.0f, 1.0f, parameterValueOr (prefix + "_phase_a", 0.0f)));
        lfoDisplay->setPosition (juce::jlimit (0.0f, 1.0f, blend));
        lfoDisplay->setLevel (juce::jlimit (0.0f, 1.0f, parameterValueOr (prefix + "_level", 0.0f)));
        lfoDisplay->setCaption (rsq::editor::makeLfoWavePairCaption (shapeNames, waveA, waveB, blend));
    }

    if (filterCurveDisplay != nullptr)
    {
        // Tab 1 shows the second filter, and any other tab shows the first.
        const juce::String prefix = selectedFilterTab == 1 ? "filter2_" : "filter_";
        const float cutoff = juce::jlimit (20.0f, 20000.0f, parameterValueOr (prefix + "cutoff", 8000.0f));
        // Maps 20–20000 Hz onto 0–1 on a log scale. For example, 20 Hz gives 0, 20000 Hz gives 1,
        // and about 632 Hz (20·√1000) gives 0.5.
        const float position = juce::jlimit (0.0f, 1.0f, std::log (cutoff / 20.0f) / std::log (1000.0f));
        const int model = nearest (parameterValueOr (prefix + "type", 0.0f));
        const float resonance = juce::jlimit (0.0f, 1.0f, parameterValueOr (prefix + "resonance", 0.1f));
        filterCurveDisplay->setFilterState (position, resonance, model);
    }

    if (envelopeDisplay != nullptr)
    {
        const auto prefix = letterPrefix ("env", selectedMotionTab);
        // The status timer refreshes on every page: the curve belongs to the MAIN page only.
        envelopeDisplay->setVisible (! isFxPageSelected() && ! isModPageSelected() && ! isBrowserPageSelected());
        envelopeDisplay->setEnvelope (juce::jlimit (0.001f, 10.0f, parameterValueOr (prefix + "_attack", 0.01f)),
                                      juce::jlimit (0.001f, 10.0f, parameterValueOr (prefix + "_decay", 0.2f)),
                                      juce::jlimit (0.0f, 1.0f, parameterValueOr (prefix + "_sustain", 0.7f)),
                                      juce::jlimit (0.001f, 20.0f, parameterValueOr (prefix + "_release", 0.25f)));
    }
    // This routine always hides the motion LFO display.
    if (motionLfoDisplay != nullptr)
        motionLfoDisplay->setVisible (false);
}

void RuvonaSovelQelAudioProcessorEditor::refreshValueReadouts()
{
    // Each knob's final text is set once: clearing a text and setting it again would repaint the
    // knob on every status tick.
    if (motionKnobs[0] != nullptr)
        motionKnobs[0]->setValueText ({});
    // Only lfoKnobs[0] gets a custom readout. The other LFO knobs, and motionKnobs[0], are given
    // empty value text.
    for (size_t k = 1; k < lfoKnobs.size(); ++k)
        if (lfoKnobs[k] != nullptr)
            lfoKnobs[k]->setValueText ({});

    if (auto* time = lfoKnobs[0])
    {
        const auto prefix = letterPrefix ("lfo", selectedLfoIndex);
        // The readout depends on the sync flag, which defaults to on, and on both the synced rate
        // and the free rate.
        const auto readout = rsq::editor::lfoTimeReadout (parameterValueOr (prefix + "_sync", 1.0f) >= 0.5f,
                                                          parameterValueOr (prefix + "_sync_rate", 3.0f),
                                                          parameterValueOr (prefix + "_rate", 1.0f));
        time->setValueText (readout.valueText);
        // The tooltip is replaced only when its text differs.
        if (time->getTooltip() != readout.tooltip)
            time->setTooltip (readout.tooltip);
    }
}
