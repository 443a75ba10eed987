/*
 * Checks the reverb space display, where each of four handles drives two of twelve slot values
 * over a plot, using the pointer helpers from the picture support header. A fixture sizes the
 * display to a 612 by 128 parent and sends every handle drag report into an optional, so a test
 * can see whether a press reported and with which values. The tests cover repaints and readout
 * after setValues, pressing a handle without moving it, clamping at each range's ends, presses
 * outside the plot, and a plot squeezed to zero height.
 */
#include "FxPictureSupport.h"
#include "../gui/GuiRender.h"

#include "editor/FxReverbSpaceDisplay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

using rsq::editor::FxReverbSpaceDisplay;
using namespace rsq::test;

namespace
{
// 612 x 128, a row's size: the plot is (13, 11, 586, 88).
constexpr float px = 13.0f, py = 11.0f, pw = 586.0f, ph = 88.0f;

struct Move
{
    int handle;
    float xValue, yValue;
};

struct ReverbFixture : ::testing::Test
{
    PictureOnParent<FxReverbSpaceDisplay> on { 612, 128 };
    FxReverbSpaceDisplay& reverb = on.picture;
    // Stays empty until onHandleDrag fires; a test resets it to show that a press reported
    // nothing.
    std::optional<Move> reported;

    void SetUp() override
    {
        reverb.onHandleDrag = [this] (int handle, float x, float y) { reported = Move { handle, x, y }; };
    }
    // Slot numbers are 1-based, as in handleValues, so value (1) reads getValues()[0].
    float value (int n) const { return reverb.getValues()[(size_t) (n - 1)]; }
    // Presses the handle's own centre, which the tests below expect to select it and to report its
    // values unchanged.
    void select (int handle)
    {
        const auto c = reverb.handleCentre (handle);
        pressAt (reverb, c.x, c.y);
        ASSERT_EQ (reverb.getSelectedHandle(), handle);
    }
};

// The slot values each handle sets: (x value, y value).
constexpr std::pair<int, int> handleValues[4] { { 10, 1 }, { 11, 6 }, { 5, 3 }, { 9, 8 } };
} // namespace

TEST (FxReverbSpaceDisplay, SetValuesRepaintsOnlyOnAChangeAndTheReadoutShowsTheDefaults)
{
    PictureOnParent<FxReverbSpaceDisplay> on (612, 128);
    auto& reverb = on.picture;
    // The counter starts at zero here, so each check sees only the repaints its own setValues
    // caused.
    auto& repaints = rsq::gui::testing::countRepaints (reverb);

    reverb.setValues (0.24f, 0.2f, 0.3f, 0.32f, 0.58f, 0.38f, 0.62f, 0.76f, 0.1f, 0.22f, 0.68f, 0.5f);
    // These arguments match the display's starting values, so nothing changes and nothing
    // repaints.
    EXPECT_EQ (repaints.count, 0);
    EXPECT_EQ (reverb.readoutText(), "Low Cut 81Hz   High Cut 10.3kHz   Decay 3.1s   Density 58%");

    // Slot 10 at 1.5 and slot 11 at 0 put the cuts at their ends, 1.00 kHz and 2.50 kHz, and slot
    // 3 at 1 gives the 10 s decay.
    reverb.setValues (0.24f, 0.2f, 1.0f, 0.32f, 0.58f, 0.38f, 0.62f, 0.76f, 0.1f, 1.5f, 0.0f, 0.5f);
    EXPECT_GT (repaints.count, 0);
    EXPECT_EQ (reverb.readoutText(), "Low Cut 1.00kHz   High Cut 2.50kHz   Decay 10.0s   Density 58%");
    repaints.count = 0;
    // Slot 10 goes from 1.5 to 1.0 and slot 11 from 0 to -2, yet no repaint is expected, so values
    // that land on the same end of their range count as unchanged.
    reverb.setValues (0.24f, 0.2f, 1.0f, 0.32f, 0.58f, 0.38f, 0.62f, 0.76f, 0.1f, 1.0f, -2.0f, 0.5f);
    EXPECT_EQ (repaints.count, 0);
}

TEST_F (ReverbFixture, EachHandleStaysUnderThePointerWithinItsRange)
{
    for (int handle : { 3, 2, 1, 0 })
    {
        const auto before = reverb.getValues();
        select (handle);
        ASSERT_TRUE (reported.has_value());
        EXPECT_EQ (reported->handle, handle);
        const auto [xSlot, ySlot] = handleValues[handle];
        // A press on the centre must reproduce the values within 1e-4, so a click never makes a
        // handle jump.
        EXPECT_NEAR (reported->xValue, before[(size_t) (xSlot - 1)], 1e-4f) << handle;
        EXPECT_NEAR (reported->yValue, before[(size_t) (ySlot - 1)], 1e-4f) << handle;
        EXPECT_EQ (value (xSlot), reported->xValue);
        EXPECT_EQ (value (ySlot), reported->yValue);
    }
}

// Low cut follows 40 * 500^x Hz and reaches its 1000 Hz top where 500^x = 25, at x = ln 25 / ln
// 500 ≈ 0.518. So x 0.53 clamps to 1, while 0.51 gives 0.51 * ln 500 / ln 25 ≈ 0.985. The tail's y
// maps from 0.38 to 0.82 of the height, so 0.6 gives (0.6 - 0.38) / 0.44 = 0.5.
TEST_F (ReverbFixture, HandlesStopAtTheEdgesOfTheirRanges)
{
    struct Case
    {
        const char* what;
        int handle;
        float xFraction, yFraction, xValue, yValue; // a value below 0: not checked
    };
    // clang-format off
    const Case cases[] {
        { "LC past 52 %: 1000 Hz",             0, 0.53f, 0.5f,  1.0f,  -1.0f },
        { "LC just below 52 %: below 1000 Hz", 0, 0.51f, 0.5f,  std::log (40.0f * std::pow (500.0f, 0.51f) / 40.0f) / std::log (25.0f), -1.0f },
        { "LC at the top: mix 1",              0, 0.1f,  1.0f,  -1.0f, 1.0f },
        { "HC left of 67 %: 2500 Hz",          1, 0.66f, 0.5f,  0.0f,  -1.0f },
        { "HC at the bottom: damping 1",       1, 0.9f,  0.0f,  -1.0f, 1.0f },
        { "TAIL at the left edge: density 0",  2, 0.0f,  0.6f,  0.0f,  (0.6f - 0.38f) / 0.44f },
        { "TAIL at the top: decay 1",          2, 0.5f,  1.0f,  0.5f,  1.0f },
        { "W at the right edge: mod 1",        3, 1.0f,  0.1f,  1.0f,  0.0f },
    };
    // clang-format on
    for (const auto& c : cases)
    {
        select (c.handle);
        // Fractions run from the plot's bottom left: x 0.53 gives 13 + 0.53 * 586 = 323.58, and y
        // 0.5 gives 11 + 88 - 44 = 55.
        dragTo (reverb, px + pw * c.xFraction, py + ph - ph * c.yFraction);
        ASSERT_TRUE (reported.has_value()) << c.what;
        EXPECT_EQ (reported->handle, c.handle) << c.what;
        if (c.xValue >= 0.0f)
        {
            EXPECT_NEAR (reported->xValue, c.xValue, 1e-4f) << c.what;
        }
        if (c.yValue >= 0.0f)
        {
            EXPECT_NEAR (reported->yValue, c.yValue, 1e-4f) << c.what;
        }
        // Only the tail case with density 0 checks drawing: the handle stays at 0.3 of the width
        // although the pointer is at the left edge.
        if (c.handle == 2 && c.xValue == 0.0f)
        {
            EXPECT_NEAR (reverb.handleCentre (2).x, px + 0.3f * pw, 1e-3f) << "drawn at 0.3, not at the pointer";
        }
        // Restores the starting values so that each case drags from the same state.
        reverb.setValues (0.24f, 0.2f, 0.3f, 0.32f, 0.58f, 0.38f, 0.62f, 0.76f, 0.1f, 0.22f, 0.68f, 0.5f);
    }

    // Slot 6 at 1 is full damping; 0.24 of the height puts the HC handle at 11 + 88 - 21.12 =
    // 77.88.
    reverb.setValues (0.24f, 0.2f, 0.3f, 0.32f, 0.58f, 1.0f, 0.62f, 0.76f, 0.1f, 0.22f, 0.68f, 0.5f);
    EXPECT_NEAR (reverb.handleCentre (1).y, py + ph - 0.24f * ph, 1e-3f) << "full damping lowers HC to 0.24";
}

TEST_F (ReverbFixture, APressOutsideTheDragAreaOnlySelects)
{
    // Selecting handle 1 first makes the later switch to handle 0 observable.
    select (1);
    reported.reset();
    const auto before = reverb.getValues();
    // Lands 19 pixels left of the plot, level with its bottom edge.
    pressAt (reverb, px - 19.0f, py + ph); // the LC handle is nearest
    EXPECT_EQ (reverb.getSelectedHandle(), 0);
    EXPECT_FALSE (reported.has_value());
    EXPECT_EQ (reverb.getValues(), before);
}

TEST (FxReverbSpaceDisplay, AFlatPlotPutsEveryHandleOnOneLineAndStillDragsInRange)
{
    // A 40 pixel tall parent leaves the plot no height, so every handle sits on its top edge at y
    // 11.
    PictureOnParent<FxReverbSpaceDisplay> on (300, 40);
    auto& reverb = on.picture;
    for (int handle = 0; handle < 4; ++handle)
        EXPECT_EQ (reverb.handleCentre (handle).y, 11.0f) << handle;

    // Presses on, just below, above and well below the flat plot must keep every value within 0 to
    // 1.
    for (float y : { 11.0f, 12.0f, 0.0f, 28.0f })
    {
        pressAt (reverb, 150.0f, y);
        for (float v : reverb.getValues())
            EXPECT_TRUE (v >= 0.0f && v <= 1.0f) << y;
    }
    reverb.setValues (0.24f, 0.2f, 0.3f, 0.32f, 0.58f, 0.38f, 0.62f, 0.76f, 0.1f, 0.22f, 0.68f, 0.5f);
    // Handle 2's y value is slot 3, which is read at index 2.
    pressAt (reverb, reverb.handleCentre (2).x, 12.0f); // one pixel below a zero-height plot
    EXPECT_EQ (reverb.getValues()[2], 0.0f) << "yn = 1 - 1 / 1 = 0 with the divisor 1";
}
