/*
 * Tests how a ParameterBinder walks a component tree and attaches controls tagged with a
 * "parameterID" property to the parameters of an AudioProcessorValueTreeState. It also checks the
 * binder's report of bound, missing, unbound and preset-store controls. The fixture owns a bare
 * processor, an undo manager and the state, and adds each widget under a root component with its
 * parameter ID set as both property and component ID. Tests then move parameters or widgets and
 * count listener callbacks and undo steps. They check that one user edit is one change and one
 * undo step, that disabled controls edit nothing, and that clearing the binder stops updates.
 */
#include "GuiRender.h"

#include "gui/ParameterBinder.h"
#include "gui/QelButton.h"
#include "gui/QelComboBox.h"
#include "gui/QelKnob.h"
#include "processor/ParameterLayout.h"
#include "tests/support/BareProcessor.h"

#include <gtest/gtest.h>

#include <thread>

using namespace rsq::gui;
using namespace rsq::gui::testing;

namespace
{
// Counts parameterValueChanged calls so a test can check that one widget edit reaches the
// parameter exactly once; gesture callbacks are ignored.
struct ParameterChangeCounter : juce::AudioProcessorParameter::Listener
{
    void parameterValueChanged (int, float) override { ++changes; }
    void parameterGestureChanged (int, bool) override {}
    int changes = 0;
};

// Counts slider notifications so a test can check that a host-side parameter change moves the knob
// exactly once, which fails if a rebuild leaves a second attachment.
struct SliderCounter : juce::Slider::Listener
{
    void sliderValueChanged (juce::Slider*) override { ++changes; }
    int changes = 0;
};

struct BinderFixture : ::testing::Test
{
    // Declared before state because state's constructor takes both; members are built in
    // declaration order.
    rsq::test::BareProcessor owner;
    juce::UndoManager undo;
    // Giving the state the undo manager is what lets undoSteps see each control edit as an undo
    // step.
    juce::AudioProcessorValueTreeState state { owner, &undo, "RuvonaSovelQelParameters", rsq::params::createParameterLayout() };
    juce::Component root;

    template <typename Widget>
    Widget& add (std::unique_ptr<Widget> widget, const juce::String& parameterId, juce::Component* parent = nullptr)
    {
        // An empty ID leaves the widget untagged, which is how tests add controls the binder must
        // skip or list as unbound.
        if (parameterId.isNotEmpty())
        {
            widget->getProperties().set ("parameterID", parameterId);
            widget->setComponentID (parameterId);
        }
        auto& ref = *widget;
        (parent != nullptr ? *parent : root).addAndMakeVisible (ref);
        owned.push_back (std::move (widget));
        return ref;
    }

    // The undo history as the state records it: values reach it when the state flushes.
    int undoSteps()
    {
        // Undo really runs here, so calling this also rolls back what it counts; tests call it
        // once and then clear the history to start counting from zero.
        state.copyState();
        int steps = 0;
        // The cap of 10 ends the loop even if undo keeps reporting more history.
        while (undo.canUndo() && steps < 10)
        {
            undo.undo();
            ++steps;
        }
        return steps;
    }

    // Declared last, so it is destroyed first, before root and state, when a test leaves widgets
    // in place.
    std::vector<std::unique_ptr<juce::Component>> owned;
};

// Builds a synthetic left-button event at (20, 20) on the target with the given click count, so
// tests can call mouse handlers directly without real input.
juce::MouseEvent mouseEventOn (juce::Component& target, int clicks)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { 20.0f, 20.0f },
                             juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                             &target, &target, now, { 20.0f, 20.0f }, now, clicks, false);
}
} // namespace

TEST_F (BinderFixture, ReportListsBoundMissingUnboundAndStoreActions)
{
    // The only widget whose ID exists and that is attached normally, next to filter_type below.
    add (std::make_unique<QelKnob> ("Cutoff"), "filter_cutoff");
    // Three controls share one unknown ID; the report lists it once.
    for (int i = 0; i < 3; ++i)
        add (std::make_unique<QelComboBox>(), "no_such_parameter");
    auto& bank = add (std::make_unique<QelComboBox>(), "preset_bank");
    // This combo is reported as bound but gets no attachment: three IDs are bound while
    // attachmentCount is 2.
    bank.getProperties().set ("manualParameterSync", true);
    for (int i = 0; i < 2; ++i)
        add (std::make_unique<QelButton> ("Save", 0), {}).getProperties().set ("presetStoreAction", "savePreset");
    auto& meter = add (std::make_unique<juce::Component>(), {});
    // A plain Component carrying a parameterID is not bindable and is listed as "componentID ->
    // parameterID".
    meter.getProperties().set ("parameterID", "gain");
    meter.setComponentID ("meter");
    auto& filterType = add (std::make_unique<QelComboBox>(), "filter_type");
    // A slider that is a child of a combo box is not reported as unbound.
    add (std::make_unique<juce::Slider>(), {}, &filterType); // a part of the combo box
    // Untagged controls are named by component ID or, lacking one, by their name; the viewID,
    // motionView and displayOnly controls below are left out of the report.
    add (std::make_unique<QelButton> ("?", 0), {}).setName ("Mystery");
    add (std::make_unique<juce::Slider>(), {}).setComponentID ("loose");
    add (std::make_unique<QelButton> ("Main", 0), {}).getProperties().set ("viewID", "main");
    add (std::make_unique<QelButton> ("Env A", 0), {}).getProperties().set ("motionView", "Env A");
    add (std::make_unique<juce::Slider>(), {}).getProperties().set ("displayOnly", true);

    ParameterBinder binder;
    const auto report = binder.rebuild (root, state);
    EXPECT_EQ (report.boundParameterIds, juce::StringArray ({ "filter_cutoff", "preset_bank", "filter_type" }));
    EXPECT_EQ (report.missingParameterIds, juce::StringArray ({ "no_such_parameter" }));
    EXPECT_EQ (report.unboundControls, juce::StringArray ({ "meter -> gain", "Mystery", "loose" }));
    EXPECT_EQ (report.presetStoreActions, juce::StringArray ({ "savePreset" }));
    EXPECT_EQ (binder.attachmentCount(), 2u);
    EXPECT_EQ (binder.getReport().boundParameterIds, report.boundParameterIds);

    // Clearing drops the attachments and the stored report together.
    binder.clear();
    EXPECT_EQ (binder.attachmentCount(), 0u);
    EXPECT_TRUE (binder.getReport().boundParameterIds.isEmpty());
}

TEST_F (BinderFixture, RebindingLeavesOneAttachmentPerControl)
{
    auto& knob = add (std::make_unique<QelKnob> ("Resonance"), "filter_resonance");
    auto* parameter = state.getParameter ("filter_resonance");
    ParameterBinder binder;
    // The second rebuild must replace the first one's attachment, not add to it.
    binder.rebuild (root, state);
    binder.rebuild (root, state);
    EXPECT_EQ (binder.attachmentCount(), 1u);

    SliderCounter knobChanges;
    knob.addListener (&knobChanges);
    // The host writes a normalized 0.7; the knob shows the matching plain value.
    parameter->setValueNotifyingHost (0.7f);
    EXPECT_EQ (knobChanges.changes, 1);
    EXPECT_NEAR (knob.getValue(), parameter->convertFrom0to1 (0.7f), 1e-3);
    knob.removeListener (&knobChanges);

    undoSteps(); // forget the set-up
    undo.clearUndoHistory();
    ParameterChangeCounter parameterChanges;
    parameter->addListener (&parameterChanges);
    // A synchronous notification makes the parameter write happen before the assertions run.
    knob.setValue (0.25, juce::sendNotificationSync);
    EXPECT_EQ (parameterChanges.changes, 1);
    EXPECT_EQ (undoSteps(), 1);
    parameter->removeListener (&parameterChanges);

    binder.clear();
    const double before = knob.getValue();
    parameter->setValueNotifyingHost (0.9f);
    // After clear the knob no longer follows the parameter.
    EXPECT_EQ (knob.getValue(), before);
}

TEST_F (BinderFixture, APickOnABoundComboBoxIsOneChangeAndOneUndoStep)
{
    auto& box = add (std::make_unique<QelComboBox> ("Type"), "filter_type");
    for (int i = 0; i < 56; ++i)
        box.addItem ("Model " + juce::String (i), i + 1);
    ParameterBinder binder;
    binder.rebuild (root, state);
    auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (state.getParameter ("filter_type"));
    undoSteps();
    undo.clearUndoHistory();

    ParameterChangeCounter changes;
    parameter->addListener (&changes);
    // Id 13 selects choice index 12, with one change, one undo step and the popup closed.
    box.handlePopupResult (13);
    EXPECT_EQ (changes.changes, 1);
    EXPECT_EQ (juce::roundToInt (parameter->convertFrom0to1 (parameter->getValue())), 12);
    EXPECT_FALSE (box.isPopupOpen());
    EXPECT_EQ (undoSteps(), 1);

    // Dismissing changes nothing.
    changes.changes = 0;
    // Result 0 is a dismissed popup and writes nothing.
    box.handlePopupResult (0);
    EXPECT_EQ (changes.changes, 0);
    parameter->removeListener (&changes);
}

TEST_F (BinderFixture, DisabledControlsDoNotEditTheirParameters)
{
    juce::Component section;
    // Disabling this parent disables the knob and combo box inside it, since JUCE's isEnabled also
    // checks parents.
    root.addAndMakeVisible (section);
    auto& knob = add (std::make_unique<QelKnob> ("Drive"), "filter_drive", &section);
    knob.setBounds (0, 0, 60, 80);
    // A default that differs from the parameter's default makes a double-click write twice, so the
    // count below is 2.
    knob.setDefaultValue (0.9);
    auto& box = add (std::make_unique<QelComboBox>(), "fx2_type", &section);
    box.setBounds (0, 90, 120, 24);
    for (int i = 0; i < 9; ++i)
        box.addItem ("Type " + juce::String (i), i + 1);
    ParameterBinder binder;
    binder.rebuild (root, state);
    undoSteps();
    undo.clearUndoHistory();

    auto* drive = state.getParameter ("filter_drive");
    auto* type = state.getParameter ("fx2_type");
    const float driveBefore = drive->getValue(), typeBefore = type->getValue();

    section.setEnabled (false);
    knob.mouseDown (mouseEventOn (knob, 1));
    EXPECT_FALSE (knob.isDragging());
    knob.mouseUp (mouseEventOn (knob, 1));
    knob.mouseDoubleClick (mouseEventOn (knob, 2));
    box.mouseDown (mouseEventOn (box, 1));
    EXPECT_FALSE (box.isPopupOpen());

    EXPECT_EQ (drive->getValue(), driveBefore);
    EXPECT_EQ (type->getValue(), typeBefore);
    EXPECT_EQ (undoSteps(), 0);

    // Enabled again, the same double-click edits: the editor's default, then the parameter's.
    section.setEnabled (true);
    ParameterChangeCounter changes;
    drive->addListener (&changes);
    knob.mouseDoubleClick (mouseEventOn (knob, 2));
    EXPECT_EQ (changes.changes, 2);
    EXPECT_FLOAT_EQ (drive->getValue(), drive->getDefaultValue());
    drive->removeListener (&changes);
    binder.clear();
}

TEST_F (BinderFixture, TeardownInTheEditorsOrderAndLateParameterChanges)
{
    // Held in a unique_ptr so it can be destroyed before the controls it is attached to.
    auto binder = std::make_unique<ParameterBinder>();
    auto& knob = add (std::make_unique<QelKnob> ("Cutoff"), "filter_cutoff");
    add (std::make_unique<QelButton> ("On", 0), "filter_enabled");
    add (std::make_unique<QelComboBox>(), "filter_type");
    binder->rebuild (root, state);
    EXPECT_EQ (binder->attachmentCount(), 3u);

    // A host sets a parameter from its own thread after the binding is gone.
    binder->clear();
    const double before = knob.getValue();
    // The host thread's write is joined and then pumpMessages delivers anything queued, so a late
    // update would show before the check.
    std::thread host ([this] { state.getParameter ("filter_cutoff")->setValueNotifyingHost (0.1f); });
    host.join();
    pumpMessages();
    EXPECT_EQ (knob.getValue(), before);

    // Rebound, the binder goes first, then the controls.
    binder->rebuild (root, state);
    std::thread again ([this] { state.getParameter ("filter_cutoff")->setValueNotifyingHost (0.6f); });
    again.join();
    pumpMessages();
    // The tolerance of 1.0 is in the parameter's plain units.
    EXPECT_NEAR (knob.getValue(), state.getParameter ("filter_cutoff")->convertFrom0to1 (0.6f), 1.0);
    // The teardown order is binder first, then the child list, then the widgets themselves.
    binder.reset();
    root.removeAllChildren();
    owned.clear();
}

TEST_F (BinderFixture, CombosFollowTheirChoiceByItemIdAndGesturesAreAnnouncedBeforeTheirWrite)
{
    // A category combo listing only some categories, each with its choice index + 1 as id.
    auto& box = add (std::make_unique<QelComboBox>(), "preset_category");
    // Ids 5, 6 and 7 stand for choice indices 4, 5 and 6.
    box.addItem ("Bass", 5);
    box.addItem ("Reese Bass", 6);
    box.addItem ("808 Bass", 7);
    auto& knob = add (std::make_unique<QelKnob> ("Cutoff"), "filter_cutoff");
    knob.setBounds (0, 0, 60, 80);
    auto& toggle = add (std::make_unique<QelButton> ("Mono", 1), "voice_mono");
    toggle.setClickingTogglesState (true);

    ParameterBinder binder;
    juce::StringArray announced;
    binder.onGestureStart = [&announced] (juce::RangedAudioParameter& parameter)
    { announced.add (parameter.paramID + "=" + juce::String (parameter.convertFrom0to1 (parameter.getValue()))); };
    binder.rebuild (root, state);

    auto* category = state.getParameter ("preset_category");
    const auto plainCategory = [category] { return juce::roundToInt (category->convertFrom0to1 (category->getValue())); };
    // Plain value 6 is index 6, item id 7, "808 Bass".
    category->setValueNotifyingHost (category->convertTo0to1 (6.0f));
    EXPECT_EQ (box.getText(), "808 Bass");
    // Index 2 would be id 3, which the combo lacks, so its text stays the same.
    category->setValueNotifyingHost (category->convertTo0to1 (2.0f)); // a category the combo does not list
    EXPECT_EQ (box.getText(), "808 Bass");
    EXPECT_TRUE (announced.isEmpty()) << "a parameter change is no user gesture";

    // Id 6 writes index 5; onGestureStart fires before the write, so it records the old value 2.
    box.handlePopupResult (6);
    EXPECT_EQ (plainCategory(), 5);
    box.handlePopupResult (6); // the same item again writes nothing
    EXPECT_EQ (announced, juce::StringArray ({ "preset_category=2" }));

    knob.mouseDown (mouseEventOn (knob, 1));
    knob.setValue (knob.proportionOfLengthToValue (0.25), juce::sendNotificationSync);
    knob.mouseUp (mouseEventOn (knob, 1));
    // The toggle's gesture is announced with its old value 0, and only then is 1 written.
    toggle.setToggleState (true, juce::sendNotificationSync); // as a click does
    ASSERT_EQ (announced.size(), 3);
    EXPECT_TRUE (announced[1].startsWith ("filter_cutoff="));
    EXPECT_EQ (announced[2], "voice_mono=0");
    EXPECT_EQ (state.getRawParameterValue ("voice_mono")->load(), 1.0f);
}
