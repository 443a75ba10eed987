#pragma once

// Makes the lines of each effect slot's chosen type resident before the audio thread writes them,
// so that a slot switched to a delay, a reverb or a chorus does not leave the audio thread waiting
// for the kernel to map fresh pages. Until then the rack's lines cost no memory (see FxSlotRack).
//
// The work is done off the audio thread: at activation for the types already chosen, on the next
// message after a type change made on the message thread (editor, presets, state restores, undo)
// or a state restored on another thread, and after a change made elsewhere (host automation on the
// audio thread) once the parameter state has copied the new value into its tree, within half a
// second. Populating changes no byte, so the audio thread may use the lines meanwhile; pages it
// reaches first it maps itself, as it would if the kernel could not populate. A record once
// populated stays so: it is never given back.

#include "dsp/engine/SynthEngine.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <cstdint>

namespace rsq::dsp
{
class FxLineResidency final : private juce::AudioProcessorValueTreeState::Listener,
                              private juce::ValueTree::Listener,
                              private juce::AsyncUpdater
{
public:
    FxLineResidency (juce::AudioProcessorValueTreeState& state, SynthEngine::FxRack& rack);
    ~FxLineResidency() override;

    // Every slot's present type; any thread but the audio thread.
    void populateChosenTypes() noexcept;

private:
    void parameterChanged (const juce::String& parameterId, float newValue) override;
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void valueTreeRedirected (juce::ValueTree& tree) override;
    void handleAsyncUpdate() override;

    juce::AudioProcessorValueTreeState& state;
    SynthEngine::FxRack& rack;
    std::array<juce::String, SynthEngine::fxSlotCount> typeIds;
    std::array<const std::atomic<float>*, SynthEngine::fxSlotCount> types {};
    std::array<std::atomic<std::uint8_t>, SynthEngine::fxSlotCount> populated {}; // a bit per line record
};
} // namespace rsq::dsp
