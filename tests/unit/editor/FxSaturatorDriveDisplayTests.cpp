#include "FxPictureSupport.h"
#include "../gui/GuiRender.h"

#include "editor/FxSaturatorDriveDisplay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

using rsq::editor::FxSaturatorDriveDisplay;
using namespace rsq::test;

namespace
{
// 520 x 112, a row's size: the frame splits at m = 290.08; the bars area is (299.08, 11, 211.92, 90).
constexpr float bx = 299.08f, bw = 211.92f, bh = 90.0f, q = bw / 4.0f;

using Values = FxSaturatorDriveDisplay::Values;
constexpr Values defaults { 0.5f, 0.2f, 0.28f, 0.16f, 0.06f, 0.48f, 0.2f, 0.0f, 0.5f, 0.5f };
// Body, Density, Edge, Air: slot values 3, 7, 4, 5.
constexpr int bandSlot[4] { 3, 7, 4, 5 };

struct SaturatorFixture : ::testing::Test
{
    PictureOnParent<FxSaturatorDriveDisplay> on { 520, 112 };
    FxSaturatorDriveDisplay& saturator = on.picture;
    std::optional<std::pair<int, float>> reported;

    void SetUp() override
    {
        saturator.onHandleDrag = [this] (int band, float drive) { reported = std::pair { band, drive }; };
    }
};
} // namespace

TEST (FxSaturatorDriveDisplay, SetValuesRepaintsOnlyOnAChangeAndTheReadoutShowsTheDefaults)
{
    PictureOnParent<FxSaturatorDriveDisplay> on (520, 112);
    auto& saturator = on.picture;
    auto& repaints = rsq::gui::testing::countRepaints (saturator);

    saturator.setValues (0.5f, 0.2f, 0.28f, 0.16f, 0.06f, 0.48f, 0.2f, 0.0f, 0.5f, 0.5f);
    EXPECT_EQ (repaints.count, 0);
    EXPECT_EQ (saturator.readoutText(), "Drive 20%   Mix 50%   Output -0.4dB");

    saturator.setValues (0.5f, 1.4f, 0.28f, 0.16f, 0.06f, 1.0f, 0.2f, 0.0f, 0.5f, 0.5f);
    EXPECT_GT (repaints.count, 0);
    EXPECT_EQ (saturator.readoutText(), "Drive 100%   Mix 50%   Output 9.0dB");
    repaints.count = 0;
    saturator.setValues (0.5f, 1.0f, 0.28f, 0.16f, 0.06f, 3.0f, 0.2f, 0.0f, 0.5f, 0.5f);
    EXPECT_EQ (repaints.count, 0);
}

TEST (FxSaturatorDriveDisplay, TheCurveFollowsTheModeAndTheMix)
{
    auto values = defaults;
    for (float s8 : { 0.0f, 0.1f, 0.24f })
    {
        values[7] = s8;
        EXPECT_EQ (rsq::editor::saturatorCurveMode (values), 0) << s8;
    }
    // The MODE combo writes (type + 1) / 6.
    for (int type = 0; type < 6; ++type)
    {
        values[7] = (float) (type + 1) / 6.0f;
        EXPECT_EQ (rsq::editor::saturatorCurveMode (values), type);
    }

    // Without mix the curve is the reference line scaled by the drive trim and the output gain,
    // clipped to +-1: here 0.93 * 10^(9/20).
    values = defaults;
    values[0] = 0.0f;
    values[1] = 0.7f;
    values[5] = 1.0f;
    const float scale = (1.0f - 0.07f) * std::pow (10.0f, 9.0f / 20.0f);
    for (int type = 0; type < 6; ++type)
    {
        values[7] = (float) (type + 1) / 6.0f;
        for (float x : { -1.0f, -0.3f, 0.0f, 0.2f, 0.5f, 1.0f })
            EXPECT_NEAR (rsq::editor::saturatorCurveOutput (values, x), juce::jlimit (-1.0f, 1.0f, scale * x), 1e-5f)
                << type << " " << x;
    }

    // Driven, every mode bends the line and stays within +-1.
    values = defaults;
    values[0] = 1.0f;
    values[1] = 0.8f;
    for (int type = 0; type < 6; ++type)
    {
        values[7] = (float) (type + 1) / 6.0f;
        const float out = rsq::editor::saturatorCurveOutput (values, 0.2f);
        EXPECT_GT (std::abs (out - 0.92f * std::pow (10.0f, -0.36f / 20.0f) * 0.2f), 0.05f) << type;
        for (int i = 0; i <= 40; ++i)
            EXPECT_LE (std::abs (rsq::editor::saturatorCurveOutput (values, (float) i / 20.0f - 1.0f)), 1.0f);
    }
}

TEST_F (SaturatorFixture, APressSetsTheBandOfTheColumnUnderThePointer)
{
    for (int band = 0; band < 4; ++band)
    {
        saturator.setValues (0.5f, 0.2f, 0.28f, 0.16f, 0.06f, 0.48f, 0.2f, 0.0f, 0.5f, 0.5f);
        pressAt (saturator, bx + q * ((float) band + 0.5f), 11.0f + 0.25f * bh);
        ASSERT_TRUE (reported.has_value()) << band;
        EXPECT_EQ (reported->first, band);
        EXPECT_FLOAT_EQ (reported->second, 0.75f);
        for (int n = 1; n <= 10; ++n)
            EXPECT_EQ (saturator.getValues()[(size_t) (n - 1)], n == bandSlot[band] ? 0.75f : defaults[(size_t) (n - 1)])
                << band << " " << n;
    }

    // The bottom pixel row of a column sets 1 / bh, just above 0.
    pressAt (saturator, bx + 1.0f, 11.0f + bh - 1.0f);
    EXPECT_EQ (reported->first, 0);
    EXPECT_NEAR (reported->second, 1.0f / bh, 1e-6f);

    // A drag that crosses into the next column moves that band from then on.
    dragTo (saturator, bx + q * 1.5f, 11.0f);
    EXPECT_EQ (reported->first, 1);
    EXPECT_EQ (saturator.getValues()[6], 1.0f);
    EXPECT_NEAR (saturator.getValues()[2], 1.0f / bh, 1e-6f);
}

TEST_F (SaturatorFixture, PressesOutsideTheBarsChangeNothing)
{
    const auto before = saturator.getValues();
    // In the curve area, right of the bars, and on the row below them.
    for (auto [x, y] : { std::pair { 100.0f, 50.0f }, { bx - 0.5f, 50.0f }, { bx + bw + 0.5f, 50.0f }, { bx + 10.0f, 11.0f + bh } })
    {
        pressAt (saturator, x, y);
        dragTo (saturator, x, y);
    }
    EXPECT_FALSE (reported.has_value());
    EXPECT_EQ (saturator.getValues(), before);
}

TEST (FxSaturatorDriveDisplay, BarsNarrowerThanFourPixelsStillPickABandInRange)
{
    // 44 wide: the bars area is 2.48 px wide, a column 0.62 px.
    PictureOnParent<FxSaturatorDriveDisplay> on (44, 112);
    auto& saturator = on.picture;
    std::optional<int> band;
    saturator.onHandleDrag = [&band] (int b, float) { band = b; };
    const float left = 0.56f * 42.0f + 9.0f;
    for (float dx : { 0.0f, 0.9f, 2.0f, 2.4f })
    {
        band.reset();
        pressAt (saturator, left + dx, 50.0f);
        ASSERT_TRUE (band.has_value()) << dx;
        EXPECT_EQ (*band, juce::jlimit (0, 3, (int) dx)) << dx;
    }
}
