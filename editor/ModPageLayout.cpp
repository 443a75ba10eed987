// The MOD page: twelve route rows of the modulation matrix (on/off, polarity, source, target,
// amount and curve) beside four help boxes. The rows' plates are painted by the editor itself.

#include "editor/EditorItemLists.h"
#include "editor/RuvonaSovelQelAudioProcessorEditor.h"
#include "editor/WidgetFactory.h"
#include "gui/QelButton.h"
#include "gui/QelComboBox.h"
#include "gui/QelKnob.h"

using rsq::editor::WidgetFactory;
namespace buttonStyles = rsq::editor::buttonStyles;

namespace
{
// Rows are numbered 1..12, giving parameter prefixes mod1 to mod12.
constexpr int routeCount = 12;

struct LabelRow
{
    const char* text;
    juce::Rectangle<int> bounds;
};

// A help tile with up to two text lines. A null line is skipped, and its lineY entry is then
// unused.
struct HelpBox
{
    const char* title;
    bool active;
    juce::Rectangle<int> tile;
    const char* lines[2];
    int lineY[2];
};

// clang-format off
const LabelRow columnHeads[] = {
    { "Route",  {  28, 132,  56, 18 } },
    { "State",  {  94, 132,  98, 18 } },
    { "Source", { 210, 132, 250, 18 } },
    { "Target", { 486, 132, 286, 18 } },
    { "Amount", { 806, 132, 120, 18 } },
    { "Curve",  { 956, 132, 120, 18 } },
};

const HelpBox helpBoxes[] = {
    { "ACTIVE ROUTES",  true,  { 1112, 156, 276,  76 }, { "Only enabled routes glow in cyan", nullptr },                 { 188,   0 } },
    { "COMMON TARGETS", false, { 1112, 248, 276, 104 }, { "Filter / OSC / FX Mix", "Use BIP for musical polarity" },     { 282, 310 } },
    { "EDITING MODEL",  false, { 1112, 368, 276, 104 }, { "Source -> Target", "Amount and Curve stay per route" },        { 402, 430 } },
    { "STATUS",         false, { 1112, 488, 276, 104 }, { "APVTS connected routes R1-R12", "No 8-layer routing" },        { 522, 550 } },
};
// clang-format on
} // namespace

// The widgets are not kept in members here; each control reaches its state only through its
// parameter id.
void RuvonaSovelQelAudioProcessorEditor::buildModPage (WidgetFactory& make)
{
    make.makePanel ("MOD MATRIX", { 8, 116, 1424, 612 });
    for (const auto& head : columnHeads)
        make.makeValueLabel (head.text, head.bounds, {});

    const auto sourceItems = rsq::editor::modSourceItems();
    const auto targetItems = rsq::editor::modTargetItems();
    for (int k = 1; k <= routeCount; ++k)
    {
        // Rows are 44 pixels apart. R1's tile starts at 152, just under the column heads at 132,
        // and R12's starts at 636, ending at 674 inside the panel that ends at 728.
        const int y = 44 * k;
        const auto prefix = "mod" + juce::String (k);
        make.makeTileBackground ({}, { 20, 108 + y, 1068, 38 }, false);
        make.makeValueLabel ("R" + juce::String (k), { 28, 120 + y, 42, 22 }, {});
        make.makeButton ("ON", { 94, 118 + y, 42, 24 }, prefix + "_enabled", buttonStyles::accentToggle, true);
        auto* polarity = make.makeButton ("BIP", { 142, 118 + y, 44, 24 }, prefix + "_bipolar", buttonStyles::accentToggle, true);
        // The polarity toggle starts on.
        polarity->setToggleState (true, juce::dontSendNotification);
        auto* source = make.makeComboBox ({}, { 210, 114 + y, 250, 34 }, prefix + "_source", sourceItems);
        // Both combos carry a hierarchicalPopupType property naming their popup kind.
        source->getProperties().set ("hierarchicalPopupType", "modSource");
        auto* target = make.makeComboBox ({}, { 486, 114 + y, 286, 34 }, prefix + "_target", targetItems);
        target->getProperties().set ("hierarchicalPopupType", "modTarget");
        // Amount and curve use proxy sliders bound by id, each with 0.5 as its default.
        make.makeParameterProxySlider ({ 806, 125 + y, 120, 10 }, prefix + "_amount", 0.5);
        make.makeParameterProxySlider ({ 956, 125 + y, 120, 10 }, prefix + "_curve", 0.5);
    }

    for (const auto& box : helpBoxes)
    {
        make.makeTileBackground (box.title, box.tile, box.active);
        // Lines share x = 1130, inside the tile that starts at 1112, and take their y from lineY.
        for (int line = 0; line < 2; ++line)
            if (box.lines[line] != nullptr)
                make.makeValueLabel (box.lines[line], { 1130, box.lineY[line], 238, 22 }, {});
    }
}
