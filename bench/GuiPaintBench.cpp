/*
 * Every benchmark here first touches the one static GUI session, so JUCE and the look-and-feel
 * exist before any image or component is made. Each then makes its canvas once, outside the timed
 * loop, and times a fresh Graphics over it per iteration. The knob cases call the session's
 * drawRotarySlider directly, and the panel cases call drawPanelBackground. The parent repaint is
 * timed next to a plain blit of the same size, so the two figures can be compared.
 */
#include "GuiBenchSupport.h"
#include "gui/Panel.h"
#include "gui/PanelPainter.h"
#include "gui/RuvonaQelLookAndFeel.h"

#include <benchmark/benchmark.h>

// One paint of a widget, off-screen, with JUCE's software renderer (what the editor's window uses
// on Linux). The editor paints at most a few dozen widgets per frame, so each must stay well below
// a millisecond.

namespace
{
// The session is made on the first call and kept until exit, so calling this at the start of each
// benchmark is cheap after the first time.
rsq::bench::GuiSession& session()
{
    return rsq::bench::guiSession();
}

juce::Image canvas (int width, int height)
{
    // The image is cleared and of the software type, so every paint runs through JUCE's software
    // renderer whatever the platform would pick.
    return juce::Image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
}

void paintKnob (benchmark::State& state, const char* id, int width, int height)
{
    auto& lf = session().lookAndFeel;
    // The slider carries only its component ID to the look-and-feel: it is never sized, shown or
    // given a parent.
    juce::Slider knob (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox);
    knob.setComponentID (id);
    auto image = canvas (width, height);
    for (auto _ : state)
    {
        juce::Graphics g (image);
        // The value 0.63 is a proportion of the range between the start and end angles, which are
        // in radians as drawRotarySlider takes them.
        lf.drawRotarySlider (g, 0, 0, width, height, 0.63f, 3.8327432f, 8.733627f, knob);
        // Without this, the writes into the image could be treated as unused and dropped.
        benchmark::ClobberMemory();
    }
}

void paintPanel (benchmark::State& state, int width, int height)
{
    session();
    auto image = canvas (width, height);
    // The half-pixel inset keeps a stroke on the border inside the canvas: for 300 wide it spans
    // 0.5 to 299.5.
    const auto bounds = juce::Rectangle<float> (0.5f, 0.5f, (float) width - 1.0f, (float) height - 1.0f);
    for (auto _ : state)
    {
        juce::Graphics g (image);
        rsq::gui::drawPanelBackground (g, bounds, false, true, "Oscillator");
        benchmark::ClobberMemory();
    }
}
} // namespace

static void BM_GuiKnobStrong80 (benchmark::State& state) { paintKnob (state, "filter_cutoff", 80, 80); }
BENCHMARK (BM_GuiKnobStrong80)->Name ("gui/paint/knob_strong_80x80")->Unit (benchmark::kMillisecond);

static void BM_GuiKnobStandard48 (benchmark::State& state) { paintKnob (state, "envB_attack", 48, 58); }
BENCHMARK (BM_GuiKnobStandard48)->Name ("gui/paint/knob_standard_48x58")->Unit (benchmark::kMillisecond);

static void BM_GuiKnobStrong48 (benchmark::State& state) { paintKnob (state, "global_macro_1", 48, 58); }
BENCHMARK (BM_GuiKnobStrong48)->Name ("gui/paint/knob_strong_48x58")->Unit (benchmark::kMillisecond);

static void BM_GuiPanelFirst (benchmark::State& state) { paintPanel (state, 300, 200); }
BENCHMARK (BM_GuiPanelFirst)->Name ("gui/paint/panel_300x200_first")->Unit (benchmark::kMillisecond);

static void BM_GuiPanelFxPage (benchmark::State& state) { paintPanel (state, 1148, 612); }
BENCHMARK (BM_GuiPanelFxPage)->Name ("gui/paint/panel_1148x612_first")->Unit (benchmark::kMillisecond);

// A repaint of a parent over an unchanged Panel: the panel's buffered image is only blitted.
static void BM_GuiPanelRepaintInParent (benchmark::State& state)
{
    session();
    juce::Component parent;
    parent.setSize (300, 200);
    rsq::gui::Panel panel ("Oscillator");
    panel.setBounds (parent.getLocalBounds());
    parent.addAndMakeVisible (panel);
    auto image = canvas (300, 200);
    {
        juce::Graphics g (image);
        // This untimed first paint lets the panel fill its buffer, so the loop below times only
        // the repaints over it.
        parent.paintEntireComponent (g, true);
    }
    for (auto _ : state)
    {
        juce::Graphics g (image);
        parent.paintEntireComponent (g, true);
        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_GuiPanelRepaintInParent)->Name ("gui/paint/panel_300x200_repaint_in_parent")->Unit (benchmark::kMillisecond);

// The blit alone, for comparison with the repaint above.
static void BM_GuiBlit300x200 (benchmark::State& state)
{
    session();
    auto source = canvas (300, 200);
    {
        juce::Graphics g (source);
        // The source is drawn once, outside the loop, with the same background, size and title as
        // the panel above.
        rsq::gui::drawPanelBackground (g, { 0.5f, 0.5f, 299.0f, 199.0f }, false, true, "Oscillator");
    }
    auto image = canvas (300, 200);
    for (auto _ : state)
    {
        juce::Graphics g (image);
        g.drawImageAt (source, 0, 0);
        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_GuiBlit300x200)->Name ("gui/paint/blit_300x200")->Unit (benchmark::kMillisecond);
