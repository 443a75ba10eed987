/*
 * Builds one half of a gallery page of displays, fed from the engine's own code rather than from
 * canned data. The constructor puts a heading at the top, then fills the half with either filter
 * curves and envelopes or oscillator waves and LFO shapes. Each display goes through
 * placeLabelled, which sets a caption 15 pixels above it and then calls place. place names the
 * display after its label and keeps it in widgets, and also in the paint-counted list if it counts
 * its paints. pushShownValuesAgain walks those widgets and sets each display again with the values
 * it already shows, so the run can check that unchanged pushes cause no repaint.
 */
#include "DisplaysPage.h"

#include "dsp/filters/FilterModels.h"
#include "dsp/mod/VoiceLfo.h"
#include "dsp/osc/WaveGenerators.h"
#include "gui/CycleDisplays.h"
#include "gui/EnvelopeDisplay.h"
#include "gui/FilterCurveDisplay.h"
#include "processor/ChoiceLists.h"

namespace rsq::gallery
{
namespace
{
using rsq::gui::EnvelopeDisplay;
using rsq::gui::FilterCurveDisplay;
using rsq::gui::LfoDisplay;
using rsq::gui::WaveformDisplay;

// The first model of each response type, as the engine describes its models.
int firstModelWithResponse (int response)
{
    // Scans models 0 to 55 in order and returns the first whose described response matches. If
    // none matches it falls back to model 0, so a missing response type still gets a valid model.
    for (int model = 0; model < 56; ++model)
        if (rsq::dsp::filterModelInfo (model).response == response)
            return model;
    return 0;
}

std::vector<float> waveCycle (rsq::dsp::Wave wave)
{
    // One cycle of 256 samples at a low pitch, as the editor's oscillator preview takes it.
    rsq::dsp::SubOscillator sub;
    std::vector<float> cycle (256);
    for (size_t i = 0; i < cycle.size(); ++i)
        cycle[i] = rsq::dsp::renderWave ((int) wave, (float) i / 256.0f, 1.0f / 256.0f, 0.5f, sub);
    return cycle;
}

std::vector<float> lfoCycle (rsq::dsp::LfoShape shape)
{
    rsq::dsp::VoiceLfo lfo;
    // A fixed seed, so random shapes draw the same cycle on every run and the screenshots stay
    // comparable.
    lfo.seed (20261213u);
    std::vector<float> cycle (512);
    for (size_t i = 0; i < cycle.size(); ++i)
        cycle[i] = lfo.shapeValue ((int) shape, (float) i / 512.0f, 0.0f, 32);
    return cycle;
}
} // namespace

DisplaysHalf::DisplaysHalf (const juce::String& heading, Content content)
{
    // The heading sits in the strip above y 18; the first row of displays starts at y 38, and its
    // captions start at y 23.
    placeCaption (heading, { 8, 2, 300, 16 });

    if (content == Content::curvesAndEnvelopes)
        addCurvesAndEnvelopes();
    else
        addWavesAndLfos();
}

void DisplaysHalf::addCurvesAndEnvelopes()
{
    namespace response = rsq::dsp::FilterResponse;
    const auto names = rsq::params::filterModelChoices();
    // Row order is lowpass, highpass, bandpass, notch, so row r shows models[r].
    const int models[] { firstModelWithResponse (response::lowpass), firstModelWithResponse (response::highpass),
                         firstModelWithResponse (response::bandpass), firstModelWithResponse (response::notch) };
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 2; ++column)
        {
            const float resonance = column == 0 ? 0.1f : 0.85f;
            // The label is also the widget's name, which find and the paint reports use. The
            // resonance in it keeps the two columns' names distinct.
            const auto label = names[models[row]] + " (" + juce::String (models[row]) + "), resonance " + juce::String (resonance, 2);
            // A 2 by 4 grid: x = 8 + column * 304 and y = 38 + row * 114, so row 3 sits at y 380
            // and ends at 476, above the envelopes at 512.
            auto& curve = placeLabelled (std::make_unique<Counted<FilterCurveDisplay>>(), { 8 + column * 304, 38 + row * 114, 292, 96 }, label);
            // The cutoff rises by row, from 0.45 for row 0 to 0.75 for row 3.
            curve.setFilterState (0.45f + 0.1f * (float) row, resonance, models[row]);
        }

    auto& shortEnvelope = placeLabelled (std::make_unique<Counted<EnvelopeDisplay>>(), { 8, 512, 310, 110 }, "Short: 2 ms, 120 ms, 0.4, 80 ms");
    // The values match the label: 2 ms attack, 120 ms decay, sustain 0.4 and 80 ms release, given
    // in seconds.
    shortEnvelope.setEnvelope (0.002f, 0.12f, 0.4f, 0.08f);
    auto& longEnvelope = placeLabelled (std::make_unique<Counted<EnvelopeDisplay>>(), { 330, 512, 310, 110 }, "Long: 4 s, 6 s, 0.7, 14 s");
    longEnvelope.setEnvelope (4.0f, 6.0f, 0.7f, 14.0f);
}

void DisplaysHalf::addWavesAndLfos()
{
    using rsq::dsp::Wave;
    const std::pair<const char*, Wave> waves[] { { "Saw", Wave::saw }, { "Square", Wave::square }, { "Glass", Wave::glass },
                                                 { "Noise", Wave::noise } };
    for (int i = 0; i < 4; ++i)
    {
        // A 2 by 2 grid: i = 3 lands at x 236, y 144. Only Square (i = 1) gets the phase suffix
        // and, below, a non-zero phase.
        auto& display = placeLabelled (std::make_unique<Counted<WaveformDisplay>>(), { 8 + (i % 2) * 228, 38 + (i / 2) * 106, 216, 88 },
                               juce::String ("Wave ") + waves[i].first + (i == 1 ? ", phase 0.25" : ""));
        display.setSamples (waveCycle (waves[i].second));
        display.setPhase (i == 1 ? 0.25f : 0.0f);
    }
    // No samples are pushed, so this display shows what it draws before any data arrives.
    auto& defaultWave = placeLabelled (std::make_unique<Counted<WaveformDisplay>>(), { 468, 38, 216, 88 }, "Default sine (no samples pushed)");
    // The reference is not used; the display only needs to be placed.
    juce::ignoreUnused (defaultWave);

    using rsq::dsp::LfoShape;
    struct LfoSample
    {
        const char* name;
        LfoShape shape;
        float level, phase;
    };
    const LfoSample lfos[] { { "Sine", LfoShape::Sine, 1.0f, 0.0f },
                             { "Ramp", LfoShape::Ramp, 0.6f, 0.25f },
                             { "8 Steps", static_cast<LfoShape> (18), 0.3f, 0.5f },
                             { "Random Hold", static_cast<LfoShape> (21), 0.0f, 0.8f } };
    for (int i = 0; i < 4; ++i)
    {
        const auto label = juce::String (lfos[i].name) + ", level " + juce::String (lfos[i].level, 1) + ", phase "
                           + juce::String (lfos[i].phase, 2);
        // A second 2 by 2 grid below the waves, rows at y 270 and 396, columns 322 pixels apart.
        auto& display = placeLabelled (std::make_unique<Counted<LfoDisplay>>(), { 8 + (i % 2) * 322, 270 + (i / 2) * 126, 310, 108 }, label);
        display.setSamples (lfoCycle (lfos[i].shape));
        display.setCaption (lfos[i].name);
        display.setLevel (lfos[i].level);
        display.setPhase (lfos[i].phase);
    }
}

void DisplaysHalf::pushShownValuesAgain()
{
    // The captions in widgets are plain labels, match none of the casts and are left alone.
    for (auto* widget : widgets)
    {
        if (auto* curve = dynamic_cast<FilterCurveDisplay*> (widget))
            curve->setFilterState (curve->getCutoff(), curve->getResonance(), curve->getModel());
        else if (auto* envelope = dynamic_cast<EnvelopeDisplay*> (widget))
            envelope->setEnvelope (envelope->getAttack(), envelope->getDecay(), envelope->getSustain(), envelope->getRelease());
        else if (auto* wave = dynamic_cast<WaveformDisplay*> (widget))
        {
            wave->setSamples (wave->getSamples());
            wave->setPhase (wave->getPhase());
            wave->setShapeValue (wave->getShapeValue());
        }
        else if (auto* lfo = dynamic_cast<LfoDisplay*> (widget))
        {
            lfo->setSamples (lfo->getSamples());
            lfo->setCaption (lfo->getCaption());
            lfo->setLevel (lfo->getLevel());
            lfo->setPhase (lfo->getPhase());
            lfo->setPosition (lfo->getPosition());
        }
    }
}

} // namespace rsq::gallery
