#pragma once

#include "clap/ClapAbi.h"
#include "clap/ClapHostExtensions.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <vector>

namespace rsq::clap
{
// The processor's parameters as CLAP sees them: stable ids, plain values, text conversion, host
// value events in, and the editor's changes out. Editor changes travel from the message thread to
// the thread that talks to the host (process or flush) through a fixed queue, so neither side
// allocates or waits on the other.
class ClapParamBridge final : private juce::AudioProcessorParameter::Listener
{
public:
    ClapParamBridge (juce::AudioProcessor& processor, const ClapHostExtensions& host);
    ~ClapParamBridge() override;

    std::uint32_t count() const noexcept { return (std::uint32_t) params.size(); }
    bool getInfo (std::uint32_t index, clap_param_info& info) const;
    bool getValue (clap_id id, double& plainValue) const;
    bool valueToText (clap_id id, double plainValue, char* buffer, std::uint32_t capacity) const;
    bool textToValue (clap_id id, const char* text, double& plainValue) const;

    // Applies every parameter value event of the list; other events are left alone. The caller
    // holds a HostChangeScope so that the changes are not sent back to the host.
    void applyHostEvents (const clap_input_events* events) noexcept;
    // Hands queued editor changes to the host, in order, until the host's list is full.
    void sendEditorChanges (const clap_output_events* out) noexcept;
    // True once since the last call when the queue overflowed and the host's values are stale.
    bool takeOverflow() noexcept { return overflowed.exchange (false); }

    // While alive, parameter changes made by the calling thread come from the host (events, state)
    // and are not reported back to it. Two threads may hold one at a time: the audio thread and the
    // main thread.
    class HostChangeScope
    {
    public:
        explicit HostChangeScope (ClapParamBridge& bridge) noexcept;
        ~HostChangeScope();
        HostChangeScope (const HostChangeScope&) = delete;
        HostChangeScope& operator= (const HostChangeScope&) = delete;

    private:
        std::atomic<juce::Thread::ThreadID>* slot = nullptr;
    };

private:
    struct EditorChange
    {
        EventType type = EventType::paramValue;
        int index = 0;
        double plainValue = 0.0;
    };
    static constexpr int queueSize = 8192;

    juce::RangedAudioParameter* find (clap_id id) const noexcept;
    int indexOf (clap_id id) const noexcept;
    bool isHostChangeOnThisThread() const noexcept;
    void push (const EditorChange& change);

    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int parameterIndex, bool gestureIsStarting) override;

    const ClapHostExtensions& host;
    std::vector<juce::RangedAudioParameter*> params; // in the processor's order
    std::vector<clap_id> ids;                        // by index
    std::vector<double> defaults;                    // plain values held at construction, by index
    std::vector<std::pair<clap_id, int>> byId;       // sorted, for lookups without allocation

    std::array<std::atomic<juce::Thread::ThreadID>, 2> hostChangeThreads {};
    std::array<EditorChange, queueSize> queue {};
    juce::AbstractFifo fifo { queueSize };
    juce::SpinLock producerLock;
    std::atomic<bool> overflowed { false };
};
} // namespace rsq::clap
