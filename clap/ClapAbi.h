/*
 * Declares the CLAP structures, function-pointer tables, flag bits and id strings that the plug-in
 * and the test host share; it contains no code of its own. Each table is a struct of C function
 * pointers whose first argument is the owning clap_plugin or clap_host, so the callee can reach
 * its own state through that argument. Every event starts with a common header, and its size,
 * space_id and type let a reader check an event before casting it to a larger struct. The exported
 * entry hands out the factory, the factory creates plug-ins, and extensions are looked up by the
 * string ids declared near the end.
 */
#pragma once

// Our own declarations of the parts of the CLAP 1.2 binary interface that the plug-in and our test
// host use. Layouts follow the public ABI (x86-64, natural alignment); the static_asserts at the end
// pin the sizes that a host relies on, so a typo in a field shows up at compile time.

#include <cstddef>
#include <cstdint>

namespace rsq::clap
{
using clap_id = std::uint32_t;
inline constexpr clap_id invalidId = 0xffffffffu;
// Capacity of the fixed char arrays in the info structs, terminator included, so at most 255
// visible characters fit in a name.
inline constexpr std::size_t nameSize = 256;
inline constexpr std::size_t pathSize = 1024;

struct clap_version_t
{
    std::uint32_t major, minor, revision;
};
// Reported both by pluginDescriptor and by the exported clap_entry; createPlugin refuses a host
// whose major version is below 1.
inline constexpr clap_version_t clapVersion { 1, 2, 7 };

struct clap_host;
struct clap_plugin;

// ---------------------------------------------------------------------------------------------
// Entry and factory

struct clap_plugin_entry
{
    // The one exported object: get_factory returns the table named by factory_id or null, and
    // entryInit here ignores the path it receives.
    clap_version_t clap_version;
    bool (*init) (const char* plugin_path);
    void (*deinit)();
    const void* (*get_factory) (const char* factory_id);
};

// entryGetFactory compares a requested id with this string using strcmp; any other id, or a null
// one, yields null.
inline constexpr const char* pluginFactoryId = "clap.plugin-factory";

// Returned by get_plugin_descriptor for index 0 only; create_plugin accepts a plugin_id only if it
// equals this id exactly.
struct clap_plugin_descriptor
{
    clap_version_t clap_version;
    const char* id;
    const char* name;
    const char* vendor;
    const char* url;
    const char* manual_url;
    const char* support_url;
    const char* version;
    const char* description;
    const char* const* features; // null-terminated
};

struct clap_plugin_factory
{
    // get_plugin_count bounds the indexes a host may pass to get_plugin_descriptor, which returns
    // null beyond them.
    std::uint32_t (*get_plugin_count) (const clap_plugin_factory* factory);
    const clap_plugin_descriptor* (*get_plugin_descriptor) (const clap_plugin_factory* factory, std::uint32_t index);
    const clap_plugin* (*create_plugin) (const clap_plugin_factory* factory, const clap_host* host, const char* plugin_id);
};

// ---------------------------------------------------------------------------------------------
// Host and plug-in

struct clap_host
{
    // Filled by the host and passed to create_plugin; the plug-in calls back through these
    // pointers with this struct as the first argument.
    clap_version_t clap_version;
    void* host_data;
    const char* name;
    const char* vendor;
    const char* url;
    const char* version;
    const void* (*get_extension) (const clap_host* host, const char* extension_id);
    void (*request_restart) (const clap_host* host);
    void (*request_process) (const clap_host* host);
    void (*request_callback) (const clap_host* host);
};

// ---------------------------------------------------------------------------------------------
// Events

inline constexpr std::uint16_t coreEventSpaceId = 0;

// Values travel in clap_event_header::type as a 16-bit number, hence the matching underlying type;
// readers static_cast the raw field to this enum before comparing.
enum class EventType : std::uint16_t
{
    noteOn = 0,
    noteOff = 1,
    noteChoke = 2,
    noteEnd = 3,
    noteExpression = 4,
    paramValue = 5,
    paramMod = 6,
    paramGestureBegin = 7,
    paramGestureEnd = 8,
    transport = 9,
    midi = 10,
    midiSysex = 11,
    midi2 = 12
};

// Bits ORed into clap_event_header::flags; test each with a bitwise AND.
inline constexpr std::uint32_t eventIsLive = 1u << 0;
inline constexpr std::uint32_t eventDontRecord = 1u << 1;

// Readers compare space_id with coreEventSpaceId and size with the struct they cast to, so a short
// event is never read past its end; a note event, for example, needs size of at least 40.
struct clap_event_header
{
    std::uint32_t size; // of the whole event, header included
    std::uint32_t time; // sample offset within the block
    std::uint16_t space_id;
    std::uint16_t type;
    std::uint32_t flags;
};

// With key or channel at -1, an off or choke event names every key or every channel, and the MIDI
// conversion fans it out accordingly.
struct clap_event_note
{
    clap_event_header header;
    std::int32_t note_id; // -1: unspecified
    std::int16_t port_index;
    std::int16_t channel; // 0..15, -1: all
    std::int16_t key;     // 0..127, -1: all
    double velocity;      // 0..1
};

struct clap_event_param_value
{
    clap_event_header header;
    clap_id param_id;
    void* cookie;
    std::int32_t note_id;
    std::int16_t port_index;
    std::int16_t channel;
    std::int16_t key;
    double value; // plain units, within the parameter's min..max
};

struct clap_event_param_gesture
{
    clap_event_header header;
    clap_id param_id;
};

// A bit of clap_event_transport::flags, not of the header's flags.
inline constexpr std::uint32_t transportIsPlaying = 1u << 4;

struct clap_event_transport
{
    clap_event_header header;
    std::uint32_t flags;
    // Example: 2.5 beats is stored as 2.5 × 2147483648 = 5368709120; divide by 1 << 31 as a double
    // to get beats back.
    std::int64_t song_pos_beats;   // fixed point, 1 << 31 per beat
    std::int64_t song_pos_seconds; // fixed point, 1 << 31 per second
    double tempo;
    double tempo_inc;
    std::int64_t loop_start_beats;
    std::int64_t loop_end_beats;
    std::int64_t loop_start_seconds;
    std::int64_t loop_end_seconds;
    std::int64_t bar_start;
    std::int32_t bar_number;
    std::uint16_t tsig_num;
    std::uint16_t tsig_denom;
};

// Only the bytes up to the message's length matter, so a two-byte message leaves data[2] unused.
struct clap_event_midi
{
    clap_event_header header;
    std::uint16_t port_index;
    std::uint8_t data[3];
};

// The host owns the list; valid indexes run from 0 to size() - 1, and each entry is checked by its
// header before any cast.
struct clap_input_events
{
    void* ctx;
    std::uint32_t (*size) (const clap_input_events* list);
    const clap_event_header* (*get) (const clap_input_events* list, std::uint32_t index);
};

struct clap_output_events
{
    void* ctx;
    // Returns false when the event is not taken.
    bool (*try_push) (const clap_output_events* list, const clap_event_header* event);
};

// ---------------------------------------------------------------------------------------------
// Processing

struct clap_audio_buffer
{
    // Each points to channel_count per-channel sample pointers.
    float** data32;
    double** data64;
    std::uint32_t channel_count;
    std::uint32_t latency;
    std::uint64_t constant_mask;
};

struct clap_process
{
    std::int64_t steady_time;
    std::uint32_t frames_count;
    const clap_event_transport* transport; // null when the host has no transport (free running)
    const clap_audio_buffer* audio_inputs;
    clap_audio_buffer* audio_outputs;
    std::uint32_t audio_inputs_count;
    std::uint32_t audio_outputs_count;
    const clap_input_events* in_events;
    const clap_output_events* out_events;
};

// A plain enum, so its values convert directly to the int32_t that clap_plugin::process returns.
enum ProcessStatus : std::int32_t
{
    processError = 0,
    processContinue = 1,
    processContinueIfNotQuiet = 2,
    processTail = 3,
    processSleep = 4
};

// Created by create_plugin and driven by the host through these pointers; get_extension returns
// the table for an id such as extParams, or null.
struct clap_plugin
{
    const clap_plugin_descriptor* desc;
    void* plugin_data;
    bool (*init) (const clap_plugin* plugin);
    void (*destroy) (const clap_plugin* plugin);
    bool (*activate) (const clap_plugin* plugin, double sample_rate, std::uint32_t min_frames_count,
                      std::uint32_t max_frames_count);
    void (*deactivate) (const clap_plugin* plugin);
    bool (*start_processing) (const clap_plugin* plugin);
    void (*stop_processing) (const clap_plugin* plugin);
    void (*reset) (const clap_plugin* plugin);
    std::int32_t (*process) (const clap_plugin* plugin, const clap_process* process);
    const void* (*get_extension) (const clap_plugin* plugin, const char* id);
    void (*on_main_thread) (const clap_plugin* plugin);
};

// ---------------------------------------------------------------------------------------------
// Extensions

inline constexpr const char* extAudioPorts = "clap.audio-ports";
// Ids passed to the get_extension functions of clap_host and clap_plugin; the result is cast to
// the matching clap_plugin_... or clap_host_... table.
inline constexpr const char* extNotePorts = "clap.note-ports";
inline constexpr const char* extParams = "clap.params";
inline constexpr const char* extState = "clap.state";
inline constexpr const char* extLatency = "clap.latency";
inline constexpr const char* extGui = "clap.gui";
inline constexpr const char* extTimerSupport = "clap.timer-support";
inline constexpr const char* extPosixFdSupport = "clap.posix-fd-support";
inline constexpr const char* extThreadCheck = "clap.thread-check";
inline constexpr const char* extRender = "clap.render";

inline constexpr const char* portStereo = "stereo";
// A bit of clap_audio_port_info::flags.
inline constexpr std::uint32_t audioPortIsMain = 1u << 0;

// port_type points at a string such as portStereo rather than holding one, so the pointed-to text
// must outlive the call that fills this struct.
struct clap_audio_port_info
{
    clap_id id;
    char name[nameSize];
    std::uint32_t flags;
    std::uint32_t channel_count;
    const char* port_type;
    clap_id in_place_pair;
};

struct clap_plugin_audio_ports
{
    std::uint32_t (*count) (const clap_plugin* plugin, bool is_input);
    bool (*get) (const clap_plugin* plugin, std::uint32_t index, bool is_input, clap_audio_port_info* info);
};

// Bits combined in supported_dialects; preferred_dialect holds a single one of them.
inline constexpr std::uint32_t noteDialectClap = 1u << 0;
inline constexpr std::uint32_t noteDialectMidi = 1u << 1;

struct clap_note_port_info
{
    clap_id id;
    std::uint32_t supported_dialects;
    std::uint32_t preferred_dialect;
    char name[nameSize];
};

struct clap_plugin_note_ports
{
    std::uint32_t (*count) (const clap_plugin* plugin, bool is_input);
    bool (*get) (const clap_plugin* plugin, std::uint32_t index, bool is_input, clap_note_port_info* info);
};

// Bits ORed into clap_param_info::flags; the gaps between them are bits this header does not name.
inline constexpr std::uint32_t paramIsStepped = 1u << 0;
inline constexpr std::uint32_t paramIsAutomatable = 1u << 5;
inline constexpr std::uint32_t paramIsEnum = 1u << 16;

struct clap_param_info
{
    clap_id id;
    std::uint32_t flags;
    void* cookie;
    char name[nameSize];
    char module[pathSize];
    double min_value;
    double max_value;
    double default_value;
};

struct clap_plugin_params
{
    std::uint32_t (*count) (const clap_plugin* plugin);
    bool (*get_info) (const clap_plugin* plugin, std::uint32_t param_index, clap_param_info* param_info);
    bool (*get_value) (const clap_plugin* plugin, clap_id param_id, double* out_value);
    bool (*value_to_text) (const clap_plugin* plugin, clap_id param_id, double value, char* out_buffer,
                           std::uint32_t out_buffer_capacity);
    bool (*text_to_value) (const clap_plugin* plugin, clap_id param_id, const char* param_value_text,
                           double* out_value);
    void (*flush) (const clap_plugin* plugin, const clap_input_events* in, const clap_output_events* out);
};

// A flag bit for clap_host_params::rescan.
inline constexpr std::uint32_t paramRescanValues = 1u << 0;

struct clap_host_params
{
    void (*rescan) (const clap_host* host, std::uint32_t flags);
    void (*clear) (const clap_host* host, clap_id param_id, std::uint32_t flags);
    void (*request_flush) (const clap_host* host);
};

struct clap_istream
{
    void* ctx;
    // Bytes read, 0 at the end of the stream, -1 on error.
    std::int64_t (*read) (const clap_istream* stream, void* buffer, std::uint64_t size);
};

struct clap_ostream
{
    void* ctx;
    // Bytes written, -1 on error.
    std::int64_t (*write) (const clap_ostream* stream, const void* buffer, std::uint64_t size);
};

struct clap_plugin_state
{
    bool (*save) (const clap_plugin* plugin, const clap_ostream* stream);
    bool (*load) (const clap_plugin* plugin, const clap_istream* stream);
};

struct clap_plugin_latency
{
    std::uint32_t (*get) (const clap_plugin* plugin);
};

inline constexpr const char* windowApiX11 = "x11";

// Only the union member named by api is meaningful; for windowApiX11 it is x11, the numeric window
// id that ClapEditorHost::setParent receives.
struct clap_window
{
    const char* api;
    union
    {
        void* cocoa;
        unsigned long x11;
        void* win32;
        void* ptr;
    };
};

// Filled by ClapEditorHost::getResizeHints, which leaves both ratio fields at 0 unless
// preserve_aspect_ratio is set.
struct clap_gui_resize_hints
{
    bool can_resize_horizontally;
    bool can_resize_vertically;
    bool preserve_aspect_ratio;
    std::uint32_t aspect_ratio_width;
    std::uint32_t aspect_ratio_height;
};

// Width and height arguments are in the host's physical pixels; ClapEditorHost converts them to
// the editor's logical units.
struct clap_plugin_gui
{
    bool (*is_api_supported) (const clap_plugin* plugin, const char* api, bool is_floating);
    bool (*get_preferred_api) (const clap_plugin* plugin, const char** api, bool* is_floating);
    bool (*create) (const clap_plugin* plugin, const char* api, bool is_floating);
    void (*destroy) (const clap_plugin* plugin);
    bool (*set_scale) (const clap_plugin* plugin, double scale);
    bool (*get_size) (const clap_plugin* plugin, std::uint32_t* width, std::uint32_t* height);
    bool (*can_resize) (const clap_plugin* plugin);
    bool (*get_resize_hints) (const clap_plugin* plugin, clap_gui_resize_hints* hints);
    bool (*adjust_size) (const clap_plugin* plugin, std::uint32_t* width, std::uint32_t* height);
    bool (*set_size) (const clap_plugin* plugin, std::uint32_t width, std::uint32_t height);
    bool (*set_parent) (const clap_plugin* plugin, const clap_window* window);
    bool (*set_transient) (const clap_plugin* plugin, const clap_window* window);
    void (*suggest_title) (const clap_plugin* plugin, const char* title);
    bool (*show) (const clap_plugin* plugin);
    bool (*hide) (const clap_plugin* plugin);
};

struct clap_host_gui
{
    void (*resize_hints_changed) (const clap_host* host);
    // ClapEditorHost calls this when the editor changes its own size, passing physical pixels.
    bool (*request_resize) (const clap_host* host, std::uint32_t width, std::uint32_t height);
    bool (*request_show) (const clap_host* host);
    bool (*request_hide) (const clap_host* host);
    void (*closed) (const clap_host* host, bool was_destroyed);
};

struct clap_plugin_timer_support
{
    void (*on_timer) (const clap_plugin* plugin, clap_id timer_id);
};

struct clap_host_timer_support
{
    // On success the new id is written through timer_id.
    bool (*register_timer) (const clap_host* host, std::uint32_t period_ms, clap_id* timer_id);
    bool (*unregister_timer) (const clap_host* host, clap_id timer_id);
};

// Bits combined in the flags of the fd calls.
inline constexpr std::uint32_t fdRead = 1u << 0;
inline constexpr std::uint32_t fdWrite = 1u << 1;
inline constexpr std::uint32_t fdError = 1u << 2;

struct clap_plugin_posix_fd_support
{
    void (*on_fd) (const clap_plugin* plugin, int fd, std::uint32_t flags);
};

struct clap_host_posix_fd_support
{
    bool (*register_fd) (const clap_host* host, int fd, std::uint32_t flags);
    bool (*modify_fd) (const clap_host* host, int fd, std::uint32_t flags);
    bool (*unregister_fd) (const clap_host* host, int fd);
};

struct clap_host_thread_check
{
    bool (*is_main_thread) (const clap_host* host);
    bool (*is_audio_thread) (const clap_host* host);
};

using clap_plugin_render_mode = std::int32_t;
// Values for clap_plugin_render::set.
inline constexpr clap_plugin_render_mode renderRealtime = 0;
inline constexpr clap_plugin_render_mode renderOffline = 1;

struct clap_plugin_render
{
    bool (*has_hard_realtime_requirement) (const clap_plugin* plugin);
    bool (*set) (const clap_plugin* plugin, clap_plugin_render_mode mode);
};

// Sizes fixed by the ABI on x86-64.
static_assert (sizeof (clap_event_header) == 16);
// The 16-byte header plus note_id and three int16 fields is 26 bytes, padded to 32 so velocity
// sits on an 8-byte boundary, giving 40.
static_assert (sizeof (clap_event_note) == 40);
// 16 + param_id = 20, padded to 24 for cookie → 32; note_id → 36, three int16 → 42, padded to 48
// for value → 56.
static_assert (sizeof (clap_event_param_value) == 56);
// 16 + 4 = 20; the widest member alignment is 4, so there is no tail padding.
static_assert (sizeof (clap_event_param_gesture) == 20);
// 16 + 2 + 3 = 21, rounded up to 24 by the header's 4-byte alignment.
static_assert (sizeof (clap_event_midi) == 24);
// 16 + flags = 20, padded to 24; nine 8-byte fields → 96, bar_number → 100, two uint16 → 104.
static_assert (sizeof (clap_event_transport) == 104);
// 8 + 4 padded to 16, three pointers → 40, two counts → 48, two pointers → 64.
static_assert (sizeof (clap_process) == 64);
// Two pointers, two uint32 and one uint64: 8 + 8 + 4 + 4 + 8 = 32.
static_assert (sizeof (clap_audio_buffer) == 32);
// 4 + 4 + 8 = 16, plus 256 and 1024 chars = 1296, plus three doubles = 1320.
static_assert (sizeof (clap_param_info) == 1320);
// 4 + 256 + 4 + 4 = 268, padded to 272 for port_type → 280, in_place_pair → 284, tail-padded to
// 288.
static_assert (sizeof (clap_audio_port_info) == 288);
// Three uint32 plus 256 chars = 268, with no padding.
static_assert (sizeof (clap_note_port_info) == 268);
// Two data pointers and ten function pointers, 12 × 8 = 96.
static_assert (sizeof (clap_plugin) == 96);
// The 12-byte version padded to 16, host_data and four strings → 56, four function pointers → 88.
static_assert (sizeof (clap_host) == 88);
// The version padded to 16 plus nine pointers = 88.
static_assert (sizeof (clap_plugin_descriptor) == 88);
// The api pointer plus the 8-byte union = 16.
static_assert (sizeof (clap_window) == 16);
// Three bools padded to 4, then two uint32 = 12.
static_assert (sizeof (clap_gui_resize_hints) == 12);
static_assert (sizeof (clap_plugin_render) == 16);
} // namespace rsq::clap
