/*
 * Drives the editor's bridge between the FX row pictures and the parameters. Calls go straight to
 * the editor's set...FromDisplay methods, or simulated mouse presses and drags go to a picture.
 * The test then checks that the slot parameter and the matching shared effect parameter both
 * moved, against what the rack's own slot mapping makes of the slot values. The fixture puts an
 * EQ, a reverb and a saturator in slots 1 to 3 on the FX page. Other tests cover when pictures
 * refresh or repaint, what happens during start-up, and how undo groups a drag.
 */
#include "EditorProbe.h"
#include "FxPictureSupport.h"
#include "../gui/GuiRender.h"

#include "dsp/fx/FxSlotMappings.h"
#include "editor/FxEqCurveDisplay.h"
#include "editor/FxReverbSpaceDisplay.h"
#include "editor/FxSaturatorDriveDisplay.h"

#include <gtest/gtest.h>

#include <map>

using namespace rsq::editor;
using rsq::test::EditorOnProcessor;

namespace
{
// Values written to an fxN_type parameter to choose that slot's effect.
constexpr int reverbType = 2, equalizerType = 3, saturatorType = 4;

juce::String slotParam (int slot, int n)
{
    // Builds a slot parameter ID with a two-digit index, e.g. slot 2, n 3 gives "fx2_param_03".
    return "fx" + juce::String (slot) + "_param_" + juce::String (n).paddedLeft ('0', 2);
}

// The editor on the FX page with an EQ in slot 1, a reverb in slot 2 and a saturator in slot 3:
// each row shows the picture of its type, bound to its slot.
struct BridgeFixture : ::testing::Test
{
    // Passing false keeps the start-up state that StartupBridgeFixture needs, where drags are
    // suppressed.
    explicit BridgeFixture (bool closeStartupWindow = true) : e (closeStartupWindow) {}

    EditorOnProcessor e;

    void SetUp() override
    {
        // The design size, at which the mouse coordinates used in the drag tests are measured.
        e.editor->setSize (1440, 768);
        setPlain ("fx1_type", equalizerType);
        setPlain ("fx2_type", reverbType);
        setPlain ("fx3_type", saturatorType);
        for (int slot = 1; slot <= 3; ++slot)
            setPlain ("fx" + juce::String (slot) + "_enabled", 1.0f);
        e.probe().showPage ("FX");
        // Each slot's own picture must be showing before any test runs, or the drag and refresh
        // checks would test hidden widgets.
        ASSERT_TRUE (picture<FxEqCurveDisplay> (1).isVisible());
        ASSERT_TRUE (picture<FxReverbSpaceDisplay> (2).isVisible());
        ASSERT_TRUE (picture<FxSaturatorDriveDisplay> (3).isVisible());
    }

    // Picks the row's picture pointer that matches the requested type and casts it back. Every row
    // holds all three kinds, so slot 1 can also yield its hidden reverb picture.
    template <typename Picture>
    Picture& picture (int slot)
    {
        auto& row = e.probe().fxRow (slot - 1);
        juce::Component* c = std::is_same_v<Picture, FxEqCurveDisplay>       ? row.eqCurve
                             : std::is_same_v<Picture, FxReverbSpaceDisplay> ? row.reverbSpace
                                                                             : row.saturatorCurve;
        return *dynamic_cast<Picture*> (c);
    }

    // Takes a plain value in the parameter's own units, converts it to 0..1 and notifies the host,
    // as an automation write would.
    void setPlain (const juce::String& id, float value)
    {
        auto* p = e.processor.parameters.getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (value));
    }
    // The stored plain value, in the parameter's own units, read from the tree's atomic.
    float raw (const juce::String& id) const { return e.processor.parameters.getRawParameterValue (id)->load(); }

    // Collects the slot's 16 parameters in the order the rack's mapping functions read them: param
    // n goes to index n - 1.
    rsq::dsp::SlotParameters slotParameters (int slot) const
    {
        rsq::dsp::SlotParameters params {};
        for (int n = 1; n <= 16; ++n)
            params[(size_t) (n - 1)] = raw (slotParam (slot, n));
        return params;
    }

    // A snapshot of every ranged parameter's normalised value by ID, so a whole-state comparison
    // can prove that nothing was written.
    std::map<juce::String, float> allValues() const
    {
        std::map<juce::String, float> values;
        for (auto* p : e.processor.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
                values[ranged->getParameterID()] = ranged->getValue();
        return values;
    }
};

// Runs the same setup without closing the start-up window, so the editor is still in its start-up
// state.
struct StartupBridgeFixture : BridgeFixture
{
    StartupBridgeFixture() : BridgeFixture (false) {}
};
} // namespace

TEST_F (BridgeFixture, AnEqDragWritesTheSlotAndTheGroupAsTheRackMapsThem)
{
    setPlain (slotParam (1, 8), 0.3f);
    // Band index 2 writes its x to param 07 and its y to param 09, and leaves param 08 alone. The
    // shared eq_band3 values follow: x 1.0 gives 18000 Hz and y 0.5 gives 0 dB.
    e.editor->setEqBandFromDisplay ("fx1", 2, 1.0f, 0.5f);
    EXPECT_FLOAT_EQ (raw ("fx1_param_07"), 1.0f);
    EXPECT_FLOAT_EQ (raw ("fx1_param_09"), 0.5f);
    EXPECT_NEAR (raw ("eq_band3_freq"), 18000.0f, 0.01f);
    EXPECT_NEAR (raw ("eq_band3_gain"), 0.0f, 1e-4f);
    EXPECT_FLOAT_EQ (raw ("fx1_param_08"), 0.3f) << "the band's Q is not dragged";

    // For each drag, the shared band values must equal what mapEqSlotParams derives from the slot.
    // The frequency tolerance grows with the frequency. The last case pushes band 0 past both
    // ends.
    for (auto [band, x, y] : { std::tuple { 0, 0.25f, 0.9f }, { 1, 0.7f, 0.125f }, { 2, 0.0f, 1.0f }, { 0, 1.3f, -0.2f } })
    {
        e.editor->setEqBandFromDisplay ("fx1", band, x, y);
        const auto mapped = rsq::dsp::mapEqSlotParams (slotParameters (1), {});
        const auto id = "eq_band" + juce::String (band + 1);
        EXPECT_NEAR (raw (id + "_freq"), mapped.bands[(size_t) band].freq, 0.01f + 1e-4f * mapped.bands[(size_t) band].freq)
            << band << " " << x;
        EXPECT_NEAR (raw (id + "_gain"), mapped.bands[(size_t) band].gain, 0.006f) << band << " " << y;
    }
    // Band 0's x lands in param 01 and its y in param 03. The out-of-range drag stores 1 and 0.
    EXPECT_FLOAT_EQ (raw ("fx1_param_01"), 1.0f) << "x 1.3 acts as 1";
    EXPECT_FLOAT_EQ (raw ("fx1_param_03"), 0.0f);

    // The picture follows its own drags.
    const auto& shown = picture<FxEqCurveDisplay> (1).getValues();
    for (int n = 1; n <= 9; ++n)
        EXPECT_FLOAT_EQ (shown[(size_t) (n - 1)], raw (slotParam (1, n))) << n;
}

TEST_F (BridgeFixture, AReverbDragWritesTheSlotAndTheGroupAsTheRackMapsThem)
{
    // Handle 2 stores its y in param 03 and its x in param 05. A y of 1.0 gives a 10-second decay.
    e.editor->setReverbPointFromDisplay ("fx2", 2, 0.4f, 1.0f);
    EXPECT_NEAR (raw ("reverb_decay"), 10.0f, 1e-4f);
    EXPECT_FLOAT_EQ (raw ("fx2_param_03"), 1.0f);
    EXPECT_FLOAT_EQ (raw ("fx2_param_05"), 0.4f);

    // Each handle's shared values against what the rack makes of the slot values.
    using R = rsq::dsp::ReverbSettings;
    struct Drag
    {
        int handle;
        float x, y;
        const char* xId;
        // Member pointers select the ReverbSettings field that the rack maps from the slot. A null
        // ID means that the handle's axis has no shared parameter to check.
        float R::*xField;
        const char* yId;
        float R::*yField;
    };
    // clang-format off
    const Drag drags[] {
        { 0, 0.3f,  0.6f,  "reverb_low_cut",    &R::lowCut,    nullptr,        nullptr },
        { 1, 0.55f, 0.2f,  "reverb_high_cut",   &R::highCut,   "reverb_damp",  &R::damp },
        { 2, 0.8f,  0.35f, "reverb_early_late", &R::earlyLate, "reverb_decay", &R::decay },
        { 3, 0.15f, 0.9f,  nullptr,             nullptr,       "reverb_width", &R::width },
        { 0, 1.3f,  1.7f,  "reverb_low_cut",    &R::lowCut,    nullptr,        nullptr },
    };
    // clang-format on
    for (const auto& d : drags)
    {
        e.editor->setReverbPointFromDisplay ("fx2", d.handle, d.x, d.y);
        // Re-maps the slot after each drag, so each expectation follows the slot values as they
        // now stand.
        const auto mapped = rsq::dsp::mapReverbSlotParams (slotParameters (2), {});
        if (d.xId != nullptr)
        {
            EXPECT_NEAR (raw (d.xId), mapped.*d.xField, 0.01f + 1e-4f * mapped.*d.xField) << d.handle;
        }
        if (d.yId != nullptr)
        {
            EXPECT_NEAR (raw (d.yId), mapped.*d.yField, 1e-3f) << d.handle;
        }
    }
    // The mix and modulation handles write their positions; the rack limits them itself.
    EXPECT_FLOAT_EQ (raw ("reverb_mix"), 1.0f);
    // Mix reads 1.0 after handle 0's last y of 1.7. Both the shared value and the slot value are
    // held at the top.
    EXPECT_FLOAT_EQ (raw ("fx2_param_10"), 1.0f);
    // Handle 3's x of 0.15 is stored unchanged.
    EXPECT_FLOAT_EQ (raw ("reverb_modulate"), 0.15f);

    // After all the drags, the reverb picture shows the slot's first 12 values as stored.
    const auto& shown = picture<FxReverbSpaceDisplay> (2).getValues();
    for (int n = 1; n <= 12; ++n)
        EXPECT_FLOAT_EQ (shown[(size_t) (n - 1)], raw (slotParam (2, n))) << n;
}

TEST_F (BridgeFixture, ASaturatorDragWritesTheBandDrive)
{
    // clang-format off
    const std::tuple<int, int, const char*> bands[] {
        { 0, 3, "mbsat_low_drive" }, { 1, 7, "mbsat_mid_drive" }, { 2, 4, "mbsat_high_drive" }, { 3, 5, "mbsat_air_drive" },
    };
    // clang-format on
    float drive = 0.11f;
    // Band 0 maps to param 03, band 1 to param 07, band 2 to param 04 and band 3 to param 05. Each
    // band gets a new drive (0.31, 0.51, 0.71, 0.91), so a write to the wrong band shows. The
    // slot, the group and the picture must all agree.
    for (auto [band, n, id] : bands)
    {
        drive += 0.2f;
        e.editor->setSaturatorBandDriveFromDisplay ("fx3", band, drive);
        EXPECT_FLOAT_EQ (raw (slotParam (3, n)), drive) << band;
        EXPECT_FLOAT_EQ (raw (id), drive) << band;
        EXPECT_FLOAT_EQ (picture<FxSaturatorDriveDisplay> (3).getValues()[(size_t) (n - 1)], drive) << band;
    }
}

TEST_F (BridgeFixture, AnUnknownBandOrHandleWritesNothingAndRefreshesNothing)
{
    // Moves a parameter in each slot without refreshing the pictures. If a rejected call refreshed
    // anyway, its picture would pick up 0.9.
    setPlain (slotParam (1, 1), 0.9f);
    setPlain (slotParam (2, 10), 0.9f);
    setPlain (slotParam (3, 3), 0.9f);
    const auto before = allValues();
    // Band 3, band -1, reverb handle 4 and saturator band 4 are all out of range.
    e.editor->setEqBandFromDisplay ("fx1", 3, 0.5f, 0.5f);
    e.editor->setEqBandFromDisplay ("fx1", -1, 0.5f, 0.5f);
    e.editor->setReverbPointFromDisplay ("fx2", 4, 0.5f, 0.5f);
    e.editor->setSaturatorBandDriveFromDisplay ("fx3", 4, 0.5f);
    // Not one parameter anywhere may change.
    EXPECT_EQ (allValues(), before);
    EXPECT_NE (picture<FxEqCurveDisplay> (1).getValues()[0], 0.9f);
    EXPECT_NE (picture<FxReverbSpaceDisplay> (2).getValues()[9], 0.9f);
    EXPECT_NE (picture<FxSaturatorDriveDisplay> (3).getValues()[2], 0.9f);
}

TEST_F (BridgeFixture, RefreshShowsEachSlotInThePictureOfItsTypeOnlyOnTheFxPage)
{
    setPlain (slotParam (1, 7), 0.9f);
    setPlain (slotParam (3, 5), 0.7f);

    // Slot 1's param 7 was set to 0.9 above without a refresh, so the picture still shows its
    // older value.
    const auto shownBefore = picture<FxEqCurveDisplay> (1).getValues()[6];
    e.probe().showPage ("MAIN");
    e.editor->refreshFxDisplays();
    // A refresh while the MAIN page shows must leave the pictures as they were.
    EXPECT_EQ (picture<FxEqCurveDisplay> (1).getValues()[6], shownBefore) << "hidden page: pictures left alone";

    e.probe().showPage ("FX");
    e.editor->refreshFxDisplays();
    EXPECT_FLOAT_EQ (picture<FxEqCurveDisplay> (1).getValues()[6], 0.9f);
    EXPECT_FLOAT_EQ (picture<FxSaturatorDriveDisplay> (3).getValues()[4], 0.7f);
    // Slot 1 holds an EQ: its reverb and saturator pictures keep their defaults.
    EXPECT_FLOAT_EQ (picture<FxReverbSpaceDisplay> (1).getValues()[9], 0.22f);
    // Slot 1's reverb and saturator pictures are hidden behind its EQ, so a refresh must not push
    // slot 1's values into them.
    EXPECT_FLOAT_EQ (picture<FxSaturatorDriveDisplay> (1).getValues()[4], 0.06f);

    // A hidden picture is not pushed.
    picture<FxEqCurveDisplay> (1).setVisible (false);
    // The new value must not reach the picture while it is hidden, so 0.9 stays.
    setPlain (slotParam (1, 7), 0.2f);
    e.editor->refreshFxDisplays();
    EXPECT_FLOAT_EQ (picture<FxEqCurveDisplay> (1).getValues()[6], 0.9f);
}

TEST_F (BridgeFixture, ARowKnobMovesThePictureOnlyWhileTheFxPageShows)
{
    // The knob of slot 1's parameter 7 (the high band's frequency), moved as its attachment moves
    // it for the host or the user.
    auto* knob = e.probe().fxRow (0).paramKnobs[6];
    ASSERT_NE (knob, nullptr);
    auto& eq = picture<FxEqCurveDisplay> (1);

    knob->setValue (0.8, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (eq.getValues()[6], 0.8f);

    e.probe().showPage ("MAIN");
    knob->setValue (0.3, juce::sendNotificationSync);
    // The value moved, but the picture keeps 0.8 while its page is hidden.
    EXPECT_FLOAT_EQ (eq.getValues()[6], 0.8f) << "a hidden page leaves the pictures alone";

    e.probe().showPage ("FX");
    EXPECT_FLOAT_EQ (eq.getValues()[6], 0.3f) << "showing the page brings them up to date";
}

TEST_F (BridgeFixture, ARefreshWithNothingChangedRepaintsNothing)
{
    // Counters attached to each picture record repaint requests from now on.
    auto& eq = rsq::gui::testing::countRepaints (picture<FxEqCurveDisplay> (1));
    auto& reverb = rsq::gui::testing::countRepaints (picture<FxReverbSpaceDisplay> (2));
    auto& saturator = rsq::gui::testing::countRepaints (picture<FxSaturatorDriveDisplay> (3));
    // Three refreshes with nothing changed must repaint nothing, so an idle refresh costs no
    // drawing.
    for (int i = 0; i < 3; ++i)
        e.editor->refreshFxDisplays();
    EXPECT_EQ (eq.count + reverb.count + saturator.count, 0);

    setPlain (slotParam (2, 3), 0.8f);
    e.editor->refreshFxDisplays();
    // Only the reverb in slot 2 had a value change, so only its picture repaints.
    EXPECT_EQ (eq.count + saturator.count, 0);
    EXPECT_GT (reverb.count, 0);
}

TEST_F (BridgeFixture, AMouseDragOnAPictureWritesItsOwnSlot)
{
    // Slot 2 holds an EQ too; its picture writes slot 2, not slot 1.
    setPlain ("fx2_type", equalizerType);
    // Showing the page again rebuilds the rows after the type change, so row 2 now shows an EQ
    // picture.
    e.probe().showPage ("FX");
    auto& eq = picture<FxEqCurveDisplay> (2);
    ASSERT_TRUE (eq.isVisible());
    // The press starts on band 0's handle, so the drag moves that band.
    const auto low = eq.handleCentre (0);
    rsq::test::pressAt (eq, low.x, low.y);
    rsq::test::dragTo (eq, 11.0f + 590.0f, 64.0f - 0.23f * 110.0f); // a quarter of 0.46 ph above 0 dB
    EXPECT_FLOAT_EQ (raw ("fx2_param_01"), 1.0f);
    EXPECT_NEAR (raw ("fx2_param_03"), 0.75f, 1e-3f);
    // The drag lands band 1 at 420 Hz and about +6 dB. Slot 1's EQ must stay untouched.
    EXPECT_NEAR (raw ("eq_band1_freq"), 420.0f, 0.01f);
    EXPECT_NEAR (raw ("eq_band1_gain"), 6.0f, 0.03f);
    EXPECT_FLOAT_EQ (raw ("fx1_param_01"), 0.0f);

    auto& saturator = picture<FxSaturatorDriveDisplay> (3);
    // A single press without a drag is enough to set the saturator's low band, param 03, to a
    // drive of 1.
    rsq::test::pressAt (saturator, 0.56f * 610.0f + 9.0f + 1.0f, 11.0f);
    EXPECT_FLOAT_EQ (raw ("fx3_param_03"), 1.0f);
    EXPECT_FLOAT_EQ (raw ("mbsat_low_drive"), 1.0f);
}

TEST_F (StartupBridgeFixture, DuringStartUpADragWritesNothingButThePictureShowsTheParameters)
{
    // With the start-up window still open, the editor suppresses writes from the pictures.
    ASSERT_TRUE (e.probe().startupSuppressed());
    const auto before = allValues();
    auto& eq = picture<FxEqCurveDisplay> (1);
    const auto shown = eq.getValues();
    rsq::test::pressAt (eq, 600.0f, 20.0f);
    EXPECT_EQ (allValues(), before);
    // The picture may move under the mouse but must go back to the parameter values.
    EXPECT_EQ (eq.getValues(), shown) << "the picture returns to the unchanged values";
}

TEST_F (BridgeFixture, EachPictureDragUndoesAsOneStep)
{
    auto& undo = e.processor.undoManager;
    auto& eq = picture<FxEqCurveDisplay> (1);
    const auto low = eq.handleCentre (0);
    rsq::test::pressAt (eq, low.x, low.y);
    // Two moves within one press still count as one gesture.
    rsq::test::dragTo (eq, 11.0f + 590.0f, 64.0f - 0.23f * 110.0f);
    rsq::test::dragTo (eq, 11.0f + 300.0f, 64.0f);
    // The EQ value as it stood after the whole first gesture.
    const float afterFirst = raw ("fx1_param_01");

    auto& saturator = picture<FxSaturatorDriveDisplay> (3);
    rsq::test::pressAt (saturator, 0.56f * 610.0f + 9.0f + 1.0f, 11.0f);
    ASSERT_FLOAT_EQ (raw ("fx3_param_03"), 1.0f);

    // Only the later saturator press is undone; the EQ drag is a separate step.
    e.probe().undo();
    EXPECT_NE (raw ("fx3_param_03"), 1.0f) << "the saturator drag is undone";
    EXPECT_FLOAT_EQ (raw ("fx1_param_01"), afterFirst) << "the EQ drag is its own step";
    e.probe().undo();
    // The second undo restores the value from before the drag, so no step was recorded per mouse
    // move. fx1_type stays an EQ, so that undo did not go back past the drag.
    EXPECT_FLOAT_EQ (raw ("fx1_param_01"), 0.0f) << "the whole EQ drag undoes at once";
    EXPECT_FLOAT_EQ (raw ("fx1_type"), (float) equalizerType) << "and nothing made before the drag";
    // The undone steps can be redone.
    EXPECT_TRUE (undo.canRedo());
}
