// The XML readers' cost: a full preset and a 500-preset bank read through JUCE's parser (the reader
// the program used before, rebuilt here with its checks) and through the strict reader side by side,
// and the slowest read of each reader over a mutated corpus and over crafted files at the size caps;
// what a bank holding a control-character reference of the previous release costs on top.
#include "platform/RegularFileRead.h"
#include "platform/StrictXml.h"
#include "platform/XmlControlCharRefs.h"
#include "presets/BankRecord.h"
#include "presets/PresetXml.h"
#include "presets/StorageXml.h"
#include "processor/ParameterSpec.h"
#include "processor/RuvonaSovelQelAudioProcessor.h"
#include "tests/support/XmlMutations.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <strings.h>

namespace
{
using Clock = std::chrono::steady_clock;

// ---- The reader before: JUCE's XmlDocument behind a DOCTYPE check and a nesting pre-scan ----------
bool startsWith (const char* p, const char* prefix) { return std::strncmp (p, prefix, std::strlen (prefix)) == 0; }

// True when the document holds a DOCTYPE in any letter case, anywhere (comments included).
bool hasDoctype (const char* text)
{
    for (auto* p = std::strchr (text, '<'); p != nullptr; p = std::strchr (p + 1, '<'))
        if (p[1] == '!' && strncasecmp (p + 2, "doctype", 7) == 0)
            return true;
    return false;
}

// An upper bound of the element nesting that JUCE's parser would reach: comments, CDATA and
// processing instructions are skipped as the parser skips them, quoted attribute values may hold
// ">" and "/>", and an unterminated construct ends the scan (the parser fails there too).
int deepestNesting (const char* p)
{
    int depth = 0, deepest = 0;
    const auto skipPast = [&p] (const char* terminator) {
        const auto* at = std::strstr (p, terminator);
        p = at != nullptr ? at + std::strlen (terminator) : nullptr;
        return p != nullptr;
    };

    while ((p = std::strchr (p, '<')) != nullptr)
    {
        if (startsWith (p, "<!--"))
        {
            if (! skipPast ("-->"))
                break;
        }
        else if (startsWith (p, "<![CDATA["))
        {
            if (! skipPast ("]]>"))
                break;
        }
        else if (p[1] == '?')
        {
            if (! skipPast ("?>"))
                break;
        }
        else if (p[1] == '/' || p[1] == '!')
        {
            if (p[1] == '/')
                --depth;
            if (! skipPast (">"))
                break;
        }
        else
        {
            // An opening tag: find its end outside quotes; "/>" closes it at once.
            char quote = 0, previous = 0;
            for (++p; *p != 0 && (quote != 0 || *p != '>'); ++p)
            {
                if (quote != 0)
                    quote = *p == quote ? 0 : quote;
                else if (*p == '"' || *p == '\'')
                    quote = *p;
                previous = *p;
            }
            if (previous != '/')
                deepest = std::max (deepest, ++depth);
            if (*p == 0)
                break;
            ++p;
        }
    }
    return deepest;
}

std::unique_ptr<juce::XmlElement> juceReadXml (const juce::File& file, std::size_t byteLimit)
{
    const auto content = rsq::platform::readRegularFile (file, byteLimit);
    if (! content.has_value())
        return {};
    const auto text = juce::String::createStringFromData (content->getData(), (int) content->getSize());
    const auto* raw = text.toRawUTF8();
    if (hasDoctype (raw) || deepestNesting (raw) > 32)
        return {};
    juce::XmlDocument document (text);
    return document.getDocumentElement();
}

// ---- Inputs --------------------------------------------------------------------------------------
std::string textOf (const juce::ValueTree& tree) { return tree.createXml()->toString().toStdString(); }

// Every parameter of the table at a random place in its range, as a sound saved by hand has them:
// about 38 KB on disk.
rsq::presets::PresetRecord fullPreset (const juce::String& name)
{
    rsq::presets::PresetRecord record;
    record.name = name;
    juce::Random random (1);
    for (const auto& row : rsq::params::getParameterSpecs())
        record.setParameter (row.id, row.minValue + random.nextFloat() * (row.maxValue - row.minValue));
    return record;
}

rsq::presets::BankRecord bankOf (int presets)
{
    rsq::presets::BankRecord bank;
    bank.name = "Bench Bank";
    for (int i = 0; i < presets; ++i)
        bank.presets.push_back (fullPreset ("Preset " + juce::String (i)));
    return bank;
}

void writeBytes (const juce::File& file, const std::string& bytes)
{
    std::ofstream out (file.getFullPathName().toStdString(), std::ios::binary | std::ios::trunc);
    out.write (bytes.data(), (std::streamsize) bytes.size());
}

std::string withManyAttributes()
{
    std::string element = "<e";
    for (int a = 0; a < rsq::platform::xmlAttributeLimit; ++a)
        element += " a" + std::to_string (a) + "=\"\"";
    return element + "/>";
}

// Documents just under a size cap, each built to cost the reader as much as a document can.
std::vector<std::pair<std::string, std::string>> craftedAtCap (std::size_t cap, const std::string& validSeed)
{
    std::vector<std::pair<std::string, std::string>> inputs;
    const auto fill = [cap] (std::string head, const std::function<std::string (int)>& piece, const std::string& tail) {
        for (int i = 0;; ++i)
        {
            const auto next = piece (i);
            if (head.size() + next.size() + tail.size() > cap)
                return head + tail;
            head += next;
        }
    };
    // Distinct attribute names, as many per element as allowed, names falling so each goes first
    // into JUCE's pool of names.
    inputs.emplace_back ("distinct attribute names", fill ("<r>", [] (int i) {
        std::string element = "<e";
        for (int a = 0; a < rsq::platform::xmlAttributeLimit; ++a)
        {
            const int n = 9999999 - (i * rsq::platform::xmlAttributeLimit + a);
            element += " n" + std::to_string (n) + "=\"\"";
        }
        return element + "/>";
    }, "</r>"));
    inputs.emplace_back ("repeated attribute names", fill ("<r>", [] (int) { return withManyAttributes(); }, "</r>"));
    inputs.emplace_back ("empty elements", fill ("<r>", [] (int) { return std::string ("<e/>"); }, "</r>"));
    inputs.emplace_back ("nesting at the limit", fill ("<r>", [] (int) {
        std::string open, close;
        for (int d = 1; d < rsq::platform::xmlDepthLimit; ++d)
        {
            open += "<e>";
            close += "</e>";
        }
        return open + close;
    }, "</r>"));
    inputs.emplace_back ("one long attribute", fill ("<r a=\"", [] (int) { return std::string (4096, 'a'); }, "\"/>"));
    inputs.emplace_back ("text and references", fill ("<r>", [] (int) { return std::string ("x&amp;&#65;<![CDATA[y]]>"); }, "</r>"));
    // The program's own rows up to the cap, refused only at the very end.
    const auto rows = validSeed.substr (validSeed.find ("<Parameter "), validSeed.find ("</Parameters>") - validSeed.find ("<Parameter "));
    inputs.emplace_back ("valid rows, bad last tag", fill ("<RuvonaSovelQelPreset><Parameters>", [&rows] (int) { return rows; }, "</Parameters></Wrong>"));
    return inputs;
}

// Reads each input once (read gives the time of the read alone) and reports the slowest and the mean.
template <typename Read>
void worstOver (benchmark::State& state, const std::vector<std::string>& inputs, Read&& read)
{
    double worstMs = 0.0, totalMs = 0.0;
    for (auto _ : state)
    {
        for (const auto& input : inputs)
        {
            const auto ms = read (input);
            worstMs = std::max (worstMs, ms);
            totalMs += ms;
        }
    }
    state.counters["inputs"] = (double) inputs.size();
    state.counters["worst_ms"] = worstMs;
    state.counters["mean_ms"] = totalMs / ((double) inputs.size() * (double) state.iterations());
}

double msSince (Clock::time_point start) { return std::chrono::duration<double, std::milli> (Clock::now() - start).count(); }

double timedPresetRead (const juce::File& file, const std::string& bytes)
{
    writeBytes (file, bytes);
    rsq::presets::PresetRecord record;
    juce::String error;
    const auto start = Clock::now();
    benchmark::DoNotOptimize (rsq::presets::loadPresetFile (file, record, error));
    return msSince (start);
}

double timedBankRead (const juce::File& file, const std::string& bytes)
{
    writeBytes (file, bytes);
    rsq::presets::BankRecord bank;
    juce::String error;
    const auto start = Clock::now();
    benchmark::DoNotOptimize (rsq::presets::readBankFile (file, bank, error));
    return msSince (start);
}

// A plug-in processor restoring state blocks around given texts, each from its own saved state.
struct StateReader
{
    StateReader()
    {
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_VST3);
        processor = std::make_unique<RuvonaSovelQelAudioProcessor>();
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        processor->getStateInformation (saved);
    }

    std::string seedText() const { return { static_cast<const char*> (saved.getData()) + 8, saved.getSize() - 9 }; }

    double timedRestore (const std::string& text)
    {
        const auto block = rsq::test::stateBlockAround (text);
        processor->setStateInformation (saved.getData(), (int) saved.getSize());
        const auto start = Clock::now();
        processor->setStateInformation (block.getData(), (int) block.getSize());
        return msSince (start);
    }

    std::unique_ptr<RuvonaSovelQelAudioProcessor> processor;
    juce::MemoryBlock saved;
};

struct Scratch
{
    Scratch() { folder.createDirectory(); }
    ~Scratch() { folder.deleteRecursively(); }
    const juce::File folder = juce::File::createTempFile ("rsq-xml-bench");
};
} // namespace

// A full preset (every parameter, about 38 KB): file to record. Arg 0 = JUCE's parser, 1 = strict.
static void BM_FullPresetRead (benchmark::State& state)
{
    const Scratch scratch;
    const auto file = scratch.folder.getChildFile ("full.rsqpreset");
    juce::String error;
    rsq::presets::savePresetFile (fullPreset ("Full"), file, error);
    const bool strict = state.range (0) == 1;

    for (auto _ : state)
    {
        rsq::presets::PresetRecord record;
        if (strict)
            benchmark::DoNotOptimize (rsq::presets::loadPresetFile (file, record, error));
        else if (const auto xml = juceReadXml (file, rsq::presets::presetFileByteLimit))
            record = rsq::presets::presetFromValueTree (juce::ValueTree::fromXml (*xml));
        benchmark::DoNotOptimize (record);
    }
    state.counters["file_kb"] = (double) file.getSize() / 1024.0;
}
BENCHMARK (BM_FullPresetRead)->Name ("presets/xml_full_preset_read")->ArgName ("strict")->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);

// The parse alone (text in memory to element tree) of the same preset.
static void BM_FullPresetParse (benchmark::State& state)
{
    const auto text = textOf (rsq::presets::presetToValueTree (fullPreset ("Full")));
    const bool strict = state.range (0) == 1;
    for (auto _ : state)
    {
        if (strict)
            benchmark::DoNotOptimize (rsq::platform::parseStrictXml (text.data(), text.size(), rsq::presets::presetFileElementLimit));
        else
            benchmark::DoNotOptimize (juce::XmlDocument (juce::String::fromUTF8 (text.data(), (int) text.size())).getDocumentElement());
    }
}
BENCHMARK (BM_FullPresetParse)->Name ("presets/xml_full_preset_parse")->ArgName ("strict")->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);

// A bank of 500 full presets (about 23 MB): file to bank record.
static void BM_Bank500Read (benchmark::State& state)
{
    const Scratch scratch;
    const auto file = scratch.folder.getChildFile ("bank500.qel");
    juce::String error;
    bankOf (500).writeToFile (file, error);
    const bool strict = state.range (0) == 1;

    for (auto _ : state)
    {
        rsq::presets::BankRecord bank;
        if (strict)
            benchmark::DoNotOptimize (rsq::presets::readBankFile (file, bank, error));
        else if (const auto xml = juceReadXml (file, rsq::presets::bankFileByteLimit))
            bank = rsq::presets::bankFromValueTree (juce::ValueTree::fromXml (*xml));
        benchmark::DoNotOptimize (bank);
    }
    state.counters["file_mb"] = (double) file.getSize() / (1024.0 * 1024.0);
}
BENCHMARK (BM_Bank500Read)->Name ("presets/xml_bank_500_read")->ArgName ("strict")->Arg (0)->Arg (1)->Iterations (5)->Unit (benchmark::kMillisecond);

// The same bank as written, and as the previous release wrote it with a control character in one
// preset's name ("&#1;"; arg 1): then the whole file passes through the pass that leaves such
// references out, and the document is copied once before the parse.
static void BM_Bank500ReadWithControlCharRef (benchmark::State& state)
{
    const Scratch scratch;
    const auto file = scratch.folder.getChildFile ("bank500.qel");
    juce::String error;
    bankOf (500).writeToFile (file, error);
    if (state.range (0) == 1)
    {
        auto text = file.loadFileAsString().toStdString();
        text.insert (text.find ("name=\"Preset 250") + 6, "&#1;");
        writeBytes (file, text);
    }

    for (auto _ : state)
    {
        rsq::presets::BankRecord bank;
        benchmark::DoNotOptimize (rsq::presets::readBankFile (file, bank, error));
        if (bank.presets.size() != 500)
            state.SkipWithError ("the bank was not read whole");
    }
    state.counters["file_mb"] = (double) file.getSize() / (1024.0 * 1024.0);
}
BENCHMARK (BM_Bank500ReadWithControlCharRef)
    ->Name ("presets/xml_bank_500_read_control_char_ref")
    ->ArgName ("reference")
    ->Arg (0)
    ->Arg (1)
    ->Iterations (5)
    ->Unit (benchmark::kMillisecond);

// The pass alone over that bank's text in memory; arg 1 without the reference (the quick scan only).
static void BM_ControlCharRefPass (benchmark::State& state)
{
    auto text = textOf (rsq::presets::bankToValueTree (bankOf (500)));
    if (state.range (0) == 0)
        text.insert (text.find ("name=\"Preset 250") + 6, "&#1;");
    for (auto _ : state)
        benchmark::DoNotOptimize (rsq::platform::withoutControlCharRefs (text.data(), text.size()));
    state.SetBytesProcessed (state.iterations() * (std::int64_t) text.size());
}
BENCHMARK (BM_ControlCharRefPass)->Name ("presets/xml_control_char_ref_pass")->ArgName ("clean")->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);

// The slowest preset read over 1,500 mutations of a full preset.
static void BM_PresetReaderWorstCase (benchmark::State& state)
{
    const Scratch scratch;
    const auto seed = textOf (rsq::presets::presetToValueTree (fullPreset ("Seed")));
    const auto file = scratch.folder.getChildFile ("case.rsqpreset");
    worstOver (state, rsq::test::mutatedXmlCorpus (seed, 1500, 49201), [&file] (const std::string& bytes) {
        return timedPresetRead (file, bytes);
    });
}
BENCHMARK (BM_PresetReaderWorstCase)->Name ("presets/xml_preset_reader_worst")->Iterations (1)->Unit (benchmark::kMillisecond);

// The slowest bank read over 300 mutations of a 20-preset bank (about 0.9 MB).
static void BM_BankReaderWorstCase (benchmark::State& state)
{
    const Scratch scratch;
    const auto seed = textOf (rsq::presets::bankToValueTree (bankOf (20)));
    const auto file = scratch.folder.getChildFile ("case.qel");
    worstOver (state, rsq::test::mutatedXmlCorpus (seed, 300, 49202), [&file] (const std::string& bytes) {
        return timedBankRead (file, bytes);
    });
}
BENCHMARK (BM_BankReaderWorstCase)->Name ("presets/xml_bank_reader_worst")->Iterations (1)->Unit (benchmark::kMillisecond);

// The slowest setStateInformation over 600 mutations of the processor's own state block.
static void BM_StateReaderWorstCase (benchmark::State& state)
{
    StateReader reader;
    worstOver (state, rsq::test::mutatedXmlCorpus (reader.seedText(), 600, 49203), [&reader] (const std::string& text) {
        return reader.timedRestore (text);
    });
}
BENCHMARK (BM_StateReaderWorstCase)->Name ("presets/xml_state_reader_worst")->Iterations (1)->Unit (benchmark::kMillisecond);

// Crafted documents at the size cap, one kind per run: a preset file of 1 MB, a state block of
// 1 MB, a bank file of 16 MB (an eighth of its cap; the time grows in proportion to the size).
static void BM_CraftedRead (benchmark::State& state)
{
    const Scratch scratch;
    const auto reader = state.range (0);
    const auto cap = reader == 1 ? rsq::presets::bankFileByteLimit / 8 : rsq::presets::presetFileByteLimit;
    const auto presetSeed = textOf (rsq::presets::presetToValueTree (fullPreset ("Seed")));
    auto [what, bytes] = craftedAtCap (cap, presetSeed)[(std::size_t) state.range (1)];
    state.SetLabel (what);

    std::optional<StateReader> stateReader;
    if (reader == 2)
        stateReader.emplace();
    const auto file = scratch.folder.getChildFile ("crafted");
    worstOver (state, { bytes }, [&] (const std::string& input) {
        return reader == 0 ? timedPresetRead (file, input) : reader == 1 ? timedBankRead (file, input) : stateReader->timedRestore (input);
    });
    state.counters["mb"] = (double) bytes.size() / (1024.0 * 1024.0);
}
BENCHMARK (BM_CraftedRead)
    ->Name ("presets/xml_crafted_read")
    ->ArgNames ({ "reader", "kind" })
    ->ArgsProduct ({ { 0, 1, 2 }, { 0, 1, 2, 3, 4, 5, 6 } })
    ->Iterations (1)
    ->Unit (benchmark::kMillisecond);

// A folder of small preset files, each full of names no earlier file used, read one after another as
// a scan does: every new name goes into JUCE's global pool of names, which is only cleared every 30
// seconds, so later reads pay for the earlier ones.
static void BM_NewNamesAcrossFiles (benchmark::State& state)
{
    const Scratch scratch;
    std::vector<std::string> inputs;
    int next = 0;
    for (int file = 0; file < 2000; ++file)
    {
        std::string text = "<RuvonaSovelQelPreset>";
        for (int element = 0; element < 4; ++element)
        {
            text += "<e";
            for (int a = 0; a < 31; ++a)
                text += " n" + std::to_string (9999999 - next++) + "=\"\"";
            text += "/>";
        }
        inputs.push_back (text + "</RuvonaSovelQelPreset>");
    }
    const auto file = scratch.folder.getChildFile ("case.rsqpreset");
    worstOver (state, inputs, [&file] (const std::string& bytes) { return timedPresetRead (file, bytes); });
}
BENCHMARK (BM_NewNamesAcrossFiles)->Name ("presets/xml_new_names_across_2000_files")->Iterations (1)->Unit (benchmark::kMillisecond);
