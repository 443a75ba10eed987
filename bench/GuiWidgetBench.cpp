/*
 * Benchmarks how long each widget and display takes to paint into an off-screen ARGB image, and
 * how long one parameter rebinding pass over a tree of tagged controls takes. Each paint benchmark
 * builds its widget in a setup lambda. timePaint then places the widget under a parent that
 * carries the session's look-and-feel, paints once untimed, and times the later paints into the
 * same image. The binding benchmark sorts parameters into knob, button or combo lists by their
 * run-time type. It builds the tree once and then times ParameterBinder::rebuild over that tree on
 * every iteration.
 */
#include "GuiBenchSupport.h"
#include "gui/CycleDisplays.h"
#include "gui/EnvelopeDisplay.h"
#include "gui/FilterCurveDisplay.h"
#include "gui/ParameterBinder.h"
#include "gui/QelButton.h"
#include "gui/QelComboBox.h"
#include "gui/QelKnob.h"
#include "gui/RuvonaQelLookAndFeel.h"
#include "processor/ParameterLayout.h"
#include "processor/ParameterSpec.h"
#include "tests/support/BareProcessor.h"

#include <benchmark/benchmark.h>

#include <cmath>

// One paint of each of the toolkit's widgets and displays at the editor's sizes, off-screen with
// JUCE's software renderer; and one binding pass over a tree the size of the editor's.

namespace
{
// Every benchmark reaches the same shared session through this accessor; the paint helpers call it
// before any widget is constructed.
rsq::bench::GuiSession& session()
{
    return rsq::bench::guiSession();
}

// Paints a widget as its parent would (look-and-feel set, no cached image) into one image.
void timePaint (benchmark::State& state, juce::Component& widget, int width, int height)
{
    // This parent exists only for the duration of the call and gives the widget its look-and-feel
    // the way the editor's hierarchy would.
    juce::Component parent;
    parent.setLookAndFeel (&session().lookAndFeel);
    parent.setSize (width, height);
    widget.setBounds (0, 0, width, height);
    parent.addAndMakeVisible (widget);
    // One cleared software image serves every iteration, so image allocation stays outside the
    // timed loop; each paint draws over the previous one.
    juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    {
        // The scope releases this untimed paint's Graphics context before the loop begins.
        juce::Graphics g (image);
        widget.paintEntireComponent (g, true); // builds any cached background
    }
    // Each iteration creates a fresh Graphics context on the same image, so building the context
    // counts toward the measured time.
    for (auto _ : state)
    {
        juce::Graphics g (image);
        widget.paintEntireComponent (g, true);
        // Keeps the compiler from treating the writes into the image as dead.
        benchmark::ClobberMemory();
    }
    // The widget is owned by the caller and outlives this function, so it is detached and the
    // look-and-feel cleared before the parent is destroyed.
    parent.removeAllChildren();
    parent.setLookAndFeel (nullptr);
}

// Widget is the owning pointer type that setup returns; timePaint receives the object it points
// to.
template <typename Widget, typename Setup>
void paintWidget (benchmark::State& state, int width, int height, Setup setup)
{
    // Called only for its side effect, so the session exists before setup constructs the widget.
    session();
    Widget widget = setup();
    timePaint (state, *widget, width, height);
}

// Returns one period of a unit sine sampled at n points; for example, n = 4 gives roughly 0, 1, 0,
// -1, and n = 0 gives an empty vector without dividing.
std::vector<float> sineCycle (int n)
{
    std::vector<float> v ((size_t) n);
    for (int i = 0; i < n; ++i)
        v[(size_t) i] = std::sin (6.2831853f * (float) i / (float) n);
    return v;
}
} // namespace

static void BM_GuiQelKnob48 (benchmark::State& state)
{
    paintWidget<std::unique_ptr<rsq::gui::QelKnob>> (state, 48, 58, [] {
        auto knob = std::make_unique<rsq::gui::QelKnob> ("Attack");
        knob->setValue (0.4);
        return knob;
    });
}
BENCHMARK (BM_GuiQelKnob48)->Name ("gui/paint/qelknob_48x58")->Unit (benchmark::kMillisecond);

static void BM_GuiQelKnob52 (benchmark::State& state)
{
    paintWidget<std::unique_ptr<rsq::gui::QelKnob>> (state, 52, 66, [] {
        auto knob = std::make_unique<rsq::gui::QelKnob> ("Resonance");
        knob->setComponentID ("filter_resonance");
        knob->setValue (0.7);
        knob->setValueText ("70 %");
        return knob;
    });
}
BENCHMARK (BM_GuiQelKnob52)->Name ("gui/paint/qelknob_52x66")->Unit (benchmark::kMillisecond);

static void BM_GuiButtonFilled (benchmark::State& state)
{
    paintWidget<std::unique_ptr<rsq::gui::QelButton>> (state, 96, 28, [] {
        auto button = std::make_unique<rsq::gui::QelButton> ("Save", 1);
        button->setToggleState (true, juce::dontSendNotification);
        return button;
    });
}
BENCHMARK (BM_GuiButtonFilled)->Name ("gui/paint/button_filled")->Unit (benchmark::kMillisecond);

static void BM_GuiButtonLed (benchmark::State& state)
{
    paintWidget<std::unique_ptr<rsq::gui::QelButton>> (state, 110, 26, [] {
        auto button = std::make_unique<rsq::gui::QelButton> ("Osc A", 0);
        button->setComponentID ("oscA_enabled");
        button->setToggleState (true, juce::dontSendNotification);
        return button;
    });
}
BENCHMARK (BM_GuiButtonLed)->Name ("gui/paint/button_led_pill")->Unit (benchmark::kMillisecond);

static void BM_GuiTabFilled (benchmark::State& state)
{
    paintWidget<std::unique_ptr<rsq::gui::TabButton>> (state, 80, 28, [] {
        auto tab = std::make_unique<rsq::gui::TabButton> ("Main");
        tab->setSelected (true);
        return tab;
    });
}
BENCHMARK (BM_GuiTabFilled)->Name ("gui/paint/tab_filled")->Unit (benchmark::kMillisecond);

static void BM_GuiTabFlat (benchmark::State& state)
{
    paintWidget<std::unique_ptr<rsq::gui::TabButton>> (state, 100, 26, [] {
        auto tab = std::make_unique<rsq::gui::TabButton> ("Filter 1");
        tab->getProperties().set ("flatMotionTile", true);
        tab->setSelected (true);
        return tab;
    });
}
BENCHMARK (BM_GuiTabFlat)->Name ("gui/paint/tab_flat")->Unit (benchmark::kMillisecond);

static void BM_GuiComboCaptioned (benchmark::State& state)
{
    paintWidget<std::unique_ptr<rsq::gui::QelComboBox>> (state, 120, 40, [] {
        auto box = std::make_unique<rsq::gui::QelComboBox> ("CPU Quality");
        // Item IDs start at 1, so "Eco", "Normal" and "Rich" get IDs 1, 2 and 3, and setSelectedId
        // (2) shows "Normal".
        box->addItemList ({ "Eco", "Normal", "Rich" }, 1);
        box->setSelectedId (2);
        return box;
    });
}
BENCHMARK (BM_GuiComboCaptioned)->Name ("gui/paint/combo_captioned")->Unit (benchmark::kMillisecond);

static void BM_GuiValueLabel (benchmark::State& state)
{
    paintWidget<std::unique_ptr<rsq::gui::ValueLabel>> (state, 110, 22, [] {
        auto label = std::make_unique<rsq::gui::ValueLabel> ("120.0 BPM");
        label->setHighlighted (true);
        return label;
    });
}
BENCHMARK (BM_GuiValueLabel)->Name ("gui/paint/value_label")->Unit (benchmark::kMillisecond);

static void BM_GuiFilterCurve (benchmark::State& state)
{
    paintWidget<std::unique_ptr<rsq::gui::FilterCurveDisplay>> (state, 292, 96, [] {
        auto display = std::make_unique<rsq::gui::FilterCurveDisplay>();
        display->setFilterState (0.55f, 0.6f, 0);
        return display;
    });
}
BENCHMARK (BM_GuiFilterCurve)->Name ("gui/paint/filter_curve_292x96")->Unit (benchmark::kMillisecond);

// The first paint renders the panel background into the cache as well.
static void BM_GuiFilterCurveFirst (benchmark::State& state)
{
    // Unlike the other paint benchmarks, this one constructs, sizes and paints the display inside
    // the loop, with no parent and no look-and-feel, so every iteration includes construction.
    session();
    juce::Image image (juce::Image::ARGB, 292, 96, true, juce::SoftwareImageType());
    for (auto _ : state)
    {
        rsq::gui::FilterCurveDisplay display;
        display.setSize (292, 96);
        juce::Graphics g (image);
        display.paintEntireComponent (g, true);
        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_GuiFilterCurveFirst)->Name ("gui/paint/filter_curve_292x96_first")->Unit (benchmark::kMillisecond);

static void BM_GuiEnvelope (benchmark::State& state)
{
    paintWidget<std::unique_ptr<rsq::gui::EnvelopeDisplay>> (state, 310, 110, [] {
        auto display = std::make_unique<rsq::gui::EnvelopeDisplay>();
        display->setEnvelope (0.01f, 0.4f, 0.6f, 1.2f);
        return display;
    });
}
BENCHMARK (BM_GuiEnvelope)->Name ("gui/paint/envelope_310x110")->Unit (benchmark::kMillisecond);

static void BM_GuiLfo (benchmark::State& state)
{
    paintWidget<std::unique_ptr<rsq::gui::LfoDisplay>> (state, 310, 108, [] {
        auto display = std::make_unique<rsq::gui::LfoDisplay>();
        display->setPhase (0.3f);
        return display;
    });
}
BENCHMARK (BM_GuiLfo)->Name ("gui/paint/lfo_310x108")->Unit (benchmark::kMillisecond);

static void BM_GuiWaveform (benchmark::State& state)
{
    paintWidget<std::unique_ptr<rsq::gui::WaveformDisplay>> (state, 216, 88, [] {
        auto display = std::make_unique<rsq::gui::WaveformDisplay>();
        // One full sine cycle of 256 samples.
        display->setSamples (sineCycle (256));
        return display;
    });
}
BENCHMARK (BM_GuiWaveform)->Name ("gui/paint/waveform_216x88")->Unit (benchmark::kMillisecond);

// One rebinding pass over 192 knobs, 96 buttons and 96 combo boxes tagged with real parameter ids,
// as the editor runs on every page and tab switch.
static void BM_GuiBind (benchmark::State& state)
{
    session();
    rsq::test::BareProcessor owner;
    juce::UndoManager undo;
    // The parameter state is built from the complete parameter layout with an undo manager, so
    // every id from the specs can be looked up.
    juce::AudioProcessorValueTreeState parameters (owner, &undo, "RuvonaSovelQelParameters", rsq::params::createParameterLayout());

    juce::StringArray sliderIds, buttonIds, choiceIds;
    // Sorts each spec by its parameter's type: choice parameters go to combo boxes, bool
    // parameters to buttons, and everything else to knobs. An id with no parameter casts to null
    // and lands in the knob list.
    for (const auto& spec : rsq::params::getParameterSpecs())
    {
        auto* parameter = parameters.getParameter (spec.id);
        if (dynamic_cast<juce::AudioParameterChoice*> (parameter) != nullptr)
            choiceIds.add (spec.id);
        else if (dynamic_cast<juce::AudioParameterBool*> (parameter) != nullptr)
            buttonIds.add (spec.id);
        else
            sliderIds.add (spec.id);
    }

    juce::Component root;
    juce::OwnedArray<juce::Component> controls;
    // Stores the id both as the "parameterID" property and as the component ID, parents the
    // control under root, and hands ownership to controls. The tree therefore lasts through the
    // timed loop and is deleted along with the array.
    const auto tag = [&] (juce::Component* control, const juce::String& id) {
        control->getProperties().set ("parameterID", id);
        control->setComponentID (id);
        root.addAndMakeVisible (control);
        controls.add (control);
    };
    // Ids wrap around by modulo, so several controls share a parameter. With 50 slider ids, for
    // example, knob 60 gets the id at index 10. Each list must be non-empty for the modulo to
    // work.
    for (int i = 0; i < 192; ++i)
        tag (new rsq::gui::QelKnob ("Knob"), sliderIds[i % sliderIds.size()]);
    for (int i = 0; i < 96; ++i)
        tag (new rsq::gui::QelButton ("On", 0), buttonIds[i % buttonIds.size()]);
    for (int i = 0; i < 96; ++i)
    {
        auto* box = new rsq::gui::QelComboBox();
        const auto id = choiceIds[i % choiceIds.size()];
        // Each combo box is filled with its choice parameter's own items, numbered from 1, so it
        // holds as many items as the parameter has choices.
        if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (parameters.getParameter (id)))
            box->addItemList (choice->choices, 1);
        tag (box, id);
    }

    // A single binder is reused, so every rebuild after the first starts from the state the
    // previous pass left behind.
    rsq::gui::ParameterBinder binder;
    for (auto _ : state)
    {
        auto report = binder.rebuild (root, parameters);
        benchmark::DoNotOptimize (report);
    }
    // The attachment count comes from the last rebuild; clear then releases the binder's
    // attachments before the parameter state and the controls are destroyed.
    state.counters["attachments"] = (double) binder.attachmentCount();
    binder.clear();
}
BENCHMARK (BM_GuiBind)->Name ("gui/bind")->Unit (benchmark::kMillisecond);
