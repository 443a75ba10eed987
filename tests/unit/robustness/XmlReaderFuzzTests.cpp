// Mutated presets, banks and state blocks from what the program wrote, each read under a watchdog:
// a read that hangs ends the run instead of stalling it. Whatever a reader accepts must be a
// well-formed document and must save back to the same record; whatever it refuses changes nothing.
#include "platform/StrictXml.h"
#include "presets/BankRecord.h"
#include "presets/PresetXml.h"
#include "presets/StorageXml.h"
#include "processor/RuvonaSovelQelAudioProcessor.h"
#include "processor/StateBlockXml.h"
#include "support/TempFolder.h"
#include "support/Watchdog.h"
#include "support/XmlMutations.h"
#include "tests/support/SteadyProcessor.h"

#include <expat.h>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>

using namespace rsq::presets;

namespace
{
// Far beyond any real read (well under a millisecond here); only a hang reaches it.
constexpr std::chrono::milliseconds watchdogLimit { 5000 };

// The document with every reference the previous release wrote for a control character ("&#1;" to
// "&#31;" but tab, line feed and carriage return) turned into one to the private character
// U+E000 + code, everywhere: where it is a reference it now resolves to a character the reader can
// take and the test can leave out; where it is literal (comments, CDATA) it stays literal.
std::string withPrivateCharRefs (const std::string& bytes)
{
    static const std::regex controlCharRef ("&#([1-9][0-9]?);");
    std::string result;
    auto from = bytes.cbegin();
    for (std::sregex_iterator match (bytes.cbegin(), bytes.cend(), controlCharRef), end; match != end; ++match)
    {
        const int code = std::stoi ((*match)[1].str());
        if (code >= 32 || code == 9 || code == 10 || code == 13)
            continue;
        result.append (from, (*match)[0].first);
        result += "&#" + std::to_string (0xe000 + code) + ";";
        from = (*match)[0].second;
    }
    return result.append (from, bytes.cend());
}

// Well-formed in the reader's sense, asked of expat directly: parses once the previous release's
// references are ones expat takes, and has no version but XML 1.0's, no DOCTYPE, no processing
// instruction, no nesting past the limit and no element with too many attributes.
bool isWellFormed (const std::string& document)
{
    const auto bytes = withPrivateCharRefs (document);
    struct Seen
    {
        int depth = 0;
        bool bad = false;
    } seen;
    const auto parser = XML_ParserCreate (nullptr);
    XML_SetUserData (parser, &seen);
    XML_SetElementHandler (
        parser,
        [] (void* data, const XML_Char*, const XML_Char** attributes) {
            auto& s = *static_cast<Seen*> (data);
            int count = 0;
            while (attributes[2 * count] != nullptr)
                ++count;
            s.bad |= ++s.depth > rsq::platform::xmlDepthLimit || count > rsq::platform::xmlAttributeLimit;
        },
        [] (void* data, const XML_Char*) { --static_cast<Seen*> (data)->depth; });
    XML_SetProcessingInstructionHandler (parser, [] (void* data, const XML_Char*, const XML_Char*) {
        static_cast<Seen*> (data)->bad = true;
    });
    XML_SetStartDoctypeDeclHandler (parser, [] (void* data, const XML_Char*, const XML_Char*, const XML_Char*, int) {
        static_cast<Seen*> (data)->bad = true;
    });
    XML_SetXmlDeclHandler (parser, [] (void* data, const XML_Char* version, const XML_Char*, int) {
        static_cast<Seen*> (data)->bad |= ! std::regex_match (version, std::regex ("1\\.[0-9]+"));
    });
    const bool parsed = XML_Parse (parser, bytes.data(), (int) bytes.size(), XML_TRUE) == XML_STATUS_OK;
    XML_ParserFree (parser);
    return parsed && ! seen.bad;
}

std::string fileBytes (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    return { static_cast<const char*> (block.getData()), block.getSize() };
}

// Writes in place without syncing: the cases need no safe replace, and a sync per case costs far more
// than the read.
bool overwrite (const juce::File& file, const std::string& bytes)
{
    std::ofstream out (file.getFullPathName().toStdString(), std::ios::binary | std::ios::trunc);
    out.write (bytes.data(), (std::streamsize) bytes.size());
    return out.good();
}

PresetRecord seedPreset (const char* name)
{
    PresetRecord record;
    record.name = name;
    record.description = "Seed & <source>";
    juce::Random random (3);
    int i = 0;
    for (const auto& [id, value] : defaultParameterValues())
        if (i++ % 20 == 0)
            record.setParameter (id, value + random.nextFloat() * 0.01f);
    return record;
}

bool sameBank (const BankRecord& a, const BankRecord& b)
{
    return a.id == b.id && a.name == b.name && a.author == b.author && a.version == b.version
           && a.description == b.description && a.product == b.product
           && a.minimum_synth_version == b.minimum_synth_version && a.categories == b.categories && a.presets == b.presets;
}

// The record saved and read back: through a file, or through the same text and reader in memory (the
// file's atomic write and sync cost far more than the rest).
PresetRecord resavedPreset (const PresetRecord& record, const juce::File& file, bool throughFile)
{
    PresetRecord reread;
    juce::String error;
    if (throughFile)
    {
        EXPECT_TRUE (savePresetFile (record, file, error) && loadPresetFile (file, reread, error)) << error;
        return reread;
    }
    const auto text = presetToValueTree (record).createXml()->toString().toStdString();
    const auto xml = rsq::platform::parseStrictXml (text.data(), text.size(), presetFileElementLimit);
    return xml != nullptr ? presetFromValueTree (juce::ValueTree::fromXml (*xml)) : reread;
}

BankRecord resavedBank (const BankRecord& bank, const juce::File& file, bool throughFile)
{
    BankRecord reread;
    juce::String error;
    if (throughFile)
    {
        EXPECT_TRUE (bank.writeToFile (file, error) && readBankFile (file, reread, error)) << error;
        return reread;
    }
    const auto text = bankToValueTree (bank).createXml()->toString().toStdString();
    const auto xml = rsq::platform::parseStrictXml (text.data(), text.size(), bankFileElementLimit);
    return xml != nullptr ? bankFromValueTree (juce::ValueTree::fromXml (*xml)) : reread;
}

std::vector<float> normalisedValues (RuvonaSovelQelAudioProcessor& p)
{
    std::vector<float> values;
    for (auto* parameter : p.getParameters())
        values.push_back (parameter->getValue());
    return values;
}

juce::MemoryBlock saveState (RuvonaSovelQelAudioProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}
} // namespace

TEST (XmlReaderFuzz, PresetFiles)
{
    const rsq::test::TempFolder temp;
    const auto seedFile = temp / "seed.rsqpreset";
    juce::String error;
    ASSERT_TRUE (savePresetFile (seedPreset ("Fuzz Seed"), seedFile, error)) << error;

    rsq::test::Watchdog watchdog (watchdogLimit);
    const auto corpus = rsq::test::mutatedXmlCorpus (fileBytes (seedFile), 1500, 490101);
    const auto file = temp / "case.rsqpreset";

    PresetRecord sentinel;
    sentinel.name = "sentinel";
    int accepted = 0;
    for (std::size_t i = 0; i < corpus.size(); ++i)
    {
        ASSERT_TRUE (overwrite (file, corpus[i]));
        auto record = sentinel;
        const bool read = watchdog.guard ("reading preset case " + std::to_string (i),
                                          [&] { return loadPresetFile (file, record, error); });
        EXPECT_EQ (fileBytes (file), corpus[i]) << i;
        const auto wellFormed = isWellFormed (corpus[i]);
        if (! read)
        {
            EXPECT_EQ (record, sentinel) << i;
            EXPECT_EQ (error, (wellFormed ? "Invalid preset root: " : "Could not parse preset file: ") + file.getFullPathName());
            continue;
        }
        ++accepted;
        EXPECT_TRUE (wellFormed) << i << ": " << corpus[i].substr (0, 300);

        EXPECT_EQ (resavedPreset (record, temp / "again.rsqpreset", accepted <= 2), record) << i;
    }
    EXPECT_GT (accepted, 300);
    EXPECT_LT (accepted, 1200);
}

TEST (XmlReaderFuzz, BankFiles)
{
    const rsq::test::TempFolder temp;
    BankRecord bank;
    bank.name = "Fuzz Bank";
    for (auto* name : { "Warm Pad", "Sub Bass", "Lead" })
        bank.presets.push_back (seedPreset (name));
    const auto seedFile = temp / "seed.qel";
    juce::String error;
    ASSERT_TRUE (bank.writeToFile (seedFile, error)) << error;

    rsq::test::Watchdog watchdog (watchdogLimit);
    const auto corpus = rsq::test::mutatedXmlCorpus (fileBytes (seedFile), 700, 490102);
    const auto file = temp / "case.qel";
    BankRecord sentinel;
    sentinel.name = "sentinel";
    int accepted = 0;
    for (std::size_t i = 0; i < corpus.size(); ++i)
    {
        ASSERT_TRUE (overwrite (file, corpus[i]));
        auto read = sentinel;
        const bool ok = watchdog.guard ("reading bank case " + std::to_string (i),
                                        [&] { return readBankFile (file, read, error); });
        const auto wellFormed = isWellFormed (corpus[i]);
        if (! ok)
        {
            EXPECT_TRUE (sameBank (read, sentinel)) << i;
            if (! wellFormed)
            {
                EXPECT_EQ (error, "Could not parse expansion bank: " + file.getFullPathName());
            }
            continue;
        }
        ++accepted;
        EXPECT_TRUE (wellFormed) << i << ": " << corpus[i].substr (0, 300);

        EXPECT_TRUE (sameBank (resavedBank (read, temp / "again.qel", accepted <= 2), read)) << i;
    }
    EXPECT_GT (accepted, 150);
    EXPECT_LT (accepted, 600);
}

TEST (XmlReaderFuzz, StateBlocks)
{
    auto target = rsq::test::makeSteadyProcessor (juce::AudioProcessor::wrapperType_VST3);
    auto check = rsq::test::makeSteadyProcessor (juce::AudioProcessor::wrapperType_VST3);
    auto* level = target->parameters.getParameter ("oscA_level");
    level->setValueNotifyingHost (0.3f);
    target->setPresetUiState (3, 2, "Lead", "Bank");
    const auto seed = saveState (*target);
    const std::string seedText (static_cast<const char*> (seed.getData()) + 8, seed.getSize() - 9);

    rsq::test::Watchdog watchdog (watchdogLimit);
    int accepted = 0;
    for (const auto& text : rsq::test::mutatedXmlCorpus (seedText, 600, 490103))
    {
        const auto block = rsq::test::stateBlockAround (text);
        const auto valuesBefore = normalisedValues (*target);
        const auto selectionBefore = target->getPresetUiState();
        watchdog.guard ("restoring a state block", [&] { target->setStateInformation (block.getData(), (int) block.getSize()); });
        const auto xml = rsq::platform::parseStrictXml (text.data(), text.size(), rsq::stateBlockElementLimit);
        if (xml == nullptr || ! xml->hasTagName ("RuvonaSovelQelParameters"))
        {
            EXPECT_FALSE (isWellFormed (text) && xml == nullptr) << text.substr (0, 300);
            EXPECT_EQ (normalisedValues (*target), valuesBefore);
            EXPECT_EQ (target->getPresetUiState(), selectionBefore);
            continue;
        }
        ++accepted;
        EXPECT_TRUE (isWellFormed (text)) << text.substr (0, 300);

        const auto saved = saveState (*target);
        check->setStateInformation (saved.getData(), (int) saved.getSize());
        EXPECT_EQ (normalisedValues (*check), normalisedValues (*target));
        EXPECT_EQ (check->getPresetUiState(), target->getPresetUiState());

        // Back to the seed, so the next variant starts from the same state. (The saved bytes may
        // differ: a value that is no number stays in the tree as it was until its parameter moves.)
        target->setStateInformation (seed.getData(), (int) seed.getSize());
    }
    EXPECT_GT (accepted, 100);
    EXPECT_LT (accepted, 500);
}

namespace
{
// The tree the reader should make of a document whose control-character references were turned into
// private characters: those characters left out, text that is then only white space dropped as the
// reader drops it, and the literal references in CDATA turned back.
void leaveOutPrivateChars (juce::XmlElement& element)
{
    const auto restore = [] (juce::String text) {
        for (int code = 31; code > 0; --code)
        {
            text = text.replace ("&#" + juce::String (0xe000 + code) + ";", "&#" + juce::String (code) + ";");
            text = text.removeCharacters (juce::String::charToString (0xe000 + code));
        }
        return text;
    };
    for (int i = 0; i < element.getNumAttributes(); ++i)
        element.setAttribute (element.getAttributeName (i), restore (element.getAttributeValue (i)));
    for (auto* child = element.getFirstChildElement(); child != nullptr;)
    {
        auto* next = child->getNextElement();
        if (child->isTextElement())
        {
            child->setText (restore (child->getText()));
            if (! child->getText().containsNonWhitespaceChars())
                element.removeChildElement (child, true);
        }
        else
            leaveOutPrivateChars (*child);
        child = next;
    }
}
} // namespace

// Documents built of the previous release's references and what may stand beside them (line ends,
// brackets, broken references, broken characters, comments, CDATA, tags) read as if each reference
// resolved to nothing, and whatever would be refused with the character in its place is refused.
TEST (XmlReaderFuzz, ControlCharacterReferencesReadAsIfResolvedToNothing)
{
    static const std::string references[] = { "&#1;", "&#8;", "&#11;", "&#12;", "&#14;", "&#31;" };
    static const std::string neighbours[] = { "&#0;", "&#01;", "&#x1;", "&#9;", "&#13;", "&#32;", "&#1", "x", " ", "\r", "\n",
                                              "]", "]]", ">", "&amp;", "&amp", "&", "#", ";", "'", "\"", "<!--", "-->",
                                              "<![CDATA[", "]]>", "<b>", "</b>", "<b/>", "<", "\xc3", "\xa9", "\xc3\xa9",
                                              "<?p?>" };
    juce::Random random (490104);
    const auto pieces = [&random] (int most) {
        std::string text;
        for (int i = 0, n = random.nextInt (most + 1); i < n; ++i)
            text += random.nextInt (3) == 0 ? references[random.nextInt ((int) std::size (references))]
                                            : neighbours[random.nextInt ((int) std::size (neighbours))];
        return text;
    };

    int readWithReferences = 0;
    for (int i = 0; i < 20000; ++i)
    {
        const auto document = "<r a=\"" + pieces (4) + "\" b='" + pieces (4) + "'>" + pieces (8) + "</r>";
        const auto oracle = withPrivateCharRefs (document);
        const auto read = rsq::platform::parseStrictXml (document.data(), document.size(), 100);
        auto expected = rsq::platform::parseStrictXml (oracle.data(), oracle.size(), 100);
        ASSERT_EQ (read != nullptr, expected != nullptr) << document;
        if (read == nullptr)
            continue;
        leaveOutPrivateChars (*expected);
        EXPECT_TRUE (read->isEquivalentTo (expected.get(), false)) << document << "\n" << read->toString() << expected->toString();
        readWithReferences += oracle != document;
    }
    EXPECT_GT (readWithReferences, 500);
}
