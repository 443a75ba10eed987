// The MOD page: twelve route rows tied to their parameters, and the help boxes beside them.

#include "EditorProbe.h"

#include "editor/EditorItemLists.h"
#include "gui/QelComboBox.h"

#include <gtest/gtest.h>

using rsq::test::EditorOnProcessor;

namespace
{
// A widget and its design rectangle; when nothing is found, both stay empty, with a null
// component.
struct Registered
{
    juce::Component* component = nullptr;
    juce::Rectangle<int> designBounds;
};

// Returns the first registered widget whose parameterID matches.
Registered findByParameter (EditorOnProcessor& e, const juce::String& parameterId)
{
    for (const auto& entry : e.probe().layoutEntries())
        if (entry.component->getProperties()["parameterID"].toString() == parameterId)
            return { entry.component, entry.designBounds };
    return {};
}
} // namespace

TEST (ModPage, EveryRouteRowIsTiedToItsRoutesParameters)
{
    EditorOnProcessor e;
    for (int k = 1; k <= 12; ++k)
    {
        SCOPED_TRACE (k);
        const auto prefix = "mod" + juce::String (k);
        // Rows are 44 px apart. Row 1's on button sits at y 162 and row 12's at y 646, and its
        // bars sit 7 px lower.
        const int y = 44 * k;

        const auto onOff = findByParameter (e, prefix + "_enabled");
        auto* onOffButton = dynamic_cast<juce::Button*> (onOff.component);
        ASSERT_NE (onOffButton, nullptr);
        EXPECT_EQ (onOffButton->getButtonText(), "ON");
        EXPECT_TRUE (onOffButton->getClickingTogglesState());
        EXPECT_EQ (onOff.designBounds, juce::Rectangle<int> (94, 118 + y, 42, 24));
        EXPECT_EQ (onOff.component->getProperties()["pageID"].toString(), "MOD");

        auto* polarity = dynamic_cast<juce::Button*> (findByParameter (e, prefix + "_bipolar").component);
        ASSERT_NE (polarity, nullptr);
        EXPECT_EQ (polarity->getButtonText(), "BIP");

        auto* source = dynamic_cast<rsq::gui::QelComboBox*> (findByParameter (e, prefix + "_source").component);
        auto* target = dynamic_cast<rsq::gui::QelComboBox*> (findByParameter (e, prefix + "_target").component);
        // Both are checked before they are used, since a failed cast gives null.
        ASSERT_TRUE (source != nullptr && target != nullptr);
        EXPECT_EQ (source->getProperties()["hierarchicalPopupType"].toString(), "modSource");
        EXPECT_EQ (target->getProperties()["hierarchicalPopupType"].toString(), "modTarget");
        // The item counts match the editor's source and target lists for every row.
        EXPECT_EQ (source->getNumItems(), rsq::editor::modSourceItems().size());
        EXPECT_EQ (target->getNumItems(), rsq::editor::modTargetItems().size());

        for (const char* suffix : { "_amount", "_curve" })
        {
            const auto bar = findByParameter (e, prefix + suffix);
            auto* slider = dynamic_cast<juce::Slider*> (bar.component);
            ASSERT_NE (slider, nullptr) << suffix;
            EXPECT_EQ (slider->getTextBoxPosition(), juce::Slider::NoTextBox);
            EXPECT_EQ (bar.designBounds.getY(), 125 + y);
        }
    }
}

TEST (ModPage, HelpBoxesAndColumnHeadsAreOnThePage)
{
    EditorOnProcessor e;
    juce::StringArray texts;
    int widgets = 0;
    // Only widgets whose page is MOD are counted, and the label texts among them are collected.
    for (const auto& entry : e.probe().layoutEntries())
    {
        if (entry.component->getProperties()["pageID"].toString() != "MOD")
            continue;
        ++widgets;
        if (auto* label = dynamic_cast<juce::Label*> (entry.component))
            texts.add (label->getText());
    }
    // Panel, six heads, twelve rows of eight, four help tiles with seven lines.
    EXPECT_EQ (widgets, 1 + 6 + 12 * 8 + 4 + 7);
    for (const char* text : { "Route", "Curve", "R1", "R12", "Only enabled routes glow in cyan", "Source -> Target",
                              "No 8-layer routing" })
        EXPECT_TRUE (texts.contains (text)) << text;
}
