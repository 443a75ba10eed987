#include "editor/EditorItemLists.h"
#include "editor/RuvonaSovelQelAudioProcessorEditor.h"
#include "gui/LayoutScale.h"
#include "gui/QelButton.h"
#include "gui/QelKnob.h"
#include "processor/RuvonaSovelQelAudioProcessor.h"

namespace
{
constexpr float designWidth = 1440.0f;
constexpr float designHeight = 768.0f;
constexpr int lowestKeyboardNote = 24;
} // namespace

void RuvonaSovelQelAudioProcessorEditor::resized()
{
    applyScaledLayout();
    // When the editor is a window of its own (embedded in a plug-in host), JUCE asks for the repaint
    // of a resize before the window has its new size, so on X11 a grown editor would leave the new
    // area unpainted. Here the window has its new size.
    repaint();
}

void RuvonaSovelQelAudioProcessorEditor::applyScaledLayout()
{
    // Texts scale with the smaller of the two axes, so a stretched window never makes them taller
    // or wider than their boxes.
    const float scale = juce::jmin ((float) getWidth() / designWidth, (float) getHeight() / designHeight);
    const bool rescaled = rsq::gui::setLayoutScale (*this, scale);

    for (const auto& entry : layoutEntries)
    {
        if (entry.component == nullptr)
            continue;
        const auto scaled = scaledFromDesign (entry.designBounds);
        if (entry.component->getBounds() != scaled)
            entry.component->setBounds (scaled);
        else if (auto* combo = dynamic_cast<juce::ComboBox*> (entry.component); combo != nullptr && rescaled)
            combo->resized(); // a box that kept its bounds still sizes its text for the new scale
    }

    updateKeyboardKeyWidth();
    if (isFxPageSelected())
        updateFxEditorList();
}

juce::Rectangle<int> RuvonaSovelQelAudioProcessorEditor::scaledFromDesign (juce::Rectangle<int> d) const
{
    const float sx = (float) getWidth() / designWidth;
    const float sy = (float) getHeight() / designHeight;
    // Each value scales on its own, so a width never depends on where its left edge rounded to.
    return { juce::roundToInt ((float) d.getX() * sx), juce::roundToInt ((float) d.getY() * sy),
             juce::roundToInt ((float) d.getWidth() * sx), juce::roundToInt ((float) d.getHeight() * sy) };
}

void RuvonaSovelQelAudioProcessorEditor::updateKeyboardKeyWidth()
{
    if (performanceKeyboard == nullptr || performanceKeyboard->getWidth() <= 0)
        return;
    performanceKeyboard->setLowestVisibleKey (lowestKeyboardNote);
    performanceKeyboard->setKeyWidth ((float) performanceKeyboard->getWidth() / (float) rsq::editor::whiteKeyCount());
}

bool RuvonaSovelQelAudioProcessorEditor::isPageSelected (const char* tabText) const
{
    if (selectedPageIndex < 0 || selectedPageIndex >= (int) pageTabs.size())
        return false;
    const auto* tab = pageTabs[(size_t) selectedPageIndex];
    return tab != nullptr && tab->getButtonText() == tabText;
}

bool RuvonaSovelQelAudioProcessorEditor::isFxPageSelected() const { return isPageSelected ("FX"); }
bool RuvonaSovelQelAudioProcessorEditor::isModPageSelected() const { return isPageSelected ("MOD"); }
bool RuvonaSovelQelAudioProcessorEditor::isBrowserPageSelected() const { return isPageSelected ("BROWSER"); }

void RuvonaSovelQelAudioProcessorEditor::updatePageVisibility()
{
    const bool browser = isBrowserPageSelected();
    const bool mod = isModPageSelected();
    const bool fx = isFxPageSelected();
    const bool main = ! browser && ! mod && ! fx;

    for (const auto& entry : layoutEntries)
    {
        if (entry.component == nullptr)
            continue;
        const auto page = entry.component->getProperties()["pageID"].toString();
        const bool shown = page == "GLOBAL" || (page == "BROWSER" && browser) || (page == "MOD" && mod)
                           || (page == "FX" && fx) || (page == "MAIN" && main);
        entry.component->setVisible (shown);
    }

    updateFilterSectionVisibility();
    if (fx)
        updateFxEditorList();
}

void RuvonaSovelQelAudioProcessorEditor::selectPage (int index)
{
    // The MOD page's route plates are painted by the editor itself, not by a widget.
    const bool modPlatesShown = isModPageSelected();
    selectedPageIndex = index;
    for (size_t i = 0; i < pageTabs.size(); ++i)
        if (pageTabs[i] != nullptr)
            pageTabs[i]->setSelected ((int) i == index);

    updatePageVisibility();

    const bool browser = isBrowserPageSelected();
    const bool fx = isFxPageSelected();
    const bool main = ! browser && ! isModPageSelected() && ! fx;
    if (main)
        updateMotionBindings();
    if (fx)
        updateFxSlotSelection();
    if (main)
        refreshParameterAttachments();

    if (statusLabel != nullptr && index >= 0 && index < (int) pageTabs.size() && pageTabs[(size_t) index] != nullptr)
        statusLabel->setText ("View: " + pageTabs[(size_t) index]->getButtonText(), juce::dontSendNotification);

    if (browser)
    {
        showBrowserPage();
        refreshPresetSelectors();
    }
    refreshDisplays();
    if (isModPageSelected() != modPlatesShown)
        repaint();
}

void RuvonaSovelQelAudioProcessorEditor::updateFxKillButton()
{
    if (fxKillButton == nullptr)
        return;
    // Each setter repaints only on a change, so the status timer's call costs nothing when idle.
    const bool killed = audioProcessor.isFxRackKilled();
    fxKillButton->setToggleState (killed, juce::dontSendNotification);
    fxKillButton->setButtonText (killed ? "FX KILLED" : "FX ALL KILL");
    fxKillButton->setVariant (killed ? 4 : 0);
    fxKillButton->setAlpha (killed ? 1.0f : 0.84f);
}

void RuvonaSovelQelAudioProcessorEditor::toggleFxRackKill (bool killed)
{
    audioProcessor.fxRackKilled.store (killed, std::memory_order_relaxed);
    updateFxKillButton();
    if (statusLabel != nullptr)
        statusLabel->setText (killed ? "FX Rack: All Kill - DSP bypassed" : "FX Rack: Active", juce::dontSendNotification);
}
