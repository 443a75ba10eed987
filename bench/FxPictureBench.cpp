#include "GuiBenchSupport.h"
#include "editor/FxEqCurveDisplay.h"
#include "editor/FxReverbSpaceDisplay.h"
#include "editor/FxSaturatorDriveDisplay.h"
#include "editor/RuvonaSovelQelAudioProcessorEditor.h"
#include "processor/RuvonaSovelQelAudioProcessor.h"
#include "tests/unit/editor/EditorProbe.h"

#include <benchmark/benchmark.h>

// One paint of each FX page picture at the sizes its row gives it, off-screen with the software
// renderer, with values away from the defaults so every curve and bar has a shape.

namespace
{
template <typename Picture, typename Setup>
void paintPicture (benchmark::State& state, int width, int height, Setup setup)
{
    rsq::bench::guiSession();
    Picture picture;
    picture.setSize (width, height);
    setup (picture);
    juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    for (auto _ : state)
    {
        juce::Graphics g (image);
        picture.paint (g);
        benchmark::ClobberMemory();
    }
}

void boostedEq (rsq::editor::FxEqCurveDisplay& eq) { eq.setValues (0.36f, 0.13f, 0.3f, 0.5f, 0.3f, 0.95f, 0.57f, 0.13f, 0.6f); }
void longReverb (rsq::editor::FxReverbSpaceDisplay& reverb)
{
    reverb.setValues (0.3f, 0.2f, 0.95f, 0.6f, 0.8f, 0.2f, 0.62f, 0.9f, 0.3f, 0.1f, 0.8f, 0.75f);
}
void drivenSaturator (rsq::editor::FxSaturatorDriveDisplay& saturator)
{
    saturator.setValues (0.8f, 0.5f, 0.28f, 0.16f, 0.95f, 0.5f, 0.2f, 4.0f / 6.0f, 0.5f, 0.5f);
}
} // namespace

static void BM_FxEqPaint612 (benchmark::State& state) { paintPicture<rsq::editor::FxEqCurveDisplay> (state, 612, 128, boostedEq); }
BENCHMARK (BM_FxEqPaint612)->Name ("gui/paint/fx_eq_curve_612x128")->Unit (benchmark::kMillisecond);
static void BM_FxEqPaint520 (benchmark::State& state) { paintPicture<rsq::editor::FxEqCurveDisplay> (state, 520, 112, boostedEq); }
BENCHMARK (BM_FxEqPaint520)->Name ("gui/paint/fx_eq_curve_520x112")->Unit (benchmark::kMillisecond);

static void BM_FxReverbPaint612 (benchmark::State& state)
{
    paintPicture<rsq::editor::FxReverbSpaceDisplay> (state, 612, 128, longReverb);
}
BENCHMARK (BM_FxReverbPaint612)->Name ("gui/paint/fx_reverb_space_612x128")->Unit (benchmark::kMillisecond);
static void BM_FxReverbPaint520 (benchmark::State& state)
{
    paintPicture<rsq::editor::FxReverbSpaceDisplay> (state, 520, 112, longReverb);
}
BENCHMARK (BM_FxReverbPaint520)->Name ("gui/paint/fx_reverb_space_520x112")->Unit (benchmark::kMillisecond);

static void BM_FxSaturatorPaint612 (benchmark::State& state)
{
    paintPicture<rsq::editor::FxSaturatorDriveDisplay> (state, 612, 128, drivenSaturator);
}
BENCHMARK (BM_FxSaturatorPaint612)->Name ("gui/paint/fx_saturator_drive_612x128")->Unit (benchmark::kMillisecond);
static void BM_FxSaturatorPaint520 (benchmark::State& state)
{
    paintPicture<rsq::editor::FxSaturatorDriveDisplay> (state, 520, 112, drivenSaturator);
}
BENCHMARK (BM_FxSaturatorPaint520)->Name ("gui/paint/fx_saturator_drive_520x112")->Unit (benchmark::kMillisecond);

// One drag move on the EQ picture of an FX row, with the editor open on a real processor: the
// picture's mapping, its callback writing the slot and the shared band (four parameter writes),
// the refresh of every picture on the page, and the repaint of the dragged picture.
static void BM_FxEqDragMove (benchmark::State& state)
{
    rsq::bench::guiSession();
    rsq::test::EditorOnProcessor open;
    auto& processor = open.processor;
    for (auto [id, plain] : { std::pair { "fx1_type", 3.0f }, { "fx1_enabled", 1.0f } })
    {
        auto* parameter = processor.parameters.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
    }
    open.editor->setSize (1440, 768);
    open.probe().showPage ("FX");

    auto* eq = dynamic_cast<rsq::editor::FxEqCurveDisplay*> (open.probe().fxRow (0).eqCurve);
    if (eq == nullptr || ! eq->isVisible())
    {
        state.SkipWithError ("no EQ picture shown in the first FX row");
        return;
    }
    juce::Image image (juce::Image::ARGB, eq->getWidth(), eq->getHeight(), true, juce::SoftwareImageType());
    const auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto low = eq->handleCentre (0);
    const auto pressAt = juce::MouseEvent (source, low, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 1.0f,
                                           0.0f, 0.0f, 0.0f, 0.0f, eq, eq, juce::Time::getCurrentTime(), low,
                                           juce::Time::getCurrentTime(), 1, false);
    eq->mouseDown (pressAt);
    int step = 0;
    for (auto _ : state)
    {
        // Back and forth across the plot, so every move changes the band.
        const juce::Point<float> to ((float) (20 + (step % 40) * 12), low.y - (float) (step % 7) * 3.0f);
        ++step;
        eq->mouseDrag (pressAt.withNewPosition (to));
        juce::Graphics g (image);
        eq->paint (g);
        benchmark::ClobberMemory();
    }
    state.SetLabel ("callback, writes, refresh and one picture's paint");
}
BENCHMARK (BM_FxEqDragMove)->Name ("gui/fx_picture/eq_drag_move")->Unit (benchmark::kMillisecond);
