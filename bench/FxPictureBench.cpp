#include "GuiBenchSupport.h"
#include "editor/FxEqCurveDisplay.h"
#include "editor/FxReverbSpaceDisplay.h"
#include "editor/FxSaturatorDriveDisplay.h"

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
