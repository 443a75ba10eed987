/*
 * Paints each of the three FX pictures at two row sizes and at sizes too small for their plot,
 * curve or bars, down to 0 x 0. Every size must paint, and any picture at least 100 px wide must
 * be mostly opaque.
 */
#include "FxPictureSupport.h"
#include "../gui/GuiRender.h"

#include "editor/FxEqCurveDisplay.h"
#include "editor/FxReverbSpaceDisplay.h"
#include "editor/FxSaturatorDriveDisplay.h"

#include <gtest/gtest.h>

using namespace rsq::editor;
using rsq::gui::testing::alphaSum;
using rsq::gui::testing::snapshot;

namespace
{
// Row sizes, and sizes where plot, curve or bars collapse to nothing.
const std::pair<int, int> sizes[] { { 612, 128 }, { 520, 112 }, { 22, 40 }, { 44, 20 }, { 1, 1 }, { 0, 0 } };

template <typename Picture>
void paintsAtEverySize (const char* name)
{
    for (auto [w, h] : sizes)
    {
        Picture picture;
        picture.setSize (w, h);
        const auto image = snapshot (picture);
        if (w >= 100)
        {
            // The summed alpha must exceed half of 255 × w × h, which is an average alpha above
            // 127.5.
            EXPECT_GT (alphaSum (image), 0.5 * 255.0 * w * h) << name << " " << w << "x" << h << " is mostly covered";
        }
    }
}
} // namespace

TEST (FxPictures, PaintAtRowSizesAndCollapsedSizes)
{
    paintsAtEverySize<FxEqCurveDisplay> ("EQ");
    paintsAtEverySize<FxReverbSpaceDisplay> ("reverb");
    paintsAtEverySize<FxSaturatorDriveDisplay> ("saturator");
}
