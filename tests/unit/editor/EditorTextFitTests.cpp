#include "EditorProbe.h"

#include "editor/FxDecorations.h"
#include "editor/FxEqCurveDisplay.h"
#include "editor/FxSaturatorDriveDisplay.h"
#include "gui/Panel.h"
#include "gui/RuvonaQelLookAndFeel.h"

#include <gtest/gtest.h>

using rsq::test::EditorOnProcessor;

// Every text of every page at the window sizes users meet, from a 1024 x 600 screen up to twice the
// design size: each must be drawn whole (no ellipsis, no second line, not taller than its
// box), measured with the widget's own font and text box, as its painter draws it.
namespace
{
using rsq::gui::TextLine;

struct Size
{
    int width, height;
};
// Twice the design size and a window stretched across stand for the larger sizes.
const Size sizes[] = { { 1440, 768 }, { 1366, 728 }, { 1280, 683 }, { 1080, 576 },
                       { 1024, 546 }, { 2880, 1536 }, { 2160, 576 } };

// The FX page shows three rows at a time: three sets of slot types show every effect's row.
const std::array<float, 6> fxRackTypes[] = { { 3, 1, 4, 0, 0, 0 }, { 2, 5, 6, 0, 0, 0 }, { 7, 8, 1, 0, 0, 0 } };

struct Finding
{
    std::vector<std::string> problems;

    void add (const juce::String& where, const juce::String& what) { problems.push_back ((where + ": " + what).toStdString()); }
};

juce::String describe (const juce::Component& c)
{
    auto name = c.getProperties()["parameterID"].toString();
    if (name.isEmpty())
        name = c.getProperties()["viewID"].toString();
    const auto b = c.getBounds();
    return juce::String (typeid (c).name()) + " " + name + " at " + b.toString();
}

void checkLine (Finding& finding, const juce::String& where, const juce::Component& c, const TextLine& line)
{
    if (! rsq::gui::isDrawnWhole (line))
        finding.add (where, describe (c) + " cuts \"" + line.text + "\" (font " + juce::String (line.font.getHeight(), 2)
                                + ", box " + line.area.toString() + ")");
}

// The texts a widget draws; false for a text widget this check does not know.
bool textLinesOf (const juce::Component& c, std::vector<TextLine>& lines)
{
    if (auto* tab = dynamic_cast<const rsq::gui::TabButton*> (&c))
        lines.push_back (tab->getTextLine());
    else if (auto* button = dynamic_cast<const rsq::gui::QelButton*> (&c))
        lines.push_back (button->getTextLine());
    else if (auto* combo = dynamic_cast<const rsq::gui::QelComboBox*> (&c))
    {
        if (combo->getCaption().isNotEmpty())
            lines.push_back (combo->getCaptionLine());
        for (auto* child : combo->getChildren())
            if (auto* label = dynamic_cast<const juce::Label*> (child))
                lines.push_back (rsq::gui::comboLabelTextLine (*label));
    }
    else if (auto* value = dynamic_cast<const rsq::gui::ValueLabel*> (&c))
        lines.push_back (value->getTextLine());
    else if (auto* knob = dynamic_cast<const rsq::gui::QelKnob*> (&c))
    {
        lines.push_back (knob->getCaptionLine());
        lines.push_back (knob->getValueLine());
    }
    else if (auto* panel = dynamic_cast<const rsq::gui::Panel*> (&c))
    {
        if (panel->getTitle().isNotEmpty())
            lines.push_back (panel->getTitleLayout().line);
    }
    else if (auto* tile = dynamic_cast<const rsq::editor::TileBackground*> (&c))
        lines.push_back (tile->getTitleLine());
    else if (auto* eq = dynamic_cast<const rsq::editor::FxEqCurveDisplay*> (&c))
    {
        const auto text = eq->getTextLines();
        lines.insert (lines.end(), text.handleLabels.begin(), text.handleLabels.end());
        lines.push_back (text.readout);
        lines.insert (lines.end(), text.axisLabels.begin(), text.axisLabels.end());
    }
    else if (auto* saturator = dynamic_cast<const rsq::editor::FxSaturatorDriveDisplay*> (&c))
    {
        const auto text = saturator->getTextLines();
        lines.insert (lines.end(), { text.inLabel, text.outLabel, text.readout });
        lines.insert (lines.end(), text.bandNames.begin(), text.bandNames.end());
        lines.insert (lines.end(), text.bandValues.begin(), text.bandValues.end());
    }
    else if (dynamic_cast<const juce::Label*> (&c) != nullptr || dynamic_cast<const juce::Button*> (&c) != nullptr
             || dynamic_cast<const juce::ComboBox*> (&c) != nullptr)
        return false;
    return true;
}

// A picture's readout must leave its other texts readable.
void checkPictureOverlaps (Finding& finding, const juce::String& where, const juce::Component& c)
{
    const auto overlapping = [&] (const TextLine& readout, const TextLine& other) {
        if (readout.area.intersects (other.area))
            finding.add (where, describe (c) + ": the readout covers \"" + other.text + "\"");
    };
    if (auto* eq = dynamic_cast<const rsq::editor::FxEqCurveDisplay*> (&c))
    {
        const auto text = eq->getTextLines();
        for (const auto& label : text.axisLabels)
            overlapping (text.readout, label);
    }
    if (auto* saturator = dynamic_cast<const rsq::editor::FxSaturatorDriveDisplay*> (&c))
    {
        const auto text = saturator->getTextLines();
        for (const auto& value : text.bandValues)
            overlapping (text.readout, value);
    }
}

// A panel's title lies below the widgets placed after it: none of them may cover its letters.
void checkTitleUncovered (Finding& finding, const juce::String& where, juce::Component& editor, const rsq::gui::Panel& panel)
{
    if (panel.getTitle().isEmpty())
        return;
    const auto line = panel.getTitleLayout().line;
    // The letters' ink, not the font's line box: capitals leave its descender band empty.
    juce::Path ink;
    rsq::gui::arrangeTextLine (line).createPath (ink);
    // Less the anti-aliased fringe that rounding the scaled bounds can move by a fraction of a pixel.
    const auto letters = ink.getBounds().translated ((float) panel.getX(), (float) panel.getY()).reduced (0.75f);
    bool above = false;
    for (auto* child : editor.getChildren())
    {
        if (child == &panel)
        {
            above = true;
            continue;
        }
        if (above && child->isVisible() && dynamic_cast<rsq::gui::Panel*> (child) == nullptr
            && child->getBounds().toFloat().intersects (letters))
            finding.add (where, "\"" + panel.getTitle() + "\" is covered by " + describe (*child));
    }
}

void checkPage (Finding& finding, const juce::String& where, juce::Component& editor)
{
    for (auto* child : editor.getChildren())
    {
        if (! child->isVisible())
            continue;
        std::vector<TextLine> lines;
        if (! textLinesOf (*child, lines))
            finding.add (where, describe (*child) + " is a text widget this check does not know");
        for (const auto& line : lines)
            checkLine (finding, where, *child, line);
        checkPictureOverlaps (finding, where, *child);
        if (auto* panel = dynamic_cast<rsq::gui::Panel*> (child))
            checkTitleUncovered (finding, where, editor, *panel);
    }
}

void setRack (EditorOnProcessor& e, const std::array<float, 6>& types)
{
    for (int slot = 1; slot <= 6; ++slot)
    {
        e.setAsHost ("fx" + juce::String (slot) + "_type", types[(size_t) slot - 1]);
        e.setAsHost ("fx" + juce::String (slot) + "_enabled", types[(size_t) slot - 1] > 0.0f ? 1.0f : 0.0f);
    }
}

// Off-screen pictures of what was checked, for a person to look at: written only when asked for.
void saveSnapshot (juce::Component& editor, const juce::String& name)
{
    const auto folder = juce::SystemStats::getEnvironmentVariable ("RSQ_TEXT_FIT_SHOTS", {});
    if (folder.isEmpty())
        return;
    const juce::File file (juce::File (folder).getChildFile (name + ".png"));
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat().writeImageToStream (editor.createComponentSnapshot (editor.getLocalBounds()), out);
}

juce::String sizeName (Size size)
{
    return juce::String (size.width) + "x" + juce::String (size.height);
}
} // namespace

TEST (EditorTextFit, EveryTextOfEveryPageIsWholeFrom1024x546UpToTwiceTheDesignSize)
{
    EditorOnProcessor e;
    e.probe().showPage ("BROWSER");
    // A category whose presets carry the longest type names.
    e.probe().selectBrowserCategory ("Lead");

    Finding finding;
    for (const auto size : sizes)
    {
        e.editor->setSize (size.width, size.height);
        for (const char* page : { "MAIN", "MOD", "BROWSER" })
        {
            e.probe().showPage (page);
            const auto where = juce::String (page) + " " + sizeName (size);
            checkPage (finding, where, *e.editor);
            saveSnapshot (*e.editor, juce::String (page) + "-" + sizeName (size));
        }
        for (size_t rack = 0; rack < std::size (fxRackTypes); ++rack)
        {
            setRack (e, fxRackTypes[rack]);
            e.probe().showPage ("FX");
            const auto where = "FX rack " + juce::String ((int) rack + 1) + " " + sizeName (size);
            checkPage (finding, where, *e.editor);
            saveSnapshot (*e.editor, "FX" + juce::String ((int) rack + 1) + "-" + sizeName (size));
        }
    }

    std::string report;
    for (const auto& problem : finding.problems)
        report += problem + "\n";
    EXPECT_TRUE (finding.problems.empty()) << finding.problems.size() << " texts not whole:\n" << report;
}

TEST (EditorTextFit, FontsFollowTheLayoutScale)
{
    EditorOnProcessor e;
    setRack (e, fxRackTypes[0]);
    const auto fontHeights = [&] (Size size, const char* page) {
        e.editor->setSize (size.width, size.height);
        e.probe().showPage (page);
        std::vector<std::pair<juce::String, float>> heights;
        for (auto* child : e.editor->getChildren())
        {
            std::vector<TextLine> lines;
            if (child->isVisible() && textLinesOf (*child, lines))
                for (const auto& line : lines)
                    heights.emplace_back (describe (*child) + " \"" + line.text + "\"", line.font.getHeight());
        }
        return heights;
    };

    // Bounds differ between sizes, so widgets are matched by their place in the list.
    for (const char* page : { "MAIN", "FX", "MOD", "BROWSER" })
    {
        const auto design = fontHeights ({ 1440, 768 }, page);
        for (const auto& [size, scale] : { std::pair<Size, float> { { 1080, 576 }, 0.75f }, { { 2880, 1536 }, 2.0f },
                                          { { 2160, 576 }, 0.75f } })
        {
            const auto scaled = fontHeights (size, page);
            ASSERT_EQ (scaled.size(), design.size()) << page;
            for (size_t i = 0; i < design.size(); ++i)
                EXPECT_NEAR (scaled[i].second / design[i].second, scale, 0.05f * scale)
                    << page << " " << size.width << "x" << size.height << ": " << scaled[i].first;
        }
    }
}
