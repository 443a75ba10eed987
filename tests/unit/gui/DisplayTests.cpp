/*
 * Tests the filter curve, envelope and cycle displays at two levels: free mapping functions are
 * checked against worked numbers, and the components are checked for clamping, for repainting only
 * when a shown value changes, and for caching their background. Each component under test is added
 * to a sized parent and made visible, so countRepaints can see its repaint requests and snapshot
 * can paint it off screen.
 */
#include "GuiRender.h"

#include "dsp/filters/FilterModels.h"
#include "gui/CycleDisplays.h"
#include "gui/EnvelopeDisplay.h"
#include "gui/FilterCurveDisplay.h"
#include "processor/ChoiceLists.h"

#include <gtest/gtest.h>

#include <limits>

using namespace rsq::gui;
using namespace rsq::gui::testing;

namespace
{
// The curve offset of a model at position t for a curve 100 px high, so the expected values below
// read as pixels.
float offsetAt (int model, float t, float cutoff, float resonance)
{
    return filterCurveOffset (filterCurveShapeOf (model), t, cutoff, resonance, 100.0f);
}
} // namespace

TEST (FilterCurveDisplay, CurveFollowsTheEnginesResponseForEveryModel)
{
    namespace response = rsq::dsp::FilterResponse;
    for (int model = 0; model < 56; ++model)
    {
        const auto r = rsq::dsp::filterModelInfo (model).response;
        // The expected shape comes from the engine's own response: highpass stays highpass,
        // bandpass and peak both draw as band, notch draws as notch, and any other response falls
        // back to lowpass.
        const auto expected = r == response::highpass                        ? FilterCurveShape::highpass
                              : r == response::bandpass || r == response::peak ? FilterCurveShape::band
                              : r == response::notch                         ? FilterCurveShape::notch
                                                                             : FilterCurveShape::lowpass;
        EXPECT_EQ (filterCurveShapeOf (model), expected) << model;
    }

    // The models whose names say their one response, Lite codes included.
    using S = FilterCurveShape;
    // clang-format off
    const std::pair<int, S> named[] {
        { 0, S::lowpass },  { 3, S::lowpass },   { 5, S::lowpass },   { 7, S::lowpass },
        { 8, S::highpass }, { 9, S::highpass },  { 10, S::highpass }, { 11, S::highpass },
        { 12, S::band },    { 13, S::band },     { 14, S::band },     { 15, S::band },
        { 16, S::notch },   { 17, S::notch },    { 18, S::lowpass },  { 19, S::highpass },
        { 20, S::band },    { 21, S::band },     { 38, S::lowpass },  { 39, S::highpass },
        { 40, S::band },    { 41, S::notch },    { 42, S::band },     { 43, S::lowpass },
        { 44, S::highpass },{ 45, S::band },     { 46, S::notch },    { 47, S::band },
        { 48, S::lowpass }, { 49, S::lowpass },  { 50, S::lowpass },  { 51, S::highpass },
        { 52, S::lowpass }, { 53, S::lowpass },  { 54, S::lowpass },  { 55, S::lowpass },
    };
    // clang-format on
    const auto names = rsq::params::filterModelChoices();
    // These are checked apart from the engine table, so a change there alone cannot move these
    // models; the failure message adds the model's choice name.
    for (auto [model, shape] : named)
        EXPECT_EQ (filterCurveShapeOf (model), shape) << model << " " << names[model];
}

TEST (FilterCurveDisplay, CurveShapesAtTheCutoff)
{
    const float cutoff = 0.5f, resonance = 0.4f;
    // Model 12 peaks at the cutoff, 16 dips to 0.18 of the height, 9 rises, 55 and 34 fall.
    EXPECT_GT (offsetAt (12, cutoff, cutoff, resonance), offsetAt (12, 0.1f, cutoff, resonance) + 50.0f);
    // The expected 13.32 is 100 × 0.18 × 0.74, using the same 0.74 factor as the lowpass values
    // below.
    EXPECT_NEAR (offsetAt (16, cutoff, cutoff, resonance), 100.0f * 0.18f * 0.74f, 1e-4f);
    EXPECT_GT (offsetAt (16, 0.05f, cutoff, resonance), 60.0f);
    EXPECT_GT (offsetAt (9, 0.95f, cutoff, resonance), offsetAt (9, 0.05f, cutoff, resonance) + 60.0f);
    for (int model : { 55, 34 })
        EXPECT_GT (offsetAt (model, 0.05f, cutoff, resonance), offsetAt (model, 0.95f, cutoff, resonance) + 60.0f) << model;

    // The resonance bump of the lowpass and highpass curves goes with the resonance.
    EXPECT_NEAR (offsetAt (55, cutoff, cutoff, 0.0f), 0.5f * 100.0f * 0.74f, 1e-3f);
    // At cutoff 0.5 the lowpass without resonance sits at 0.5 × 100 × 0.74 = 37, and full
    // resonance lifts that point by exactly 36 to 73.
    EXPECT_NEAR (offsetAt (55, cutoff, cutoff, 1.0f), 0.5f * 100.0f * 0.74f + 36.0f, 1e-3f);
}

// Each step sets cutoff, resonance and model and says whether a repaint must follow. Moves of
// 0.0003 in cutoff and 0.0014 in resonance away from 0.5 and 0.1 are too small to repaint, while a
// model change or the 0.5009 cutoff does repaint. The values 7 and −2 clamp to 1 and 0, so the 1
// and 0 that follow change nothing.
TEST (FilterCurveDisplay, SetterThresholdsAndClamps)
{
    juce::Component parent;
    parent.setSize (400, 200);
    FilterCurveDisplay display;
    display.setBounds (0, 0, 292, 96);
    parent.addAndMakeVisible (display);
    auto& repaints = countRepaints (display);

    // clang-format off
    const std::tuple<float, float, int, bool> steps[] {
        { 0.5003f, 0.1f,    0, false },
        { 0.5f,    0.1014f, 0, false },
        { 0.5f,    0.1f,    3, true },
        { 0.5009f, 0.1f,    3, true },
        { 7.0f,    -2.0f,   3, true },
        { 1.0f,    0.0f,    3, false },
    };
    // clang-format on
    for (auto [cutoff, resonance, model, repaints_] : steps)
    {
        repaints.count = 0;
        display.setFilterState (cutoff, resonance, model);
        EXPECT_EQ (repaints.count > 0, repaints_) << cutoff << " " << resonance << " " << model;
    }
    EXPECT_EQ (display.getCutoff(), 1.0f);
    EXPECT_EQ (display.getResonance(), 0.0f);
}

TEST (FilterCurveDisplay, BackgroundIsRenderedOncePerSizeAndEnabledState)
{
    juce::Component parent;
    parent.setSize (400, 200);
    FilterCurveDisplay display;
    display.setBounds (0, 0, 292, 96);
    parent.addAndMakeVisible (display);

    // The first paint renders the background once; a new filter state is then drawn over the
    // cached background without rendering it again.
    snapshot (display);
    EXPECT_EQ (display.getBackgroundRenderCount(), 1);
    display.setFilterState (0.8f, 0.7f, 12);
    snapshot (display);
    snapshot (display);
    EXPECT_EQ (display.getBackgroundRenderCount(), 1);

    // A new size renders the background a second time.
    display.setSize (300, 100);
    snapshot (display);
    EXPECT_EQ (display.getBackgroundRenderCount(), 2);

    // This snapshot at the same size adds no render. Disabling the parent then forces the third,
    // and the disabled top 4 px strip carries less alpha than the enabled one.
    const auto enabled = snapshot (display);
    parent.setEnabled (false);
    const auto disabled = snapshot (display);
    EXPECT_EQ (display.getBackgroundRenderCount(), 3);
    EXPECT_LT (alphaSum (disabled.getClippedImage ({ 0, 0, 300, 4 })), alphaSum (enabled.getClippedImage ({ 0, 0, 300, 4 })));
    snapshot (display);
    EXPECT_EQ (display.getBackgroundRenderCount(), 3);

    // A display of zero size paints nothing and leaves the count at 3.
    display.setSize (0, 0);
    snapshot (display);
    EXPECT_EQ (display.getBackgroundRenderCount(), 3);
}

TEST (EnvelopeDisplay, SetterClampsAndRepaintsOnChange)
{
    juce::Component parent;
    parent.setSize (400, 200);
    EnvelopeDisplay display;
    display.setBounds (0, 0, 310, 110);
    parent.addAndMakeVisible (display);
    auto& repaints = countRepaints (display);

    // These values cause no repaint, so they must match what the display already shows.
    display.setEnvelope (0.005f, 0.2f, 0.8f, 0.15f);
    EXPECT_EQ (repaints.count, 0);
    // Values out of range clamp: attack and release to at least 0.001, decay to at most 10 and
    // sustain to at most 1.
    display.setEnvelope (0.0f, 50.0f, 2.0f, 0.0f);
    EXPECT_EQ (display.getAttack(), 0.001f);
    EXPECT_EQ (display.getDecay(), 10.0f);
    EXPECT_EQ (display.getSustain(), 1.0f);
    EXPECT_EQ (display.getRelease(), 0.001f);
    EXPECT_GT (repaints.count, 0);
    repaints.count = 0;
    // Every value here clamps to the state just set (0.001, 10, 1, 0.001), so nothing changes and
    // nothing repaints.
    display.setEnvelope (-1.0f, 11.0f, 1.5f, -3.0f);
    EXPECT_EQ (repaints.count, 0);
    display.setEnvelope (0.001f, 10.0f, 1.0f, 25.0f);
    EXPECT_EQ (display.getRelease(), 20.0f);
}

TEST (EnvelopeDisplay, TimeTextsAndSegmentWidths)
{
    // clang-format off
    const std::pair<float, const char*> times[] {
        { 0.25f, "250 ms" }, { 0.9996f, "1000 ms" }, { 1.5f, "1.50 s" }, { 9.999f, "10.00 s" }, { 10.0f, "10.0 s" }, { 12.0f, "12.0 s" },
    };
    // clang-format on
    for (auto [seconds, text] : times)
        EXPECT_EQ (formatEnvelopeTime (seconds), text) << seconds;

    // In a 100 px width a 10 s attack takes 30 px, while a 0.001 s attack still keeps 8 px.
    EXPECT_NEAR (envelopeSegmentWidths (100.0f, 10.0f, 0.2f, 0.15f).attack, 30.0f, 1e-4f);
    EXPECT_NEAR (envelopeSegmentWidths (100.0f, 0.001f, 0.2f, 0.15f).attack, 8.0f, 1e-4f);
    // With no width at all the attack shrinks to 0, yet the sustain keeps its 8 px.
    const auto narrow = envelopeSegmentWidths (0.0f, 1.0f, 1.0f, 1.0f);
    EXPECT_EQ (narrow.attack, 0.0f);
    EXPECT_EQ (narrow.sustain, 8.0f);

    // Narrow and zero widths must paint without throwing, and a 25 px width still paints
    // something.
    for (int width : { 25, 10, 0 })
    {
        EnvelopeDisplay display;
        display.setSize (width, 60);
        EXPECT_NO_THROW (snapshot (display)) << width;
    }
    EnvelopeDisplay display;
    display.setSize (25, 60);
    EXPECT_GT (alphaSum (snapshot (display)), 0.0);
}

TEST (CycleDisplays, NormaliseAround)
{
    // A third argument of 0.0001 gives 0 rather than a large value, and results are clamped to
    // −1..1, so 5 gives 1 and −5 gives −1.
    EXPECT_EQ (normaliseAround (0.5f, 0.0f, 0.0001f), 0.0f);
    EXPECT_FLOAT_EQ (normaliseAround (0.5f, 0.0f, 1.0f), 0.5f);
    EXPECT_EQ (normaliseAround (5.0f, 0.0f, 1.0f), 1.0f);
    EXPECT_EQ (normaliseAround (-5.0f, 0.0f, 1.0f), -1.0f);
}

TEST (CycleDisplays, CycleMappingOfEdgeVectors)
{
    // Plot at (0, 0), 100 x 100: y = 50 - 100 * normalised * 0.48.
    struct Case
    {
        const char* name;
        std::vector<float> samples;
        float topY, bottomY; // of the line path's bounds
        // The width of the line's bounds: 0 for a single sample and the full 100 px otherwise.
        float width;
    };
    // A single sample or a constant set draws flat at y 50. The ±0.1 samples spread to ±0.4 of the
    // scale, giving 50 ∓ 19.2, and ±3 reaches the full ±1, giving y 2 and 98.
    const Case cases[] {
        { "one sample",  { 0.7f },                         50.0f, 50.0f, 0.0f },
        { "constant",    std::vector<float> (16, 0.3f),    50.0f, 50.0f, 100.0f },
        { "small range", { -0.1f, 0.1f, -0.1f, 0.1f },    50.0f - 48.0f * 0.4f, 50.0f + 48.0f * 0.4f, 100.0f },
        { "large range", { -3.0f, 3.0f, 0.0f },            2.0f, 98.0f, 100.0f },
    };
    for (const auto& c : cases)
    {
        const auto paths = mapCycle (c.samples, 0.0f, 0.0f, 100.0f, 100.0f, 0);
        const auto bounds = paths.line.getBounds();
        EXPECT_NEAR (bounds.getY(), c.topY, 1e-3f) << c.name;
        EXPECT_NEAR (bounds.getBottom(), c.bottomY, 1e-3f) << c.name;
        EXPECT_NEAR (bounds.getWidth(), c.width, 1e-3f) << c.name;
    }
    // An empty sample set gives an empty line and a fill with no height.
    const auto empty = mapCycle ({}, 0.0f, 0.0f, 100.0f, 100.0f, 0);
    EXPECT_TRUE (empty.line.isEmpty());
    EXPECT_EQ (empty.fill.getBounds().getHeight(), 0.0f);

    // Rotation: the first point is sample `rotation`.
    const auto rotated = mapCycle ({ 1.0f, -1.0f, 0.0f, 0.5f }, 0.0f, 0.0f, 100.0f, 100.0f, 2);
    juce::Path::Iterator it (rotated.line);
    ASSERT_TRUE (it.next());
    // With rotation 2 the first point is the sample 0.0, which maps to y 50.
    EXPECT_NEAR (it.y1, 50.0f, 1e-3f);
}

TEST (CycleDisplays, RotationAndSettersRepaintOnlyOnChange)
{
    juce::Component parent;
    parent.setSize (400, 200);
    WaveformDisplay wave;
    LfoDisplay lfo;
    wave.setBounds (0, 0, 216, 88);
    lfo.setBounds (0, 90, 310, 108);
    parent.addAndMakeVisible (wave);
    parent.addAndMakeVisible (lfo);

    // The default sine starts at sample 64, its zero crossing downwards; the LFO is not rotated.
    EXPECT_EQ (wave.getSamples().size(), 128u);
    // 64 is half of the 128 samples, and phase 0.25 then gives 96 = 64 + 0.25 × 128.
    EXPECT_EQ (wave.getRotation(), 64);
    EXPECT_EQ (lfo.getSamples().size(), 512u);
    EXPECT_EQ (lfo.getRotation(), 0);
    wave.setPhase (0.25f);
    EXPECT_EQ (wave.getRotation(), 96);

    auto& waveRepaints = countRepaints (wave);
    auto& lfoRepaints = countRepaints (lfo);
    // Each call below passes what is already shown, so none may repaint. setLevel (3.0) counts as
    // unchanged because the level clamps to 1, and Sine is the LFO's current caption.
    wave.setSamples (wave.getSamples());
    wave.setPhase (0.25f);
    wave.setShapeValue (0.0f);
    lfo.setSamples (lfo.getSamples());
    lfo.setCaption ("Sine");
    lfo.setLevel (3.0f);
    lfo.setPhase (0.0f);
    lfo.setPosition (0.0f);
    EXPECT_EQ (waveRepaints.count, 0);
    EXPECT_EQ (lfoRepaints.count, 0);

    // The phase is clamped to 1. The four changes that follow cause two repaints for each display:
    // phase and position for the LFO, shape value and samples for the waveform.
    lfo.setPhase (1.5f);
    EXPECT_EQ (lfo.getPhase(), 1.0f);
    lfo.setPosition (0.3f);
    wave.setShapeValue (0.6f);
    wave.setSamples ({ 0.0f, 1.0f });
    EXPECT_EQ (lfoRepaints.count, 2);
    EXPECT_EQ (waveRepaints.count, 2);

    // Values that are not numbers keep what is shown.
    for (const float bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() })
    {
        // Both setters drop NaN and infinity. Phase 0.25, the two-sample rotation of 1, LFO phase
        // 1 and level 1 all stay, with no further repaint.
        wave.setPhase (bad);
        lfo.setPhase (bad);
        lfo.setLevel (bad);
    }
    EXPECT_EQ (wave.getPhase(), 0.25f);
    EXPECT_EQ (wave.getRotation(), 1);
    EXPECT_EQ (lfo.getPhase(), 1.0f);
    EXPECT_EQ (lfo.getLevel(), 1.0f);
    EXPECT_EQ (lfoRepaints.count, 2);
    EXPECT_EQ (waveRepaints.count, 2);

    for (auto* display : { static_cast<juce::Component*> (&wave), static_cast<juce::Component*> (&lfo) })
        EXPECT_GT (alphaSum (snapshot (*display)), 0.0);
    // Empty sample sets must still paint without throwing.
    wave.setSamples ({});
    lfo.setSamples ({});
    EXPECT_NO_THROW (snapshot (wave));
    EXPECT_NO_THROW (snapshot (lfo));
}
