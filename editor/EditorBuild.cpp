/*
 * Rebuilds the editor's entire widget set from nothing. The old widgets and the raw pointers into
 * them are dropped first. A WidgetFactory then creates each section, and its page field is
 * switched before each builder so the widgets made next belong to that page (MAIN, FX, BROWSER,
 * MOD or GLOBAL). The background panels come first so that they lie beneath every other widget.
 * The scaled layout and page visibility are applied only once every widget exists.
 */
#include "editor/EditorItemLists.h"
#include "editor/RuvonaSovelQelAudioProcessorEditor.h"
#include "editor/WidgetFactory.h"
#include "gui/Palette.h"
#include "gui/QelButton.h"
#include "gui/QelKnob.h"
#include "processor/RuvonaSovelQelAudioProcessor.h"

using rsq::editor::WidgetFactory;
namespace buttonStyles = rsq::editor::buttonStyles;

namespace
{
struct PanelRow
{
    // An empty title leaves the panel unlabelled. The oscillator panels rely on their own title
    // labels instead.
    const char* title;
    juce::Rectangle<int> bounds;
};

// Created first of all widgets, so they lie below everything else.
// clang-format off
const PanelRow mainPagePanels[] = {
    { "",                     {   8, 116,  680, 158 } }, // OSC A (its title label names it)
    { "",                     {   8, 278,  680, 158 } }, // OSC B
    { "",                     {   8, 440,  680, 158 } }, // OSC C
    { "FILTER",               { 696, 116,  728, 146 } },
    { "ENVELOPE",             { 696, 270,  728, 166 } },
    { "LFO",                  { 696, 444,  728, 174 } },
    { "PERFORMANCE KEYBOARD", {   8, 628, 1424, 100 } },
};
// clang-format on
} // namespace

void RuvonaSovelQelAudioProcessorEditor::buildMainLayout()
{
    releaseWidgets();
    // The header pushes the tabs back again, so without this clear the tabs would pile up across
    // rebuilds.
    pageTabs.clear();
    // These pointers are cleared so that none still points at a widget released above.
    cpuLabel = statusLabel = nullptr;
    fxKillButton = nullptr;

    WidgetFactory make (*this);
    make.page = "MAIN";
    buildMainPagePanels (make);
    make.page = "GLOBAL";
    buildHeader (make);
    make.page = "MAIN";
    for (int oscillator = 0; oscillator < 3; ++oscillator)
        buildOscillatorSection (make, oscillator);
    buildFilterSection (make);
    buildEnvelopePanel (make);
    buildLfoPanel (make);
    make.page = "FX";
    buildFxPage (make);
    make.page = "BROWSER";
    buildBrowserPage (make);
    make.page = "MAIN";
    buildKeyboardRow (make);
    make.page = "MOD";
    buildModPage (make);
    make.page = "GLOBAL";
    buildStatusLine (make);

    // Layout and visibility both come last, because they act on widgets created by every builder
    // above.
    applyScaledLayout();
    updatePageVisibility();
}

void RuvonaSovelQelAudioProcessorEditor::buildMainPagePanels (WidgetFactory& make)
{
    for (const auto& panel : mainPagePanels)
        make.makePanel (panel.title, panel.bounds);
}

void RuvonaSovelQelAudioProcessorEditor::buildKeyboardRow (WidgetFactory& make)
{
    auto keyboard = std::make_unique<juce::MidiKeyboardComponent> (audioProcessor.getKeyboardState(),
                                                                   juce::MidiKeyboardComponent::horizontalKeyboard);
    // Notes 24 to 96 give 73 keys, the same span that whiteKeyCount counts.
    keyboard->setAvailableRange (24, 96);
    keyboard->setScrollButtonsVisible (false);
    keyboard->setKeyWidth (32.0f);
    keyboard->setColour (juce::MidiKeyboardComponent::whiteNoteColourId, juce::Colour (0xff9fb2c6));
    keyboard->setColour (juce::MidiKeyboardComponent::blackNoteColourId, juce::Colour (0xff050a13));
    keyboard->setColour (juce::MidiKeyboardComponent::keySeparatorLineColourId, juce::Colour (0xff14243a));
    keyboard->setColour (juce::MidiKeyboardComponent::textLabelColourId, juce::Colour (0xff38495b));
    keyboard->setColour (juce::MidiKeyboardComponent::mouseOverKeyOverlayColourId,
                         rsq::gui::palette.accent.withAlpha (0.14f));
    keyboard->setColour (juce::MidiKeyboardComponent::keyDownOverlayColourId, rsq::gui::palette.primary.withAlpha (0.32f));
    keyboard->getProperties().set ("viewID", "performanceKeyboard");
    performanceKeyboard = make.add (std::move (keyboard), { 20, 686, 1048, 44 });

    make.makeKnob ({}, { 1082, 670, 54, 60 }, "voice_polyphony", 1.0);
    make.makeButton ("MONO", { 1142, 676, 54, 24 }, "voice_mono", buttonStyles::accentToggle, true);
    make.makeButton ("LEG", { 1202, 676, 46, 24 }, "voice_legato", buttonStyles::accentToggle, true);
    make.makeKnob ({}, { 1254, 670, 58, 60 }, "voice_legato_time", 0.08);
}

void RuvonaSovelQelAudioProcessorEditor::buildStatusLine (WidgetFactory& make)
{
    // The status label goes on GLOBAL so it shows on every page.
    statusLabel = make.makeValueLabel ({}, { 1088, 740, 172, 20 }, {});
}
