#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_utils/juce_audio_utils.h>

#include "dsp/engine/SynthEngine.h"
#include "platform/HighResolutionClock.h"
#include "presets/ExpansionBankStore.h"
#include "presets/PresetManager.h"
#include "processor/FxLineResidency.h"
#include "processor/ParameterCache.h"
#include "processor/PresetUiState.h"
#include "processor/RestoredState.h"

#include <atomic>

class RuvonaSovelQelAudioProcessor final : public juce::AudioProcessor
{
public:
    RuvonaSovelQelAudioProcessor();
    // Preset folders under presetsRoot; with an empty file the processor reads, scans and creates no
    // preset folder at all (the offline renderer, which plays no user preset or bank).
    explicit RuvonaSovelQelAudioProcessor (const juce::File& presetsRoot);
    ~RuvonaSovelQelAudioProcessor() override;

    const juce::String getName() const override { return "Ruvona Sovel Qel Pelto"; }

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    using AudioProcessor::processBlock;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;

    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }
    void reset() override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return "Init"; }
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    PresetUiState getPresetUiState() const;
    void setPresetUiState (int bankSelectorId, int presetIndex, const juce::String& category,
                           const juce::String& expansionBankName);

    void applyInitPatch (bool clearUndoHistory);

    juce::MidiKeyboardState& getKeyboardState() noexcept { return keyboardState; }
    bool isFxRackKilled() const noexcept { return fxRackKilled.load (std::memory_order_relaxed); }
    bool isStandalone() const noexcept { return wrapperType == wrapperType_Standalone; }

    juce::UndoManager undoManager;
    juce::AudioProcessorValueTreeState parameters;
    rsq::presets::PresetManager presetManager;
    rsq::presets::ExpansionBankStore expansionBankStore;
    rsq::params::ParameterCache parameterCache;
    rsq::dsp::SynthEngine engine;
    rsq::dsp::FxLineResidency fxLineResidency { parameters, engine.fxSlots };

    // Polled by the editor and set by it; each is read or written whole, with no ordering needed
    // between them, so relaxed atomics are enough and the audio thread never waits.
    std::atomic<float> cpuLoadPercent { 0.0f };
    std::atomic<int> activeVoiceCount { 0 };
    std::atomic<bool> fxRackKilled { false };
    std::atomic<bool> editorOpen { false };

    // The block's snapshot after the adaptive-quality step, and whether the step lowered it.
    struct AdaptiveQualityResult
    {
        rsq::dsp::ParameterSnapshot snapshot;
        bool lowered = false;
    };
    static float estimateRenderCost (const rsq::dsp::ParameterSnapshot& snapshot) noexcept;
    static AdaptiveQualityResult applyAdaptiveQuality (const rsq::dsp::ParameterSnapshot& snapshot, double sampleRate,
                                                       int numSamples, float cpuLoad, bool plugin,
                                                       bool editorIsOpen) noexcept;

    // Block timing reads this clock; tests replace it with a scripted one.
    void setTickSource (rsq::platform::TickSource source) noexcept
    {
        tickSource = source.now != nullptr ? source : rsq::platform::systemTickSource();
    }

private:
    juce::MidiKeyboardState keyboardState;

    // Audio-thread only.
    bool wasPlaying = false;
    int meterBlockCounter = 0;
    int overloadStrikes = 0;
    // Blocks shorter than this are timed together for the overload rule (see judgeOverload).
    static constexpr int minJudgedSamples = 64;
    struct PendingOverload
    {
        double renderSeconds = 0.0;
        double blockSeconds = 0.0;
        int samples = 0;
    };
    PendingOverload pendingOverload;
    rsq::platform::TickSource tickSource = rsq::platform::systemTickSource();

    bool advanceMeterCadence (int numSamples) noexcept;
    // True when this block completes a second overloaded stretch in a row: the engine is then cut.
    bool judgeOverload (double elapsedSeconds, double blockSeconds, int numSamples) noexcept;
    void updateLoadMeters (int64_t startTicks, int64_t endTicks, double sampleRate, int numSamples,
                           bool meteringBlock, juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) noexcept;

    juce::CriticalSection presetUiLock;
    PresetUiState presetUiState;
    // Each parameter with its value, for a state restore to set without a lookup.
    std::vector<rsq::RestoredState::Target> stateTargets;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RuvonaSovelQelAudioProcessor)
};
