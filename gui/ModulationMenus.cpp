#include "gui/QelComboBox.h"

#include "processor/ChoiceLists.h"

// The two fixed menus of the modulation selectors. Item ids are the choice index + 1, texts the
// choice list's own; sources that only presets or automation set (macros, sequences) are left out.

namespace rsq::gui
{
namespace
{
struct MenuGroup
{
    const char* submenu; // null: items at the top level
    int firstId, lastId;
};

// clang-format off
const MenuGroup sourceGroups[] {
    { nullptr,    1,  3 },
    { "Key",      7,  10 },
    { "Envelope", 11, 14 },
    { "LFO",      15, 18 },
    { "MIDI",     23, 29 },
};

const MenuGroup targetGroups[] {
    { nullptr,      1,  1 },
    { "Pitch",      2,  3 },
    { "OSC A",      4,  15 },
    { "OSC B",      16, 27 },
    { "OSC C",      28, 39 },
    { "Filter",     40, 45 },
    { "Insert",     46, 50 },
    { "Mix",        51, 52 },
    { "Modulators", 53, 59 },
    { "Voice",      60, 62 },
    { "Effects",    63, 68 },
};
// clang-format on

template <size_t n>
juce::PopupMenu buildGroupedMenu (const MenuGroup (&groups)[n], const juce::StringArray& texts,
                                  bool (*isDisabled) (const juce::String&))
{
    juce::PopupMenu menu;
    for (const auto& group : groups)
    {
        juce::PopupMenu submenu;
        auto& into = group.submenu == nullptr ? menu : submenu;
        for (int id = group.firstId; id <= group.lastId; ++id)
        {
            const auto& text = texts[id - 1];
            into.addItem (id, text, ! isDisabled (text), false);
        }
        if (group.submenu != nullptr)
            menu.addSubMenu (group.submenu, submenu);
    }
    return menu;
}

bool noneDisabled (const juce::String&) { return false; }

// The oscillators' random-phase targets cannot be routed from the popup.
bool isRandomTarget (const juce::String& text) { return text.startsWith ("Osc ") && text.endsWith (" Random"); }
} // namespace

juce::PopupMenu QelComboBox::buildModSourceMenu()
{
    return buildGroupedMenu (sourceGroups, rsq::params::modSourceChoices(), noneDisabled);
}

juce::PopupMenu QelComboBox::buildModTargetMenu()
{
    return buildGroupedMenu (targetGroups, rsq::params::modTargetChoices(), isRandomTarget);
}
} // namespace rsq::gui
