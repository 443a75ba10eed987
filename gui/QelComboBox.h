#pragma once

// The editor's drop-down selector: an optional caption line above the box, and a popup of its own
// (fixed two-level menus for modulation selectors, filter models grouped by quality, items hidden
// from the popup). Items, selection and listeners stay juce::ComboBox's.

#include "gui/TextFit.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace rsq::gui
{
class QelComboBox : public juce::ComboBox
{
public:
    explicit QelComboBox (const juce::String& caption = {});
    ~QelComboBox() override;

    const juce::String& getCaption() const noexcept { return caption; }

    bool isPopupOpen() const;
    bool isPopupItemHidden (int itemId) const;
    bool groupsFilterPopupByQuality() const;

    static bool isNoneItemText (const juce::String& text);
    static bool isLiteItemText (const juce::String& text);
    static juce::PopupMenu buildModSourceMenu();
    static juce::PopupMenu buildModTargetMenu();

    void addQualitySection (juce::PopupMenu& menu, const juce::String& header, bool wantLite, int selectedId) const;
    // The menu showPopup would open now (empty when it opens none).
    juce::PopupMenu buildPopupMenu() const;
    // The popup's completion: result is the chosen item id, 0 when dismissed.
    void handlePopupResult (int result);
    // True only while the user's popup choice is being applied, so listeners can tell it from a
    // selection made by code or by a parameter attachment.
    bool isApplyingPopupChoice() const noexcept { return applyingPopupChoice; }

    // The caption line above the box as paint draws it; its area is the caption band.
    TextLine getCaptionLine() const;

    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void showPopup() override;

private:
    juce::String caption;
    bool popupOpen = false;
    bool applyingPopupChoice = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QelComboBox)
};
} // namespace rsq::gui
