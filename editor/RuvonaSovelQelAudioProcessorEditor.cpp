/*
 * Runs the editor window's lifecycle: it flags the engine's editorOpen while the window exists,
 * lays out a header with title, CPU readout and FX kill toggle above a status line, and polls load
 * and voice count every 500 ms. The kill toggle writes its state straight to an engine atomic.
 */
#include "editor/RuvonaSovelQelAudioProcessorEditor.h"

#include "processor/RuvonaSovelQelAudioProcessor.h"

RuvonaSovelQelAudioProcessorEditor::RuvonaSovelQelAudioProcessorEditor (RuvonaSovelQelAudioProcessor& processorToEdit)
    : AudioProcessorEditor (processorToEdit), synth (processorToEdit)
{
    synth.editorOpen.store (true, std::memory_order_relaxed);

    title.setText ("Ruvona Sovel Qel Pelto", juce::dontSendNotification);
    title.setFont (juce::Font (28.0f, juce::Font::bold));
    title.setJustificationType (juce::Justification::centred);
    cpuReadout.setJustificationType (juce::Justification::centredRight);

    fxKillButton.setClickingTogglesState (true);
    // The toggle starts from the engine's current kill state without firing onClick.
    fxKillButton.setToggleState (synth.isFxRackKilled(), juce::dontSendNotification);
    fxKillButton.onClick = [this] { toggleFxRackKill(); };

    for (auto* c : std::initializer_list<juce::Component*> { &title, &cpuReadout, &statusLine, &fxKillButton })
        addAndMakeVisible (c);

    setSize (1440, 768);
    // The first call fills the readout at once instead of after the first 500 ms tick.
    timerCallback();
    startTimer (500);
}

RuvonaSovelQelAudioProcessorEditor::~RuvonaSovelQelAudioProcessorEditor()
{
    // The timer stops before editorOpen is cleared, so no poll runs during teardown.
    stopTimer();
    synth.editorOpen.store (false, std::memory_order_relaxed);
}

void RuvonaSovelQelAudioProcessorEditor::toggleFxRackKill()
{
    const bool killed = fxKillButton.getToggleState();
    synth.fxRackKilled.store (killed, std::memory_order_relaxed);
    statusLine.setText (killed ? "FX Rack: All Kill - DSP bypassed" : "FX Rack: Active", juce::dontSendNotification);
}

void RuvonaSovelQelAudioProcessorEditor::timerCallback()
{
    // Relaxed loads read each value alone, so the two numbers may come from slightly different
    // moments.
    const auto cpu = synth.cpuLoadPercent.load (std::memory_order_relaxed);
    const auto voices = synth.activeVoiceCount.load (std::memory_order_relaxed);
    cpuReadout.setText ("CPU " + juce::String (cpu, 1) + "%  Voices " + juce::String (voices),
                        juce::dontSendNotification);
}

void RuvonaSovelQelAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff16181d));
}

void RuvonaSovelQelAudioProcessorEditor::resized()
{
    auto area = getLocalBounds().reduced (16);
    auto header = area.removeFromTop (48);
    // The header is cut from the right: the kill button is 140 wide, the readout 240, and the
    // title takes the rest, e.g. 1408 − 380 = 1028 at 1440 wide.
    fxKillButton.setBounds (header.removeFromRight (140).reduced (4));
    cpuReadout.setBounds (header.removeFromRight (240));
    title.setBounds (header);
    statusLine.setBounds (area.removeFromBottom (28));
}
