#include "clap/ClapPlugin.h"

#include "clap/ClapEventMidi.h"
#include "clap/ClapGuardedCall.h"
#include "processor/RuvonaSovelQelAudioProcessor.h"
#include "processor/StateBlockXml.h"

#include <cmath>


namespace rsq::clap
{
namespace
{
// Longer host blocks are rendered in pieces of this size, so the audio memory stays bounded
// whatever maximum the host announces.
constexpr std::uint32_t maxChunkFrames = 8192;
// Room for a dense block of note and controller events (a wildcard note-off alone becomes 2048).
constexpr std::size_t midiBufferBytes = 64 * 1024;
} // namespace

ClapPlugin::ClapPlugin (const clap_host* clapHost)
{
    host.host = clapHost;
    plugin.desc = &pluginDescriptor;
    plugin.plugin_data = this;
    plugin.init = [] (const clap_plugin* p) { return guardedCall (false, [&] { return from (p).init(); }); };
    plugin.destroy = [] (const clap_plugin* p) { delete &from (p); };
    plugin.activate = [] (const clap_plugin* p, double sampleRate, std::uint32_t, std::uint32_t maxFrames)
    { return guardedCall (false, [&] { return from (p).activate (sampleRate, maxFrames); }); };
    plugin.deactivate = [] (const clap_plugin* p) { guardedCall ([&] { from (p).deactivate(); }); };
    plugin.start_processing = [] (const clap_plugin* p) { return from (p).active.load(); };
    plugin.stop_processing = [] (const clap_plugin*) {};
    plugin.reset = [] (const clap_plugin* p)
    {
        guardedCall ([&]
                     {
                         if (auto& self = from (p); self.processor != nullptr)
                             self.processor->reset();
                     });
    };
    plugin.process = [] (const clap_plugin* p, const clap_process* process)
    {
        if (process == nullptr)
            return std::int32_t { processError };
        auto& self = from (p);
        try
        {
            return self.process (*process);
        }
        catch (...)
        {
            // A block that failed is heard as silence, never as what the host's buffers held.
            self.playHead.setTransport (nullptr);
            silence (*process);
            return std::int32_t { processError };
        }
    };
    plugin.get_extension = [] (const clap_plugin* p, const char* id) { return from (p).getExtension (id); };
    plugin.on_main_thread = [] (const clap_plugin* p) { guardedCall ([&] { from (p).onMainThread(); }); };
}

ClapPlugin::~ClapPlugin() { release(); }

void ClapPlugin::release()
{
    if (active.load())
        deactivate();
    editor.reset();
    eventLoop.reset();
    params.reset();
    if (processor != nullptr)
        processor->setPlayHead (nullptr);
    processor.reset();
    juceRuntime.reset();
}

bool ClapPlugin::init()
{
    if (processor != nullptr)
        return true;

    try
    {
        host.query (host.host);
        juceRuntime.emplace();

        // JUCE 7 has no CLAP wrapper type; "undefined" is a plug-in (not the stand-alone program)
        // that asks for no format-specific behaviour of JUCE.
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        processor.reset (createPluginFilter());
        if (processor == nullptr)
        {
            release();
            return false;
        }

        processor->setPlayHead (&playHead);
        params = std::make_unique<ClapParamBridge> (*processor, host);
        eventLoop = std::make_unique<ClapHostEventLoop> (host);
        eventLoop->attach();
        editor = std::make_unique<ClapEditorHost> (*processor, host);
        return true;
    }
    catch (...)
    {
        // Nothing half built stays: the host may destroy this instance or call init again.
        release();
        throw;
    }
}

bool ClapPlugin::activate (double sampleRate, std::uint32_t maxFrames)
{
    if (processor == nullptr || active.load())
        return false;

    chunkFrames = juce::jlimit (1u, maxChunkFrames, maxFrames);
    renderBuffer.setSize (2, (int) chunkFrames);
    renderBuffer.clear();
    midi.ensureSize (midiBufferBytes);

    processor->setRateAndBufferSizeDetails (sampleRate, (int) chunkFrames);
    processor->prepareToPlay (sampleRate, (int) chunkFrames);
    active.store (true);
    return true;
}

void ClapPlugin::deactivate()
{
    if (! active.exchange (false))
        return;
    processor->releaseResources();
}

std::int32_t ClapPlugin::process (const clap_process& process)
{
    if (! active.load (std::memory_order_relaxed))
        return processError;

    // The processor takes its parameters once per block, so value events apply at the block's start;
    // cutting the block at each one instead would hand the processor tiny blocks, which its
    // adaptive-quality and overload rules treat as blocks at risk. Notes stay sample-accurate.
    const ClapParamBridge::HostChangeScope hostChanges (*params);
    params->applyHostEvents (process.in_events);

    playHead.setTransport (process.transport);
    for (std::uint32_t start = 0; start < process.frames_count; start += chunkFrames)
        renderChunk (process, start, juce::jmin (chunkFrames, process.frames_count - start));
    playHead.setTransport (nullptr);

    params->sendEditorChanges (process.out_events);
    return processContinue;
}

void ClapPlugin::renderChunk (const clap_process& process, std::uint32_t start, std::uint32_t length)
{
    midi.clear();
    if (const auto* events = process.in_events; events != nullptr && events->size != nullptr && events->get != nullptr)
    {
        const auto count = events->size (events);
        for (std::uint32_t i = 0; i < count; ++i)
            if (const auto* event = events->get (events, i))
            {
                // An event stamped past the block still belongs to it: play it on the last sample.
                const auto time = juce::jmin (event->time, process.frames_count - 1);
                if (time >= start && time < start + length)
                    addNoteEventToMidi (*event, midi, (int) (time - start));
            }
    }

    juce::AudioBuffer<float> block (renderBuffer.getArrayOfWritePointers(), 2, (int) length);
    if (processor->isSuspended())
        block.clear();
    else
        processor->processBlock (block, midi);

    for (std::uint32_t port = 0; process.audio_outputs != nullptr && port < process.audio_outputs_count; ++port)
    {
        auto& output = process.audio_outputs[port];
        if (output.data32 == nullptr)
            continue;
        output.constant_mask = 0;
        for (std::uint32_t channel = 0; channel < output.channel_count; ++channel)
        {
            float* destination = output.data32[channel];
            if (destination == nullptr)
                continue;
            destination += start;
            if (port == 0 && channel < 2)
                juce::FloatVectorOperations::copy (destination, block.getReadPointer ((int) channel), (int) length);
            else
                juce::FloatVectorOperations::clear (destination, (int) length);
        }
    }
}

void ClapPlugin::silence (const clap_process& process) noexcept
{
    for (std::uint32_t port = 0; process.audio_outputs != nullptr && port < process.audio_outputs_count; ++port)
    {
        auto& output = process.audio_outputs[port];
        for (std::uint32_t channel = 0; output.data32 != nullptr && channel < output.channel_count; ++channel)
            if (output.data32[channel] != nullptr)
                juce::FloatVectorOperations::clear (output.data32[channel], (int) process.frames_count);
    }
}

void ClapPlugin::flush (const clap_input_events* in, const clap_output_events* out)
{
    if (params == nullptr)
        return;
    const ClapParamBridge::HostChangeScope hostChanges (*params);
    params->applyHostEvents (in);
    params->sendEditorChanges (out);
}

void ClapPlugin::onMainThread()
{
    if (params != nullptr && params->takeOverflow())
        host.rescanParamValues();
}

bool ClapPlugin::saveState (const clap_ostream& stream)
{
    if (processor == nullptr || stream.write == nullptr)
        return false;

    juce::MemoryBlock block;
    processor->getStateInformation (block);
    if (block.isEmpty())
        return false;

    // The host may take fewer bytes than offered: keep writing from where it stopped.
    const auto* data = static_cast<const char*> (block.getData());
    std::uint64_t remaining = block.getSize();
    while (remaining > 0)
    {
        const auto written = stream.write (&stream, data, remaining);
        if (written <= 0 || (std::uint64_t) written > remaining)
            return false;
        data += written;
        remaining -= (std::uint64_t) written;
    }
    return true;
}

bool ClapPlugin::loadState (const clap_istream& stream)
{
    if (processor == nullptr || stream.read == nullptr)
        return false;

    // Read until the end of the stream; a host may hand out a few bytes per call.
    constexpr std::size_t maxStateBytes = 64 * 1024 * 1024;
    juce::MemoryBlock block;
    char chunk[4096];
    for (;;)
    {
        const auto got = stream.read (&stream, chunk, sizeof (chunk));
        if (got < 0 || (std::uint64_t) got > sizeof (chunk))
            return false;
        if (got == 0)
            break;
        block.append (chunk, (std::size_t) got);
        if (block.getSize() > maxStateBytes)
            return false;
    }

    // The processor ignores a bad block silently; the host is owed an answer, so the same checks run
    // here first.
    const auto kept = readStateBlockXml (block.getData(), block.getSize());
    if (! kept.readable || kept.root == nullptr || dynamic_cast<const RuvonaSovelQelAudioProcessor*> (processor.get()) == nullptr)
        return false;

    {
        const ClapParamBridge::HostChangeScope hostChanges (*params);
        processor->setStateInformation (block.getData(), (int) block.getSize());
    }
    // The values changed without events: the host rereads them.
    host.rescanParamValues();
    return true;
}
} // namespace rsq::clap
