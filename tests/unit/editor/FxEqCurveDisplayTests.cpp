/*
 * Checks the three-band EQ picture, whose nine values run low, mid and high as triplets of
 * frequency, Q and gain, each in 0..1. It covers how setValues clamps those values and repaints
 * only when one changes, and the shared frequency and gain texts. It also covers the level the
 * curve computes along a log axis, and how a press picks the nearest handle and a drag moves it
 * within its band and gain range. The fixture holds the picture at a row's size on a visible
 * parent and keeps the last onHandleDrag report and the number of reports. select presses a handle
 * and must come before dragTo, which moves only the selected handle.
 */
#include "FxPictureSupport.h"
#include "../gui/GuiRender.h"

#include "editor/FxDisplayText.h"
#include "editor/FxEqCurveDisplay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

using rsq::editor::FxEqCurveDisplay;
using namespace rsq::test;

namespace
{
// 612 x 128, a row's size: the plot is (11, 9, 590, 110), the 0 dB line at y = 64.
constexpr float px = 11.0f, py = 9.0f, pw = 590.0f, ph = 110.0f, zeroY = py + ph / 2.0f;

// One onHandleDrag report: the band index (0 low, 1 mid, 2 high) and that band's normalised
// frequency and gain.
struct Drag
{
    int band;
    float frequency, gain;
};

struct EqFixture : ::testing::Test
{
    // The size must match the plot constants above; any other size would move every handle and
    // pixel the tests compute.
    PictureOnParent<FxEqCurveDisplay> on { 612, 128 };
    FxEqCurveDisplay& eq = on.picture;
    std::optional<Drag> reported;
    int reports = 0;

    void SetUp() override
    {
        // Installed before any press, so the first select is already recorded; each call
        // overwrites reported and counts, which lets a test check both the last values and that no
        // report came at all.
        eq.onHandleDrag = [this] (int band, float frequency, float gain) {
            reported = Drag { band, frequency, gain };
            ++reports;
        };
    }

    // Inverts the plot's log axis from 20 Hz to 20 kHz: t = log(hz / 20) / log(1000), so 1 kHz
    // gives t ≈ 0.566 and x ≈ 11 + 590 × 0.566 ≈ 345.
    float xOfHz (float hz) const { return px + pw * std::log (hz / 20.0f) / std::log (1000.0f); }
    void select (int band)
    {
        // Pressing exactly on the handle's drawn centre is what lets a test compare the report
        // with the stored values.
        const auto c = eq.handleCentre (band);
        pressAt (eq, c.x, c.y);
        ASSERT_EQ (eq.getSelectedHandle(), band);
    }
};
} // namespace

TEST (FxEqCurveDisplay, SetValuesClampsAndRepaintsOnlyOnAChange)
{
    PictureOnParent<FxEqCurveDisplay> on (612, 128);
    auto& eq = on.picture;
    auto& repaints = rsq::gui::testing::countRepaints (eq);

    // These match the values the picture already holds, so setting them again requests no repaint.
    eq.setValues (0.36f, 0.13f, 0.5f, 0.42f, 0.08f, 0.5f, 0.57f, 0.13f, 0.5f);
    EXPECT_EQ (repaints.count, 0);

    // 1.2 and -0.4 lie outside 0..1 and are expected back as 1 and 0.
    eq.setValues (1.2f, 0.13f, 0.5f, 0.42f, 0.08f, 0.5f, 0.57f, 0.13f, -0.4f);
    EXPECT_GT (repaints.count, 0);
    EXPECT_EQ (eq.getValues()[0], 1.0f);
    EXPECT_EQ (eq.getValues()[8], 0.0f);

    repaints.count = 0;
    eq.setValues (1.0f, 0.13f, 0.5f, 0.42f, 0.08f, 0.5f, 0.57f, 0.13f, 0.0f);
    EXPECT_EQ (repaints.count, 0) << "a value stored clamped compares equal to its clamp";
    // Only index 4, the mid band's Q, moves from 0.08 to 0.09, and that alone must repaint.
    eq.setValues (1.0f, 0.13f, 0.5f, 0.42f, 0.09f, 0.5f, 0.57f, 0.13f, 0.0f);
    EXPECT_GT (repaints.count, 0) << "a Q changes the curve";
}

TEST (FxEqCurveDisplay, ReadoutTexts)
{
    FxEqCurveDisplay eq;
    // A default-constructed picture, with no parent or size, still formats its readout.
    EXPECT_EQ (eq.readoutText(), "Low 93Hz +0.0dB   Mid 799Hz +0.0dB   High 7.57kHz +0.0dB");
    // Low frequency 0, mid 1 and high 1 read 40 Hz, 4.20 kHz and 18.0 kHz, the ends of their
    // ranges; gains 0, 1 and 0.3 read -12, +12 and -4.8 dB, the last matching (0.3 - 0.5) × 24.
    eq.setValues (0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.3f);
    EXPECT_EQ (eq.readoutText(), "Low 40Hz -12.0dB   Mid 4.20kHz +12.0dB   High 18.0kHz -4.8dB");

    // clang-format off
    const std::pair<float, const char*> frequencies[] {
        { 93.4f, "93Hz" }, { 999.6f, "1000Hz" }, { 1000.0f, "1.00kHz" }, { 7570.0f, "7.57kHz" }, { 12000.0f, "12.0kHz" },
    };
    // clang-format on
    for (auto [hz, text] : frequencies)
        EXPECT_EQ (rsq::editor::formatDisplayFrequency (hz), text) << hz;
    // The table above shows whole hertz below 1 kHz, so 999.6 Hz still reads 1000Hz, and three
    // figures in kHz from 1000 Hz; gains round to one decimal with a sign, so 3.54 reads +3.5.
    EXPECT_EQ (rsq::editor::formatDisplayGain (3.54f), "+3.5dB");
    EXPECT_EQ (rsq::editor::formatDisplayGain (-3.5f), "-3.5dB");
}

TEST (FxEqCurveDisplay, TheCurveIsFlatAtTheDefaultsAndPeaksAtABoostedMid)
{
    FxEqCurveDisplay eq;
    // eqCurveLevelDb takes the nine values and t along the log axis; with 0.5 gain in every band,
    // all 21 points from t = 0 to 1 must be exactly 0 dB, not merely near it.
    for (int k = 0; k <= 20; ++k)
        EXPECT_EQ (rsq::editor::eqCurveLevelDb (eq.getValues(), (float) k / 20.0f), 0.0f) << k;

    // Only the mid gain changes, to 1.0, which the readouts show as +12 dB.
    eq.setValues (0.36f, 0.13f, 0.5f, 0.42f, 0.08f, 1.0f, 0.57f, 0.13f, 0.5f);
    // The mid band maps v in 0..1 to 240 × 17.5^v Hz, 240 Hz to 4.2 kHz, so 0.42 gives about 799
    // Hz.
    const float midHz = 240.0f * std::pow (17.5f, 0.42f);
    // Its place on the 20 Hz to 20 kHz axis: log(39.95) / log(1000) ≈ 0.534.
    const float midT = std::log (midHz / 20.0f) / std::log (1000.0f);
    EXPECT_NEAR (rsq::editor::eqCurveLevelDb (eq.getValues(), midT), 12.0f, 1e-3f);
    // At t = 0, which is 20 Hz, the mid boost has fallen below 0.1 dB.
    EXPECT_LT (rsq::editor::eqCurveLevelDb (eq.getValues(), 0.0f), 0.1f);
}

TEST_F (EqFixture, APressAnywhereTakesTheNearestBand)
{
    // On its own handle a band keeps its values: the drag inverts the drawing within the range.
    for (int band : { 2, 0, 1 })
    {
        // The press itself reports the pressed point, so pressing on the handle must return the
        // stored values and leave the band unchanged.
        select (band);
        ASSERT_TRUE (reported.has_value());
        EXPECT_EQ (reported->band, band);
        EXPECT_NEAR (reported->frequency, eq.getValues()[(size_t) (3 * band)], 1e-5f);
        constexpr float defaultFrequencies[3] { 0.36f, 0.42f, 0.57f };
        // Pressing leaves each frequency at its default to within 1e-4.
        EXPECT_NEAR (eq.getValues()[(size_t) (3 * band)], defaultFrequencies[band], 1e-4f);
        EXPECT_FLOAT_EQ (reported->gain, 0.5f);
    }

    // Far from every handle: still the nearest one.
    pressAt (eq, 600.0f, 20.0f);
    // (600, 20) lies in the upper right, away from every handle, and the nearest one is the high
    // band's.
    EXPECT_EQ (eq.getSelectedHandle(), 2);
}

TEST_F (EqFixture, APressOutsideTheDragAreaOnlySelects)
{
    const auto before = eq.getValues();
    // x = 11 + 590 + 18 = 619, past the picture's 612 px width, at the high handle's height: the
    // press selects band 2 but reports nothing and changes no value.
    pressAt (eq, px + pw + 18.0f, eq.handleCentre (2).y); // the right edge is outside
    EXPECT_EQ (eq.getSelectedHandle(), 2);
    EXPECT_EQ (reports, 0);
    EXPECT_EQ (eq.getValues(), before);

    // The next drag, now inside the plot, moves the band that press selected.
    dragTo (eq, xOfHz (12000.0f), zeroY);
    ASSERT_EQ (reports, 1);
    EXPECT_EQ (reported->band, 2);
    // The high band maps v as 2400 × 7.5^v Hz, so 12 kHz gives log(5) / log(7.5) ≈ 0.799.
    EXPECT_NEAR (reported->frequency, std::log (12000.0f / 2400.0f) / std::log (7.5f), 1e-4f);
    EXPECT_EQ (eq.getValues()[7], before[7]) << "the Q is not dragged";
}

TEST_F (EqFixture, DragsStopAtTheBandRangesAndTheGainRange)
{
    struct Case
    {
        const char* what;
        int band;
        float x, y, frequency, gain;
    };
    // clang-format off
    const Case cases[] {
        { "LOW to the right edge: 420 Hz",          0, px + pw,         zeroY,          1.0f, 0.5f },
        { "LOW to the far left: 40 Hz, not 20",     0, px - 10.0f,      zeroY,          0.0f, 0.5f },
        { "LOW to the top: +12 dB",                 0, xOfHz (93.0f),   py,             -1.0f, 1.0f },
        { "LOW below the plot: -12 dB",             0, xOfHz (93.0f),   py + ph + 10.0f, -1.0f, 0.0f },
        { "MID to 1 kHz",                           1, xOfHz (1000.0f), zeroY,          std::log (1000.0f / 240.0f) / std::log (17.5f), 0.5f },
        { "HIGH to 20 kHz: 18 kHz",                 2, px + pw,         zeroY,          1.0f, 0.5f },
        { "HIGH a quarter of 0.46 ph up: 0.75",     2, xOfHz (5000.0f), zeroY - 0.23f * ph, std::log (5000.0f / 2400.0f) / std::log (7.5f), 0.75f },
    };
    // clang-format on
    for (const auto& c : cases)
    {
        // Every case starts from the defaults, restored at the loop's end, so select finds the
        // handle where the defaults put it.
        select (c.band);
        // Kept to show that a drag never touches the Q.
        const auto q = eq.getValues()[(size_t) (3 * c.band + 1)];
        dragTo (eq, c.x, c.y);
        ASSERT_TRUE (reported.has_value()) << c.what;
        EXPECT_EQ (reported->band, c.band) << c.what;
        // A negative frequency marks a vertical-only case whose frequency is not checked.
        if (c.frequency >= 0.0f)
        {
            EXPECT_NEAR (reported->frequency, c.frequency, 1e-4f) << c.what;
        }
        EXPECT_NEAR (reported->gain, c.gain, 1e-4f) << c.what;
        // What is stored must equal exactly what was reported.
        EXPECT_EQ (eq.getValues()[(size_t) (3 * c.band)], reported->frequency) << c.what;
        EXPECT_EQ (eq.getValues()[(size_t) (3 * c.band + 2)], reported->gain) << c.what;
        EXPECT_EQ (eq.getValues()[(size_t) (3 * c.band + 1)], q) << c.what;
        // Restores the defaults so the next case's handle positions do not depend on this drag.
        eq.setValues (0.36f, 0.13f, 0.5f, 0.42f, 0.08f, 0.5f, 0.57f, 0.13f, 0.5f);
    }

    // At +12 dB the handle sits two thirds of the way to the pointer: 0.307 ph above the 0 dB line.
    select (0);
    dragTo (eq, xOfHz (93.0f), py);
    // 0.3067 is two thirds of 0.46: full gain takes 0.46 ph of pointer travel from the 0 dB line,
    // matching the 0.23 ph case that gave 0.75, while the handle is drawn nearer the line.
    EXPECT_NEAR (zeroY - eq.handleCentre (0).y, 0.3067f * ph, 0.01f);

    // Beyond the enlarged area a drag does nothing.
    reports = 0;
    // 9 + 110 + 18 = 137 lies 9 px below the 128 px picture, whereas the case at py + ph + 10 =
    // 129 still dragged to -12 dB.
    dragTo (eq, xOfHz (93.0f), py + ph + 18.0f);
    EXPECT_EQ (reports, 0);
}

TEST (FxEqCurveDisplay, ANarrowPictureKeepsItsHandlesAtTheLeftEdge)
{
    // A 22 px width leaves no plot between the 11 px margins, so every handle sits at x = 11.
    PictureOnParent<FxEqCurveDisplay> on (22, 60);
    auto& eq = on.picture;
    for (int band = 0; band < 3; ++band)
        EXPECT_EQ (eq.handleCentre (band).x, 11.0f) << band;

    for (auto [x, y] : { std::pair { 12.0f, 5.0f }, { 11.0f, 30.0f }, { -5.0f, 70.0f } })
    {
        // Presses on, beside and far outside the empty plot must leave all nine values inside
        // 0..1.
        pressAt (eq, x, y);
        for (float v : eq.getValues())
            EXPECT_TRUE (v >= 0.0f && v <= 1.0f) << x << " " << y;
    }
    pressAt (eq, 12.0f, 30.0f); // one pixel right of the plot: the top of the band's range
    // The press selects the nearest handle and sets its frequency to 1.
    EXPECT_EQ (eq.getValues()[(size_t) (3 * eq.getSelectedHandle())], 1.0f);
}
