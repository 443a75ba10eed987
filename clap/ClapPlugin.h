#pragma once

#include "clap/ClapAbi.h"
#include "clap/ClapEditorHost.h"
#include "clap/ClapHostEventLoop.h"
#include "clap/ClapHostExtensions.h"
#include "clap/ClapJuceRuntime.h"
#include "clap/ClapParamBridge.h"
#include "clap/ClapPlayHead.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>
#include <optional>

namespace rsq::clap
{
extern const clap_plugin_descriptor pluginDescriptor;

// One plug-in instance: the processor from createPluginFilter behind the CLAP calls. The host
// calls init, destroy, activate, deactivate, the state, parameter information and GUI calls on its
// main thread, and process, reset, start/stop_processing (and flush while active) on its audio
// thread.
class ClapPlugin
{
public:
    explicit ClapPlugin (const clap_host* host);
    ~ClapPlugin();

    const clap_plugin* clapPlugin() const noexcept { return &plugin; }

private:
    static ClapPlugin& from (const clap_plugin* plugin) { return *static_cast<ClapPlugin*> (plugin->plugin_data); }

    // Everything init built, in reverse order; safe on a half-built instance.
    void release();
    bool init();
    bool activate (double sampleRate, std::uint32_t maxFrames);
    void deactivate();
    std::int32_t process (const clap_process& process);
    void renderChunk (const clap_process& process, std::uint32_t start, std::uint32_t length);
    static void silence (const clap_process& process) noexcept;
    void flush (const clap_input_events* in, const clap_output_events* out);
    const void* getExtension (const char* id) const;
    void onMainThread();
    bool saveState (const clap_ostream& stream);
    bool loadState (const clap_istream& stream);

    static const clap_plugin_audio_ports audioPortsExtension;
    static const clap_plugin_note_ports notePortsExtension;
    static const clap_plugin_params paramsExtension;
    static const clap_plugin_state stateExtension;
    static const clap_plugin_latency latencyExtension;
    static const clap_plugin_gui guiExtension;
    static const clap_plugin_timer_support timerExtension;
    static const clap_plugin_posix_fd_support fdExtension;
    static const clap_plugin_render renderExtension;

    clap_plugin plugin {};
    ClapHostExtensions host;
    std::optional<ClapJuceRuntime> juceRuntime;
    std::unique_ptr<juce::AudioProcessor> processor;
    std::unique_ptr<ClapParamBridge> params;
    std::unique_ptr<ClapHostEventLoop> eventLoop;
    std::unique_ptr<ClapEditorHost> editor;
    ClapPlayHead playHead;

    // Audio memory, sized in activate.
    juce::AudioBuffer<float> renderBuffer;
    juce::MidiBuffer midi;
    std::uint32_t chunkFrames = 0;
    std::atomic<bool> active { false };
};
} // namespace rsq::clap
