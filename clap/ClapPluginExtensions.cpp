// The extension tables that the host asks for through get_extension.
#include "clap/ClapGuardedCall.h"
#include "clap/ClapPlugin.h"

#include <cstring>

namespace rsq::clap
{
namespace
{
// Returns false for a null first argument, so a null extension id or window API is rejected. Every
// call in this file passes one of the ABI constants as the second argument.
bool equal (const char* a, const char* b) { return a != nullptr && std::strcmp (a, b) == 0; }

void copyName (char (&destination)[nameSize], const char* name)
{
    // Copies at most nameSize - 1 characters, so a longer name is cut to fit.
    std::strncpy (destination, name, nameSize - 1);
    // strncpy writes no terminator when the source fills the limit, so the last byte is set by
    // hand.
    destination[nameSize - 1] = '\0';
}
} // namespace

// Audio ports: no inputs and one stereo output. Only output index 0 is described; an input query,
// any other index or a null info returns false.
const clap_plugin_audio_ports ClapPlugin::audioPortsExtension {
    [] (const clap_plugin*, bool isInput) -> std::uint32_t { return isInput ? 0 : 1; },
    [] (const clap_plugin*, std::uint32_t index, bool isInput, clap_audio_port_info* info)
    {
        return guardedCall (false, [&]
                            {
                                if (isInput || index != 0 || info == nullptr)
                                    return false;
                                *info = {};
                                info->id = 0;
                                copyName (info->name, "Output");
                                info->flags = audioPortIsMain;
                                info->channel_count = 2;
                                info->port_type = portStereo;
                                // No in-place pairing: there is no audio input whose buffer the
                                // output could share.
                                info->in_place_pair = invalidId;
                                return true;
                            });
    },
};

// Note ports mirror the audio layout: one input and no output. The port accepts both CLAP note
// events and MIDI, and asks for CLAP events first.
const clap_plugin_note_ports ClapPlugin::notePortsExtension {
    [] (const clap_plugin*, bool isInput) -> std::uint32_t { return isInput ? 1 : 0; },
    [] (const clap_plugin*, std::uint32_t index, bool isInput, clap_note_port_info* info)
    {
        return guardedCall (false, [&]
                            {
                                if (! isInput || index != 0 || info == nullptr)
                                    return false;
                                *info = {};
                                info->id = 0;
                                info->supported_dialects = noteDialectClap | noteDialectMidi;
                                info->preferred_dialect = noteDialectClap;
                                copyName (info->name, "Notes");
                                return true;
                            });
    },
};

// Each parameter call forwards to the parameter bridge. It first checks that params exists,
// returning 0 or false when it does not. Null out-pointers are rejected before the bridge sees
// them.
const clap_plugin_params ClapPlugin::paramsExtension {
    [] (const clap_plugin* p)
    {
        return guardedCall (std::uint32_t { 0 }, [&]
                            {
                                auto& self = from (p);
                                // With no bridge the host sees zero parameters.
                                return self.params != nullptr ? self.params->count() : 0;
                            });
    },
    [] (const clap_plugin* p, std::uint32_t index, clap_param_info* info)
    {
        return guardedCall (false, [&]
                            {
                                auto& self = from (p);
                                return self.params != nullptr && info != nullptr && self.params->getInfo (index, *info);
                            });
    },
    [] (const clap_plugin* p, clap_id id, double* value)
    {
        return guardedCall (false, [&]
                            {
                                auto& self = from (p);
                                return self.params != nullptr && value != nullptr && self.params->getValue (id, *value);
                            });
    },
    [] (const clap_plugin* p, clap_id id, double value, char* buffer, std::uint32_t capacity)
    {
        return guardedCall (false, [&]
                            {
                                auto& self = from (p);
                                return self.params != nullptr && self.params->valueToText (id, value, buffer, capacity);
                            });
    },
    [] (const clap_plugin* p, clap_id id, const char* text, double* value)
    {
        return guardedCall (false, [&]
                            {
                                auto& self = from (p);
                                return self.params != nullptr && value != nullptr && self.params->textToValue (id, text, *value);
                            });
    },
    [] (const clap_plugin* p, const clap_input_events* in, const clap_output_events* out)
    { guardedCall ([&] { from (p).flush (in, out); }); },
};

// A null stream is rejected before from (p) is reached. Otherwise the result of saveState or
// loadState is reported as is.
const clap_plugin_state ClapPlugin::stateExtension {
    [] (const clap_plugin* p, const clap_ostream* stream)
    { return stream != nullptr && guardedCall (false, [&] { return from (p).saveState (*stream); }); },
    [] (const clap_plugin* p, const clap_istream* stream)
    { return stream != nullptr && guardedCall (false, [&] { return from (p).loadState (*stream); }); },
};

// The latency is zero samples on every call.
const clap_plugin_latency ClapPlugin::latencyExtension {
    [] (const clap_plugin*) -> std::uint32_t { return 0; },
};

const clap_plugin_gui ClapPlugin::guiExtension {
    // is_api_supported: embedded X11 only.
    [] (const clap_plugin*, const char* api, bool isFloating) { return ! isFloating && equal (api, windowApiX11); },
    [] (const clap_plugin*, const char** api, bool* isFloating)
    {
        // get_preferred_api: when both out-pointers are present, it names embedded X11. A null
        // pointer gives false and writes nothing.
        if (api == nullptr || isFloating == nullptr)
            return false;
        *api = windowApiX11;
        *isFloating = false;
        return true;
    },
    // create: JUCE's messages (repaints, timers, the X connection) run only when the host lends its
    // timers and fd callbacks; without them the editor is refused here, before anything is built.
    [] (const clap_plugin* p, const char* api, bool isFloating)
    {
        // Only succeeds for embedded X11 with an attached event loop.
        return guardedCall (false, [&]
                            {
                                auto& self = from (p);
                                // create re-runs is_api_supported, so a floating or non-X11
                                // request fails here as well. The && chain stops at the first
                                // failed check, so editor->create is reached only once the event
                                // loop exists and is attached.
                                return guiExtension.is_api_supported (p, api, isFloating) && self.eventLoop != nullptr
                                       && self.eventLoop->isAttached() && self.editor->create();
                            });
    },
    [] (const clap_plugin* p)
    {
        guardedCall ([&]
                     {
                         // Does nothing when there is no editor.
                         if (auto& self = from (p); self.editor != nullptr)
                             self.editor->destroy();
                     });
    },
    // set_scale: JUCE follows the display's scale on its own.
    [] (const clap_plugin*, double) { return false; },
    [] (const clap_plugin* p, std::uint32_t* width, std::uint32_t* height)
    {
        // This and every size, hint and window call below return false when there is no editor or
        // an out-pointer is null. Otherwise they report the editor's own answer.
        return guardedCall (false, [&]
                            {
                                auto& self = from (p);
                                return self.editor != nullptr && width != nullptr && height != nullptr
                                       && self.editor->getSize (*width, *height);
                            });
    },
    [] (const clap_plugin* p)
    {
        return guardedCall (false, [&]
                            {
                                auto& self = from (p);
                                return self.editor != nullptr && self.editor->canResize();
                            });
    },
    [] (const clap_plugin* p, clap_gui_resize_hints* hints)
    {
        return guardedCall (false, [&]
                            {
                                auto& self = from (p);
                                // The hints are filled by the editor; a null hints pointer never
                                // reaches it.
                                return self.editor != nullptr && hints != nullptr && self.editor->getResizeHints (*hints);
                            });
    },
    [] (const clap_plugin* p, std::uint32_t* width, std::uint32_t* height)
    {
        return guardedCall (false, [&]
                            {
                                auto& self = from (p);
                                // The requested size is passed by reference, so the editor may
                                // rewrite width and height to a size it accepts.
                                return self.editor != nullptr && width != nullptr && height != nullptr
                                       && self.editor->adjustSize (*width, *height);
                            });
    },
    [] (const clap_plugin* p, std::uint32_t width, std::uint32_t height)
    {
        return guardedCall (false, [&]
                            {
                                auto& self = from (p);
                                return self.editor != nullptr && self.editor->setSize (width, height);
                            });
    },
    [] (const clap_plugin* p, const clap_window* window)
    {
        return guardedCall (false, [&]
                            {
                                auto& self = from (p);
                                // set_parent takes only an X11 window description and hands its
                                // x11 handle to the editor; any other API returns false.
                                return self.editor != nullptr && window != nullptr && equal (window->api, windowApiX11)
                                       && self.editor->setParent (window->x11);
                            });
    },
    // set_transient: floating windows are not offered.
    [] (const clap_plugin*, const clap_window*) { return false; },
    [] (const clap_plugin*, const char*) {},
    [] (const clap_plugin* p)
    {
        return guardedCall (false, [&]
                            {
                                auto& self = from (p);
                                // show and hide report the editor's result, so a call made before
                                // create returns false.
                                return self.editor != nullptr && self.editor->show();
                            });
    },
    [] (const clap_plugin* p)
    {
        return guardedCall (false, [&]
                            {
                                auto& self = from (p);
                                return self.editor != nullptr && self.editor->hide();
                            });
    },
};

const clap_plugin_timer_support ClapPlugin::timerExtension {
    [] (const clap_plugin* p, clap_id timerId)
    {
        // Host timer ticks reach the event loop here. The call does nothing before the loop
        // exists.
        guardedCall ([&]
                     {
                         if (auto& self = from (p); self.eventLoop != nullptr)
                             self.eventLoop->onTimer (timerId);
                     });
    },
};

const clap_plugin_posix_fd_support ClapPlugin::fdExtension {
    [] (const clap_plugin* p, int fd, std::uint32_t)
    {
        // The fd's event flags are ignored: onFd gets only the descriptor, and nothing happens
        // without an event loop.
        guardedCall ([&]
                     {
                         if (auto& self = from (p); self.eventLoop != nullptr)
                             self.eventLoop->onFd (fd);
                     });
    },
};

// Offline, a block may take as long as it needs: the processor then keeps the user's quality,
// unison and voices, and never silences a slow block.
const clap_plugin_render ClapPlugin::renderExtension {
    [] (const clap_plugin*) { return false; },
    [] (const clap_plugin* p, clap_plugin_render_mode mode)
    {
        // set accepts only the realtime and offline modes and needs a processor. Offline switches
        // the processor to non-realtime and realtime switches it back.
        // has_hard_realtime_requirement always answers false.
        return guardedCall (false, [&]
                            {
                                auto& self = from (p);
                                if (self.processor == nullptr || (mode != renderRealtime && mode != renderOffline))
                                    return false;
                                self.processor->setNonRealtime (mode == renderOffline);
                                return true;
                            });
    },
};

// Looks the id up by string comparison against each supported extension; a null or unknown id
// returns nullptr. The tables are static, so every instance hands out the same addresses, and each
// entry reaches its own instance through from (p).
const void* ClapPlugin::getExtension (const char* id) const
{
    if (equal (id, extAudioPorts))
        return &audioPortsExtension;
    if (equal (id, extNotePorts))
        return &notePortsExtension;
    if (equal (id, extParams))
        return &paramsExtension;
    if (equal (id, extState))
        return &stateExtension;
    if (equal (id, extLatency))
        return &latencyExtension;
    if (equal (id, extTimerSupport))
        return &timerExtension;
    if (equal (id, extPosixFdSupport))
        return &fdExtension;
    if (equal (id, extRender))
        return &renderExtension;
    // Answered whatever the host offers, so that a host can tell the plug-in has an editor; create
    // decides whether it can run in this host.
    if (equal (id, extGui))
        return &guiExtension;
    return nullptr;
}
} // namespace rsq::clap
