/*
 * Replaces juce::ComboBox's popup and painting with its own. mouseDown calls showPopup, which
 * builds a menu from the box's items and component properties, shows it asynchronously and passes
 * the chosen id through handlePopupResult to setSelectedId. The properties
 * "hierarchicalPopupType", "groupFilterPopupByQuality" and "hiddenPopupItemIds" shape the menu;
 * "qelHasCaption" is written here for the look-and-feel's font choice. popupOpen lasts while the
 * menu is up, and applyingPopupChoice lasts only through the synchronous change notification.
 * Painting draws an optional caption band and leaves the box body to the look-and-feel's
 * drawComboBox.
 */
#include "gui/QelComboBox.h"

#include "gui/LayoutScale.h"
#include "gui/Palette.h"
#include "gui/PaintHelpers.h"

namespace rsq::gui
{
QelComboBox::QelComboBox (const juce::String& captionText) : juce::ComboBox (juce::String()), caption (captionText)
{
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
    // Stored as a property so the look-and-feel, which sees only a juce::ComboBox, can pick the
    // captioned font table.
    getProperties().set ("qelHasCaption", caption.isNotEmpty());
}

QelComboBox::~QelComboBox() = default;

bool QelComboBox::isPopupOpen() const
{
    // The own flag covers the asynchronous menu shown here; isPopupActive covers any popup the
    // base class opened.
    return popupOpen || isPopupActive();
}

bool QelComboBox::isPopupItemHidden (int itemId) const
{
    // Ids are separated by commas or semicolons, with spaces allowed: "3, 7;9" hides items 3, 7
    // and 9. An unset property reads as empty and hides nothing.
    const auto text = getProperties()["hiddenPopupItemIds"].toString();
    if (text.isEmpty())
        return false;
    juce::StringArray tokens;
    tokens.addTokens (text, ",;", "");
    for (const auto& token : tokens)
        if (token.trim().getIntValue() == itemId)
            return true;
    return false;
}

bool QelComboBox::groupsFilterPopupByQuality() const
{
    return static_cast<bool> (getProperties()["groupFilterPopupByQuality"]);
}

bool QelComboBox::isNoneItemText (const juce::String& text)
{
    // An exact match after trimming, so case matters.
    return text.trim() == "None";
}

bool QelComboBox::isLiteItemText (const juce::String& text)
{
    // A space must come before "Lite": "Ladder Lite" and "ladder lite" match, while "Lite" alone
    // and "Ultralite" do not.
    return text.trim().endsWithIgnoreCase (" Lite");
}

void QelComboBox::addQualitySection (juce::PopupMenu& menu, const juce::String& header, bool wantLite, int selectedId) const
{
    // The header is added only before the first matching item, so a section with no items leaves
    // no header.
    bool headerAdded = false;
    for (int i = 0; i < getNumItems(); ++i)
    {
        const int id = getItemId (i);
        const auto text = getItemText (i);
        // Skips ids of 0 or below, hidden items, the None item (buildPopupMenu places it), and
        // items of the other quality.
        if (id <= 0 || isPopupItemHidden (id) || isNoneItemText (text) || isLiteItemText (text) != wantLite)
            continue;
        if (! headerAdded)
        {
            menu.addSectionHeader (header);
            headerAdded = true;
        }
        // Menu ids equal item ids, so the result can go straight to setSelectedId; the current
        // selection is ticked.
        menu.addItem (id, text, true, id == selectedId);
    }
}

juce::PopupMenu QelComboBox::buildPopupMenu() const
{
    // Known hierarchical types get their fixed static menus, which ignore this box's items.
    const auto type = getProperties()["hierarchicalPopupType"].toString();
    if (type == "modSource")
        return buildModSourceMenu();
    if (type == "modTarget")
        return buildModTargetMenu();

    juce::PopupMenu menu;
    // Any other non-empty type yields an empty menu, and showPopup then opens nothing.
    if (type.isNotEmpty())
        return menu;

    const int selectedId = getSelectedId();
    if (groupsFilterPopupByQuality())
    {
        // The first visible None item leads, followed by a separator; the loop stops there, so any
        // later None item is left out.
        for (int i = 0; i < getNumItems(); ++i)
        {
            const int id = getItemId (i);
            if (id > 0 && ! isPopupItemHidden (id) && isNoneItemText (getItemText (i)))
            {
                menu.addItem (id, getItemText (i), true, id == selectedId);
                menu.addSeparator();
                break;
            }
        }
        // Then non-Lite items go under "Rich" and Lite items under "Lite", each in item order.
        // Items None, Ladder, Ladder Lite read: None, separator, Rich: Ladder, Lite: Ladder Lite.
        addQualitySection (menu, "Rich", false, selectedId);
        addQualitySection (menu, "Lite", true, selectedId);
        return menu;
    }

    // Ungrouped: every visible item in order, leaving out ids of 0 or below.
    for (int i = 0; i < getNumItems(); ++i)
        if (const int id = getItemId (i); id > 0 && ! isPopupItemHidden (id))
            menu.addItem (id, getItemText (i), true, id == selectedId);
    return menu;
}

void QelComboBox::showPopup()
{
    // A disabled selector (an effect slot that is off) must not change its parameter.
    if (popupOpen || ! isEnabled())
        return;

    // Built fresh on every opening, so changed properties or items apply at once.
    auto menu = buildPopupMenu();
    if (menu.getNumItems() == 0)
        return;

    // Set before the asynchronous show, so a second click while the menu is up returns early
    // above.
    popupOpen = true;
    // JUCE 7 draws a menu without its own look-and-feel in the default look, not its target's.
    menu.setLookAndFeel (&getLookAndFeel());
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this),
                        [safe = juce::Component::SafePointer<QelComboBox> (this)] (int result) {
                            if (auto* box = safe.getComponent())
                                box->handlePopupResult (result);
                        });
}

void QelComboBox::handlePopupResult (int result)
{
    // A result of 0 (dismissed) leaves the selection unchanged.
    if (result > 0)
    {
        // The setter restores the previous value on leaving scope, after the synchronous listeners
        // have run.
        const juce::ScopedValueSetter<bool> choosing (applyingPopupChoice, true);
        setSelectedId (result, juce::sendNotificationSync);
    }
    // Cleared on every completion, chosen or dismissed, so the next click can open a menu again.
    popupOpen = false;
    repaint();
}

void QelComboBox::mouseDown (const juce::MouseEvent& event)
{
    // Right-clicks and disabled boxes open nothing; the base mouseDown is never called, so its own
    // popup handling does not run.
    if (event.mods.isRightButtonDown() || ! isEnabled())
        return;
    showPopup();
}

TextLine QelComboBox::getCaptionLine() const
{
    // The band and the font are those of the box at the design size, at the layout scale.
    const float s = layoutScaleOf (*this);
    // The box is "tall" above a design height of 34.
    const bool tall = designSizeOf (*this).y > 34;
    // The band is a scaled 15 when tall and 12 otherwise, never taller than the box.
    const int captionHeight = juce::jmin (getHeight(), scaledPixels (tall ? 15.0f : 12.0f, s));
    const float delta = static_cast<float> (getProperties().getWithDefault ("qelCaptionFontSizeDelta", 0.0));
    // The size is clamped in design units before scaling: a tall box with delta 8 wants 18, gets
    // 16, then is multiplied by s.
    return { caption, juce::Font (s * juce::jlimit (7.0f, 16.0f, (tall ? 10.0f : 8.6f) + delta), juce::Font::bold),
             { 0, 0, getWidth(), captionHeight }, juce::Justification::centredLeft };
}

void QelComboBox::paint (juce::Graphics& g)
{
    const int W = getWidth(), H = getHeight();
    int bodyTop = 1;
    int bodyHeight = juce::jmax (0, H - 2);
    if (caption.isNotEmpty())
    {
        const auto line = getCaptionLine();
        g.setColour (isEnabled() ? palette.textSecondary : palette.textMuted);
        drawTextLine (g, line);
        const int captionHeight = line.area.getHeight();
        // The body starts one pixel below the caption band and loses that band's height plus 2.
        bodyTop = captionHeight + 1;
        bodyHeight = juce::jmax (0, H - captionHeight - 2);
    }

    juce::Graphics::ScopedSaveState saved (g);
    // Shifting the origin lets drawComboBox paint the body as if it started at 0; the saved state
    // undoes the shift when paint returns.
    g.addTransform (juce::AffineTransform::translation (0.0f, (float) bodyTop));
    // The rightmost 24 px of the body are passed as the arrow area.
    getLookAndFeel().drawComboBox (g, juce::jmax (0, W), bodyHeight, isMouseButtonDown(), juce::jmax (0, W) - 24, 0, 24,
                                   bodyHeight, *this);
}
} // namespace rsq::gui
