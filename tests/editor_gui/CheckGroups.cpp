#include "CheckGroups.h"

#include "AboutBoxShots.h"
#include "BankMenuShots.h"
#include "BrowserRatingShots.h"
#include "BrowserShots.h"
#include "ClosedWindowShots.h"
#include "FxPictureSteps.h"
#include "FxRowShots.h"
#include "FxSlotDragShots.h"
#include "IdleRepaintChecks.h"
#include "ModulatorPanelShots.h"
#include "PageControlShots.h"
#include "PageSizeShots.h"
#include "PresetActionChecks.h"
#include "PresetDialogChecks.h"
#include "PresetRenameRuleChecks.h"

#include <functional>
#include <vector>

namespace rsq::editorgui
{
namespace
{
using rsq::test::Checks;
using rsq::test::Script;
using Processor = RuvonaSovelQelAudioProcessor;
using Editor = RuvonaSovelQelAudioProcessorEditor;

struct Group
{
    const char* name;
    std::function<void (Script&, Checks&, Processor&, Editor&, const juce::File&)> addSteps;
};

// The screenshots take most of the time, so the sizes and the closing windows are shared out by
// count. Steps that set up what later steps use stay in one group and in order: the browser's
// expansion bank comes before the saves (it must be the only bank when it is listed), the saves
// leave the user presets that the renames, inits and deletes act on, and those leave the expansion
// bank that the rename rules rename in. The other steps set the size, page and parameters they
// show, or need only the design size every editor starts at.
const std::vector<Group>& groups()
{
    static const std::vector<Group> all {
        // The design size and the common laptop screens, then the controls and the idle check at
        // the design size.
        { "pages",
          [] (Script& script, Checks& checks, Processor& processor, Editor& editor, const juce::File& folder) {
              addPageSizeSteps (script, checks, editor, folder, { { 1440, 768 }, { 1366, 728 }, { 1280, 683 } });
              addPageControlSteps (script, checks, processor, editor, folder);
              addIdleRepaintSteps (script, checks, processor, editor);
          } },
        // The small screens down to 1024 x 600, double size and a stretched window.
        { "page-extremes",
          [] (Script& script, Checks& checks, Processor&, Editor& editor, const juce::File& folder) {
              addPageSizeSteps (script, checks, editor, folder, { { 1080, 576 }, { 1024, 546 }, { 2160, 1152 }, { 2160, 576 } });
          } },
        { "panels",
          [] (Script& script, Checks& checks, Processor& processor, Editor& editor, const juce::File& folder) {
              addModulatorPanelSteps (script, checks, processor, editor, folder);
              addFxSlotDragSteps (script, checks, processor, editor, folder);
              addFxRowSteps (script, checks, processor, editor, folder);
              addFxPictureSteps (script, checks, editor, processor, folder);
          } },
        { "presets",
          [] (Script& script, Checks& checks, Processor& processor, Editor& editor, const juce::File& folder) {
              addBrowserSteps (script, checks, processor, editor, folder);
              addPresetDialogSteps (script, checks, processor, editor, folder);
              addPresetActionSteps (script, checks, processor, editor, folder);
              addPresetRenameRuleSteps (script, checks, processor, editor);
              addBrowserRatingSteps (script, checks, editor, folder);
              addBankMenuSteps (script, checks, processor, editor, folder);
          } },
        // The closing windows stand alone; half of them each here and in "dialogs".
        { "windows",
          [] (Script& script, Checks& checks, Processor& processor, Editor& editor, const juce::File& folder) {
              addAboutBoxSteps (script, checks, editor, folder);
              addClosedWindowSteps (script, checks, processor, editor, folder,
                                    { "about", "initialize", "bank-menu", "bank-selector-menu" });
          } },
        { "dialogs",
          [] (Script& script, Checks& checks, Processor& processor, Editor& editor, const juce::File& folder) {
              addClosedWindowSteps (script, checks, processor, editor, folder, { "save", "confirm-save", "rename", "delete" });
          } },
    };
    return all;
}
} // namespace

const juce::StringArray& checkGroupNames()
{
    static const juce::StringArray names = [] {
        juce::StringArray all;
        for (const auto& group : groups())
            all.add (group.name);
        return all;
    }();
    return names;
}

bool addCheckGroupSteps (const juce::String& name, Script& script, Checks& checks, Processor& processor, Editor& editor,
                         const juce::File& screenshotFolder)
{
    for (const auto& group : groups())
        if (name == group.name)
        {
            group.addSteps (script, checks, processor, editor, screenshotFolder);
            return true;
        }
    return false;
}
} // namespace rsq::editorgui
