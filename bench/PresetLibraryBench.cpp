// What a preset library costs each instance of the plug-in, as a host pays it. Every figure comes
// from fresh child processes (this process starts no JUCE run-time for them: even the library is
// written in a child); a child loads the built CLAP plug-in with XDG_CONFIG_HOME and HOME on a
// folder holding the library, so nothing one instance or run made resident is reused later, as a
// loop that constructs and destroys would. Run alone (--benchmark_filter='^library/') the parent
// has had no JUCE run-time at all.
//
// library/instances/<library>: instances created and initialised one after another, each kept
// alive and activated (48 kHz, blocks of 64 to 1024) before the next; only create + init is timed.
// The libraries: none (an empty folder); modest (200 user presets and three expansion banks of 128
// presets, about 20 MB); bank300 (one bank of 300 presets); caps (one 128 MiB bank at every limit
// the reader sets: one real preset, then empty elements the format does not define, with 32
// attributes each). Medians over the processes: first-ms to fourth-ms, max-2to4-ms (the slowest of
// the second to fourth in each process), first-MB (resident memory the first instance added to the
// process with the plug-in loaded), further-MB (the mean each later instance added) and peak-MB
// (the child's peak resident memory). A child still busy at the deadline is stopped: "timeouts"
// counts those, and the instance it was building counts with the time it had taken by then.
//
// library/bank1000-read: reading one bank of 1,000 presets (about 34 MB): read-ms, and
// peak-growth-MB, the child's peak resident memory over what it held before the read.
// library/fresh-instance-none: the first instance's create + init without a library, over more
// processes than library/instances/none.
//
// Every file is as the program writes it: one full preset saved by the program; the user presets
// copies of its bytes with only the name changed; the banks written by the bank writer from copies
// of that preset's record under other names.

#include "bench/InstanceBenchSupport.h"
#include "bench/PresetBenchSupport.h"
#include "clap/ClapAbi.h"
#include "platform/RegularFileRead.h"
#include "platform/StrictXml.h"
#include "presets/BankRecord.h"
#include "presets/PresetNames.h"
#include "presets/PresetXml.h"
#include "presets/StorageXml.h"

#include <benchmark/benchmark.h>

#include <dlfcn.h>
#include <stdlib.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The base build took 23 s per instance with the bank at the caps; a stuck child must not hold
// the whole run.
constexpr auto childDeadline = 120s;

enum class Library
{
    none,
    modest,
    bank300,
    caps,
    bank1000
};

double msSince (Clock::time_point start)
{
    return std::chrono::duration<double, std::milli> (Clock::now() - start).count();
}

// ---------------------------------------------------------------------------------------------
// Writing a library (in a child process of its own)

std::string readBytes (const juce::File& file, std::size_t limit)
{
    const auto content = rsq::platform::readRegularFile (file, limit);
    return content.has_value() ? std::string (static_cast<const char*> (content->getData()), content->getSize())
                               : std::string();
}

bool writeBytes (const juce::File& file, const std::string& bytes)
{
    return file.getParentDirectory().createDirectory() && file.replaceWithData (bytes.data(), bytes.size());
}

juce::String libraryPresetName (int index)
{
    return "Library " + juce::String (index).paddedLeft ('0', 4);
}

std::string nameAttribute (const juce::String& name)
{
    return "name=\"" + name.toStdString() + "\"";
}

// The one preset every file of a library comes from, saved by the program outside the library.
struct SourcePreset
{
    rsq::presets::PresetRecord record;
    std::string bytes;

    bool save (const juce::File& home)
    {
        const auto name = libraryPresetName (0);
        const auto file = rsq::presets::presetFileForName (home.getChildFile ("source"), name);
        juce::String error;
        if (! rsq::presets::savePresetFile (rsq::bench::fullRecord (name), file, error)
            || ! rsq::presets::loadPresetFile (file, record, error))
            return false;
        bytes = readBytes (file, rsq::presets::presetFileByteLimit);
        return bytes.find (nameAttribute (name)) != std::string::npos;
    }
};

bool writeUserPresets (const SourcePreset& source, const juce::File& folder, int count)
{
    const auto sourceName = nameAttribute (source.record.name);
    for (int i = 0; i < count; ++i)
    {
        const auto name = libraryPresetName (i);
        auto bytes = source.bytes;
        bytes.replace (bytes.find (sourceName), sourceName.size(), nameAttribute (name));
        if (! writeBytes (rsq::presets::presetFileForName (folder, name), bytes))
            return false;
    }
    return true;
}

juce::File writeBank (const SourcePreset& source, const juce::File& folder, const juce::String& name, int count)
{
    rsq::presets::BankRecord bank;
    bank.name = name;
    bank.id = rsq::presets::bankSlug (name);
    for (int p = 0; p < count; ++p)
    {
        auto record = source.record;
        record.name = name + " " + libraryPresetName (p);
        bank.presets.push_back (std::move (record));
    }
    const auto file = folder.getChildFile (bank.id + ".qel");
    juce::String error;
    return bank.writeToFile (file, error) ? file : juce::File();
}

// An empty element no format defines, with as many attributes as an element may carry: one-letter
// names and empty values, the most attributes a byte can hold.
std::string undefinedElement()
{
    static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEF";
    static_assert (sizeof (letters) - 1 == rsq::platform::xmlAttributeLimit);
    std::string element = "<x";
    for (int i = 0; i < rsq::platform::xmlAttributeLimit; ++i)
        element += std::string (" ") + letters[i] + "=\"\"";
    return element + "/>\r\n";
}

// A bank with one real preset, filled up to the size cap with undefined elements inside its root.
// The header, the preset and its parameters take about 620 of the element cap, and 34 names of the
// name cap.
bool writeBankAtCaps (const SourcePreset& source, const juce::File& folder)
{
    const auto file = writeBank (source, folder, "Library Caps", 1);
    auto bytes = readBytes (file, rsq::presets::bankFileByteLimit);
    const auto closing = bytes.rfind ("</RuvonaSovelQelExpansion>");
    if (closing == std::string::npos || bytes.size() > rsq::presets::bankFileByteLimit)
        return false;

    const auto element = undefinedElement();
    const auto room = rsq::presets::bankFileByteLimit - bytes.size();
    const auto count = room / element.size();
    if (count + 1000 > (std::size_t) rsq::presets::bankFileElementLimit)
        return false;
    std::string filler;
    filler.reserve (room);
    for (std::size_t i = 0; i < count; ++i)
        filler += element;
    filler.append (room - filler.size(), ' ');
    bytes.insert (closing, filler);
    return writeBytes (file, bytes);
}

bool writeLibrary (Library library, const juce::File& home)
{
    const auto presets = home.getChildFile ("RuvonaSovelQelPelto/Presets");
    const auto user = presets.getChildFile ("User");
    const auto expansions = presets.getChildFile ("Factory/Expansions");
    SourcePreset source;
    if (library == Library::none)
        return true;
    if (! source.save (home) || ! expansions.createDirectory())
        return false;
    switch (library)
    {
        case Library::modest:
            return writeUserPresets (source, user, 200) && writeBank (source, expansions, "Library Bank 1", 128).exists()
                   && writeBank (source, expansions, "Library Bank 2", 128).exists()
                   && writeBank (source, expansions, "Library Bank 3", 128).exists();
        case Library::bank300: return writeBank (source, expansions, "Library Bank 300", 300).exists();
        case Library::caps: return writeBankAtCaps (source, expansions);
        case Library::bank1000: return writeBank (source, expansions, "Library Bank 1000", 1000).exists();
        case Library::none: break;
    }
    return true;
}

// A fresh folder to stand for the user's config folder, written in a child process so that this
// process never starts a JUCE run-time, and removed with everything in it at the end.
struct LibraryHome
{
    explicit LibraryHome (Library library)
    {
        char path[] = "/tmp/rsq-library-XXXXXX";
        if (mkdtemp (path) == nullptr)
            return;
        folder = path;
        bool failed = false;
        written = rsq::bench::inChildProcess<bool> ([&] { return writeLibrary (library, juce::File (folder)); }, failed)
                  && ! failed;
    }
    ~LibraryHome()
    {
        std::error_code ignored;
        if (! folder.empty())
            std::filesystem::remove_all (folder, ignored);
    }

    double megabytesOfPresets() const
    {
        std::error_code error;
        std::uintmax_t bytes = 0;
        const auto presets = std::filesystem::path (folder) / "RuvonaSovelQelPelto" / "Presets";
        if (std::filesystem::exists (presets, error))
            for (const auto& entry : std::filesystem::recursive_directory_iterator (presets, error))
                if (entry.is_regular_file (error))
                    bytes += entry.file_size (error);
        return static_cast<double> (bytes) / (1024.0 * 1024.0);
    }

    std::string folder;
    bool written = false;
};

// ---------------------------------------------------------------------------------------------
// Instances through the CLAP entry (in the measuring child)

constexpr int maxInstances = 8;

// Filled by the child as it goes: what it reached before a deadline stays readable.
struct InstanceRun
{
    int active = 0; // instances created, initialised and activated
    double createMs[maxInstances] {};
    double residentMB[maxInstances + 1] {}; // [0] with the plug-in loaded, [i] once instance i is active
    double peakMB = 0.0;
    std::int64_t busySinceNs = 0; // the steady clock when the create + init under way began; 0 when none
};

const void* noExtension (const rsq::clap::clap_host*, const char*)
{
    return nullptr;
}

const rsq::clap::clap_host benchHost { rsq::clap::clapVersion, nullptr, "bench", "", "", "1", noExtension,
                                       [] (const rsq::clap::clap_host*) {}, [] (const rsq::clap::clap_host*) {},
                                       [] (const rsq::clap::clap_host*) {} };

// Never unloaded: the child ends with its instances alive, as a host quits.
const rsq::clap::clap_plugin_factory* loadPluginFactory()
{
    using namespace rsq::clap;
    void* library = dlopen (RSQ_CLAP_PATH, RTLD_NOW | RTLD_LOCAL);
    const auto* entry = library != nullptr ? static_cast<const clap_plugin_entry*> (dlsym (library, "clap_entry")) : nullptr;
    if (entry == nullptr || ! entry->init (RSQ_CLAP_PATH))
        return nullptr;
    return static_cast<const clap_plugin_factory*> (entry->get_factory (pluginFactoryId));
}

void buildInstances (const std::string& home, int count, InstanceRun& run)
{
    setenv ("XDG_CONFIG_HOME", home.c_str(), 1);
    setenv ("HOME", home.c_str(), 1);
    const auto* factory = loadPluginFactory();
    if (factory == nullptr)
        return;
    const char* id = factory->get_plugin_descriptor (factory, 0)->id;
    run.residentMB[0] = rsq::bench::residentMegabytes();
    for (int i = 0; i < count; ++i)
    {
        const auto start = Clock::now();
        run.busySinceNs = std::chrono::duration_cast<std::chrono::nanoseconds> (start.time_since_epoch()).count();
        const auto* plugin = factory->create_plugin (factory, &benchHost, id);
        const bool ready = plugin != nullptr && plugin->init (plugin);
        run.createMs[i] = msSince (start);
        run.busySinceNs = 0;
        if (! ready || ! plugin->activate (plugin, 48000.0, 64, 1024))
            return;
        run.residentMB[i + 1] = rsq::bench::residentMegabytes();
        run.peakMB = rsq::bench::peakResidentMegabytes();
        run.active = i + 1;
    }
}

struct InstanceFigures
{
    std::vector<double> ms[4], max2to4, firstMB, furtherMB, peakMB;
    int timeouts = 0;

    // Gives false when a child failed (to load, create, initialise or activate an instance) before
    // the deadline.
    bool measure (const std::string& home, int count)
    {
        InstanceRun run;
        double peakAtDeadline = 0.0;
        const auto start = Clock::now();
        const bool finished = rsq::bench::inChildProcessWithin (
            childDeadline, [&] (InstanceRun& inChild) { buildInstances (home, count, inChild); }, run, &peakAtDeadline);
        const bool stopped = ! finished && Clock::now() - start >= childDeadline;
        int timed = run.active;
        if (stopped)
        {
            ++timeouts;
            run.peakMB = std::max (run.peakMB, peakAtDeadline);
            if (run.busySinceNs != 0 && timed < count)
            {
                const auto since = Clock::time_point (std::chrono::nanoseconds (run.busySinceNs));
                run.createMs[timed++] = msSince (since);
            }
        }
        else if (! finished || run.active < count)
            return false;

        for (int i = 0; i < std::min (timed, 4); ++i)
            ms[i].push_back (run.createMs[i]);
        if (timed > 1)
            max2to4.push_back (*std::max_element (run.createMs + 1, run.createMs + std::min (timed, 4)));
        if (run.active > 0)
            firstMB.push_back (run.residentMB[1] - run.residentMB[0]);
        if (run.active > 1)
            furtherMB.push_back ((run.residentMB[run.active] - run.residentMB[1]) / (run.active - 1));
        peakMB.push_back (run.peakMB);
        return true;
    }
};

void instances (benchmark::State& state, Library library, int count, int processes)
{
    const LibraryHome home (library);
    if (! home.written)
    {
        state.SkipWithError ("the library was not written");
        return;
    }
    state.SetLabel (juce::String (home.megabytesOfPresets(), 1).toStdString() + " MB of presets");
    for (auto _ : state)
    {
        InstanceFigures figures;
        for (int p = 0; p < processes; ++p)
            if (! figures.measure (home.folder, count))
            {
                state.SkipWithError ("a measuring child did not build its instances");
                return;
            }

        // A figure no process reached before its deadline stays out of the table.
        const auto report = [&state] (const char* name, const std::vector<double>& values)
        {
            if (! values.empty())
                state.counters[name] = rsq::bench::median (values);
        };
        const char* const names[] = { "first-ms", "second-ms", "third-ms", "fourth-ms" };
        for (int i = 0; i < 4; ++i)
            report (names[i], figures.ms[i]);
        report ("max-2to4-ms", figures.max2to4);
        report ("first-MB", figures.firstMB);
        report ("further-MB", figures.furtherMB);
        report ("peak-MB", figures.peakMB);
        state.counters["timeouts"] = figures.timeouts;
        if (count == 1)
        {
            state.counters["min-ms"] = *std::min_element (figures.ms[0].begin(), figures.ms[0].end());
            state.counters["max-ms"] = *std::max_element (figures.ms[0].begin(), figures.ms[0].end());
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Reading one large bank

struct BankRead
{
    double ms = 0.0, growthMB = 0.0;
    int presets = -1; // -1: the read failed
};

void readLargeBank (const std::string& home, BankRead& read)
{
    const auto expansions = juce::File (home).getChildFile ("RuvonaSovelQelPelto/Presets/Factory/Expansions");
    const auto banks = expansions.findChildFiles (juce::File::findFiles, false, "*.qel");
    if (banks.size() != 1)
        return;
    const double before = rsq::bench::residentMegabytes();
    const auto start = Clock::now();
    rsq::presets::BankRecord bank;
    juce::String error;
    const bool ok = rsq::presets::readBankFile (banks[0], bank, error);
    read.ms = msSince (start);
    read.growthMB = rsq::bench::peakResidentMegabytes() - before;
    read.presets = ok ? (int) bank.presets.size() : -1;
}

void bankRead (benchmark::State& state)
{
    const LibraryHome home (Library::bank1000);
    if (! home.written)
    {
        state.SkipWithError ("the bank was not written");
        return;
    }
    state.SetLabel (juce::String (home.megabytesOfPresets(), 1).toStdString() + " MB bank");
    for (auto _ : state)
    {
        std::vector<double> times, growths;
        for (int p = 0; p < 3; ++p)
        {
            BankRead read;
            const auto measure = [&] (BankRead& inChild) { readLargeBank (home.folder, inChild); };
            if (! rsq::bench::inChildProcessWithin (childDeadline, measure, read) || read.presets != 1000)
            {
                state.SkipWithError ("the bank was not read back whole in time");
                return;
            }
            times.push_back (read.ms);
            growths.push_back (read.growthMB);
        }
        state.counters["read-ms"] = rsq::bench::median (times);
        state.counters["peak-growth-MB"] = rsq::bench::median (growths);
    }
}
} // namespace

BENCHMARK_CAPTURE (instances, none, Library::none, 8, 5)->Name ("library/instances/none")->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (instances, modest, Library::modest, 8, 5)->Name ("library/instances/modest")->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (instances, bank300, Library::bank300, 4, 5)->Name ("library/instances/bank300")->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (instances, caps, Library::caps, 2, 3)->Name ("library/instances/caps")->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK (bankRead)->Name ("library/bank1000-read")->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (instances, fresh, Library::none, 1, 9)->Name ("library/fresh-instance-none")->Iterations (1)->Unit (benchmark::kMillisecond);
