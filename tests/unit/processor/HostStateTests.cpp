/*
 * Checks how the processor saves and restores its host state block: the binary XML layout, round
 * trips of every parameter and the preset selection, the stand-alone build's refusal to apply a
 * block, and bad, malformed or random blocks that must leave every parameter and the selection as
 * they were. Each test builds processors with makeSteadyProcessor and a wrapper type, writes
 * values with setParameterValue, saves with getStateInformation and restores with
 * setStateInformation. Results are judged by comparing normalised parameter vectors before and
 * after. Each undo check follows a copyState call on the parameter state.
 */
#include "processor/ParameterSpec.h"
#include "processor/ParameterWrites.h"
#include "processor/RuvonaSovelQelAudioProcessor.h"
#include "tests/support/SteadyProcessor.h"
#include "tests/support/Watchdog.h"
#include "tests/support/XmlMutations.h"

#include <gtest/gtest.h>

#include <random>

namespace
{
using rsq::test::makeSteadyProcessor;

// Builds a processor that reports the VST3 wrapper; the stand-alone test below shows that the
// wrapper type decides whether a block is applied at all.
std::unique_ptr<RuvonaSovelQelAudioProcessor> makePlugin()
{
    return makeSteadyProcessor (juce::AudioProcessor::wrapperType_VST3);
}

// Collects each parameter's normalised 0 to 1 value in getParameters order, so two vectors are
// equal only when every parameter matches at the same position.
std::vector<float> normalisedValues (RuvonaSovelQelAudioProcessor& p)
{
    std::vector<float> values;
    for (auto* parameter : p.getParameters())
        values.push_back (parameter->getValue());
    return values;
}

// Sets every parameter to a random legal value.
void randomise (RuvonaSovelQelAudioProcessor& p, uint32_t seed)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    // Draws a plain value across each spec's range, e.g. min 20, max 20000 and a draw of 0.5 give
    // 10010; with a fixed seed, two processors randomised alike receive the same writes.
    for (const auto& spec : rsq::params::getParameterSpecs())
        rsq::params::setParameterValue (p.parameters, spec.id,
                                        spec.minValue + unit (rng) * (spec.maxValue - spec.minValue));
}

juce::MemoryBlock saveState (RuvonaSovelQelAudioProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

// Wraps XML text in the same block format getStateInformation produces; the text must be
// well-formed, as the parsed result is dereferenced directly.
juce::MemoryBlock blockFromXml (const juce::String& xmlText)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (xmlText), block);
    return block;
}
} // namespace

TEST (PresetSelection, WritesAreClampedAndTrimmed)
{
    auto p = makePlugin();
    struct Case
    {
        int bank, index;
        const char *category, *expansion;
        PresetUiState expected;
    };
    // An index below zero becomes 0 and bank 0 becomes 1; a blank category becomes User when an
    // expansion name is given and Init when not; spaces around both texts are trimmed.
    const Case cases[] = {
        { 0, -3, "   ", " Bank A ", { 1, 0, "User", "Bank A" } },
        { 1, 2, "", "", { 1, 2, "Init", "" } },
        { 5, 7, " Pad ", "", { 5, 7, "Pad", "" } },
    };
    for (const auto& c : cases)
    {
        // Every case writes over the previous one on the same processor, so each expectation
        // depends only on its own inputs.
        p->setPresetUiState (c.bank, c.index, c.category, c.expansion);
        EXPECT_EQ (p->getPresetUiState(), c.expected) << c.bank << " " << c.index;
    }
}

TEST (HostState, BlockLayoutIsJuceBinaryXml)
{
    auto p = makePlugin();
    const auto block = saveState (*p);
    // Anything up to 9 bytes is only the 8-byte header and the terminating zero, with no XML text.
    ASSERT_GT (block.getSize(), 9u);
    const auto* bytes = static_cast<const uint8_t*> (block.getData());
    // The first four bytes must hold the fixed magic value read little-endian; the next four hold
    // the XML text's length, the block size less the 8 header bytes and the closing zero, e.g. a
    // 1009-byte block states 1000.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes), 0x21324356u);
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), block.getSize() - 9);
    EXPECT_EQ (bytes[block.getSize() - 1], 0);

    const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    ASSERT_NE (xml, nullptr);
    // A fresh processor's block carries the Init selection as root attributes and exactly 602
    // child elements, so adding or dropping a saved child changes this count.
    EXPECT_TRUE (xml->hasTagName ("RuvonaSovelQelParameters"));
    EXPECT_EQ (xml->getIntAttribute ("ui_bank_selector_id"), 1);
    EXPECT_EQ (xml->getStringAttribute ("ui_preset_category"), "Init");
    EXPECT_EQ (xml->getNumChildElements(), 602);
}

TEST (HostState, PluginRoundTripRestoresEveryParameterAndTheSelection)
{
    auto source = makePlugin();
    randomise (*source, 7);
    source->setPresetUiState (4, 9, "Bass", "Deep Bank");
    // The selection is set after randomising, so both must travel in the one block.
    const auto block = saveState (*source);

    auto target = makePlugin();
    target->setStateInformation (block.getData(), (int) block.getSize());

    EXPECT_EQ (normalisedValues (*target), normalisedValues (*source));
    EXPECT_EQ (target->getPresetUiState(), (PresetUiState { 4, 9, "Bass", "Deep Bank" }));
    // A restore must leave nothing on the undo stack.
    target->parameters.copyState();
    EXPECT_FALSE (target->undoManager.canUndo());

    // Saving again gives the same bytes.
    EXPECT_EQ (saveState (*target), block);
}

// A selection text with a control character (a pasted name) must not make the block unreadable.
TEST (HostState, ASelectionWithAControlCharacterRestores)
{
    auto source = makePlugin();
    randomise (*source, 5);
    // charToString (1) appends a control character; the category comes back without it while every
    // parameter still matches.
    source->setPresetUiState (4, 1, juce::String ("Pad") + juce::String::charToString (1), "Bank");
    const auto block = saveState (*source);

    auto target = makePlugin();
    target->setStateInformation (block.getData(), (int) block.getSize());
    EXPECT_EQ (target->getPresetUiState(), (PresetUiState { 4, 1, "Pad", "Bank" }));
    EXPECT_EQ (normalisedValues (*target), normalisedValues (*source));
}

// The previous release wrote the same selection as JUCE does, the character as "&#1;": a project
// saved with it restores every value, the selection without the character.
TEST (HostState, ABlockOfThePreviousReleaseWithAControlCharacterReferenceRestores)
{
    auto source = makePlugin();
    randomise (*source, 6);
    auto xml = source->parameters.copyState().createXml();
    xml->setAttribute ("ui_bank_selector_id", 4);
    xml->setAttribute ("ui_preset_index", 1);
    xml->setAttribute ("ui_preset_category", juce::String ("Pad") + juce::String::charToString (1));
    // Character 31 sits inside the name; dropping it leaves Old followed by the space, giving Old
    // Bank.
    xml->setAttribute ("ui_expansion_bank_name", juce::String ("Old") + juce::String::charToString (31) + " Bank");
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (*xml, block);
    // Skips the 8-byte header and the trailing zero to read the XML text, then requires that the
    // control character was written as a numeric character reference.
    const std::string text (static_cast<const char*> (block.getData()) + 8, block.getSize() - 9);
    ASSERT_NE (text.find ("ui_preset_category=\"Pad&#1;\""), std::string::npos) << text.substr (0, 300);

    auto target = makePlugin();
    target->setStateInformation (block.getData(), (int) block.getSize());
    EXPECT_EQ (normalisedValues (*target), normalisedValues (*source));
    EXPECT_EQ (target->getPresetUiState(), (PresetUiState { 4, 1, "Pad", "Old Bank" }));
}

TEST (HostState, StandaloneIgnoresTheBlockAndReturnsToInit)
{
    auto source = makePlugin();
    randomise (*source, 11);
    const auto block = saveState (*source);

    // The stand-alone wrapper discards the block and returns to the Init values it started with,
    // even though oscA_level was moved to 0.1 beforehand.
    auto standalone = makeSteadyProcessor (juce::AudioProcessor::wrapperType_Standalone);
    const auto initValues = normalisedValues (*standalone);
    rsq::params::setParameterValue (standalone->parameters, "oscA_level", 0.1f);
    standalone->setStateInformation (block.getData(), (int) block.getSize());

    EXPECT_EQ (normalisedValues (*standalone), initValues);
    standalone->parameters.copyState();
    EXPECT_FALSE (standalone->undoManager.canUndo());
}

TEST (HostState, BadBlocksChangeNothing)
{
    auto p = makePlugin();
    rsq::params::setParameterValue (p->parameters, "oscA_level", 0.33f);
    p->setPresetUiState (3, 2, "Lead", "");
    const auto before = normalisedValues (*p);

    // Each mutation below starts from this good block: wrongMagic flips every bit of the first
    // byte, zeroLength clears the length field, topBitLength makes the length's highest byte 0x80
    // so the length is negative as a signed 32-bit value, otherRoot is well-formed under another
    // root tag, and truncated keeps only the first half.
    auto good = saveState (*p);
    auto wrongMagic = good;
    static_cast<uint8_t*> (wrongMagic.getData())[0] ^= 0xff;
    auto zeroLength = good;
    std::memset (static_cast<uint8_t*> (zeroLength.getData()) + 4, 0, 4);
    auto topBitLength = good;
    static_cast<uint8_t*> (topBitLength.getData())[7] = 0x80;
    const auto otherRoot = blockFromXml ("<SomethingElse><PARAM id=\"oscA_level\" value=\"0.9\"/></SomethingElse>");
    auto truncated = good;
    truncated.setSize (good.getSize() / 2);

    // The first block is the 8-byte header alone, with no text after it.
    const juce::MemoryBlock blocks[] = { juce::MemoryBlock (good.getData(), 8), wrongMagic, zeroLength,
                                         topBitLength, otherRoot, truncated };
    for (const auto& block : blocks)
    {
        p->setStateInformation (block.getData(), (int) block.getSize());
        EXPECT_EQ (normalisedValues (*p), before);
        EXPECT_EQ (p->getPresetUiState(), (PresetUiState { 3, 2, "Lead", "" }));
    }
    // A null pointer with size zero also leaves every value as it was.
    p->setStateInformation (nullptr, 0);
    EXPECT_EQ (normalisedValues (*p), before);
}

// Blocks that once hung JUCE's parser or half-restored through it: refused, in either build, with
// the parameters and the selection as they were (the stand-alone program does not fall back to the
// Init patch for a block it cannot read).
TEST (HostState, MalformedBlocksChangeNothingInEitherBuild)
{
    const std::string root = "RuvonaSovelQelParameters";
    // Covers a processing instruction in the root, a stray closing tag, an unclosed element, an
    // internal DTD entity, text after the root, a lone 0xff byte that is never valid UTF-8, and an
    // attribute of 1 << 20 characters.
    const std::string texts[] = {
        "<PARAMETERS><?pi?>t</PARAMETERS>",
        "<" + root + "><?pi?>t</" + root + ">",
        "<" + root + " ui_bank_selector_id=\"5\"><PARAM id=\"oscA_level\" value=\"0.9\"/></PARAM></" + root + ">",
        "<" + root + "><PARAM id=\"oscA_level\" value=\"0.9\"></" + root + ">",
        "<!DOCTYPE a [<!ENTITY e \"0.9\">]><" + root + "><PARAM id=\"oscA_level\" value=\"&e;\"/></" + root + ">",
        "<" + root + "><PARAM id=\"oscA_level\" value=\"0.9\"/></" + root + ">trailing",
        "<" + root + " ui_preset_category=\"\xff\"/>",
        "<" + root + " ui_preset_category=\"" + std::string ((std::size_t) 1 << 20, 'x') + "\"/>",
    };

    // One watchdog with a 5000 ms limit spans both builds; each restore runs through
    // watchdog.guard labelled with the text's first 100 characters.
    rsq::test::Watchdog watchdog (std::chrono::milliseconds (5000));
    for (const auto type : { juce::AudioProcessor::wrapperType_VST3, juce::AudioProcessor::wrapperType_Standalone })
    {
        auto p = makeSteadyProcessor (type);
        rsq::params::setParameterValue (p->parameters, "oscA_level", 0.33f);
        p->setPresetUiState (3, 2, "Lead", "Bank");
        const auto before = normalisedValues (*p);

        for (const auto& text : texts)
        {
            const auto block = rsq::test::stateBlockAround (text);
            const auto what = text.substr (0, 100);
            watchdog.guard (what, [&] { p->setStateInformation (block.getData(), (int) block.getSize()); });
            EXPECT_EQ (normalisedValues (*p), before) << what;
            EXPECT_EQ (p->getPresetUiState(), (PresetUiState { 3, 2, "Lead", "Bank" })) << what;
        }
    }
}

TEST (HostState, MissingSelectionAttributesFallBackToInitSelection)
{
    auto p = makePlugin();
    p->setPresetUiState (3, 2, "Lead", "X");
    // Restoring an empty block first changes nothing; the block that follows has no selection
    // attributes, so the selection falls back to bank 1, index 0, Init, while its one PARAM still
    // applies.
    p->setStateInformation (nullptr, 0);
    const auto block = blockFromXml ("<RuvonaSovelQelParameters><PARAM id=\"oscA_level\" value=\"0.25\"/>"
                                     "</RuvonaSovelQelParameters>");
    p->setStateInformation (block.getData(), (int) block.getSize());
    EXPECT_EQ (p->getPresetUiState(), (PresetUiState { 1, 0, "Init", "" }));
    auto* level = p->parameters.getParameter ("oscA_level");
    // Compared in plain units after convertFrom0to1, with a tolerance for the normalised round
    // trip.
    EXPECT_NEAR (level->convertFrom0to1 (level->getValue()), 0.25f, 1.0e-4f);
}

TEST (HostState, NonFiniteValuesAreIgnored)
{
    auto p = makePlugin();
    rsq::params::setParameterValue (p->parameters, "oscA_level", 0.4f);
    // nan on oscA_level must leave its earlier 0.4, inf on oscA_cent must leave a finite value,
    // and the finite gain entry in the same block still applies.
    const auto block = blockFromXml ("<RuvonaSovelQelParameters>"
                                     "<PARAM id=\"oscA_level\" value=\"nan\"/>"
                                     "<PARAM id=\"oscA_cent\" value=\"inf\"/>"
                                     "<PARAM id=\"gain\" value=\"0.5\"/>"
                                     "</RuvonaSovelQelParameters>");
    p->setStateInformation (block.getData(), (int) block.getSize());
    for (auto* parameter : p->getParameters())
        EXPECT_TRUE (std::isfinite (parameter->getValue())) << parameter->getName (64);
    auto* level = p->parameters.getParameter ("oscA_level");
    EXPECT_NEAR (level->convertFrom0to1 (level->getValue()), 0.4f, 1.0e-4f);
    auto* gain = p->parameters.getParameter ("gain");
    EXPECT_NEAR (gain->convertFrom0to1 (gain->getValue()), 0.5f, 1.0e-4f);
}

TEST (HostState, RandomAndMutatedBlocksNeverCrash)
{
    auto p = makePlugin();
    const auto good = saveState (*p);
    // The fixed seed makes all 3000 rounds repeat exactly from run to run.
    std::mt19937 rng (1234);
    std::uniform_int_distribution<int> byte (0, 255);

    for (int round = 0; round < 3000; ++round)
    {
        juce::MemoryBlock block;
        if (round % 3 == 0)
        {
            // Every third round is up to 64 random bytes; when the round is also even (a multiple
            // of 6) the block takes the good block's first four bytes.
            block.setSize ((size_t) std::uniform_int_distribution<int> (0, 64) (rng));
            for (size_t i = 0; i < block.getSize(); ++i)
                static_cast<uint8_t*> (block.getData())[i] = (uint8_t) byte (rng);
            if (block.getSize() >= 4 && round % 2 == 0)
                std::memcpy (block.getData(), good.getData(), 4);
        }
        else
        {
            // Other rounds overwrite 1 to 8 random bytes of the good block, and when the round is
            // also a multiple of 5 cut it to a random length below its size, which may be zero.
            block = good;
            const int flips = 1 + (int) (rng() % 8);
            for (int f = 0; f < flips; ++f)
                static_cast<uint8_t*> (block.getData())[rng() % block.getSize()] = (uint8_t) byte (rng);
            if (round % 5 == 0)
                block.setSize (rng() % block.getSize());
        }
        p->setStateInformation (block.getData(), (int) block.getSize());
    }

    // After every round all parameters must still be finite, and the good block must restore to
    // the very bytes it was saved from.
    for (auto* parameter : p->getParameters())
        ASSERT_TRUE (std::isfinite (parameter->getValue()));
    p->setStateInformation (good.getData(), (int) good.getSize());
    EXPECT_EQ (saveState (*p), good);
}

// A restore sets every parameter as JUCE's own replacement of the parameter state would, whatever
// the state leaves out, holds twice or holds off a parameter's steps and range, and leaves nothing to
// undo (it applies a state made whole first, so that applying it takes no memory).
TEST (HostState, EveryParameterTakesWhatJucesOwnReplacementGivesIt)
{
    // Each value lies 37.7 percent into its range plus 0.0123, e.g. 0.3893 for a range of 0 to 1,
    // so it falls off any step and, for ranges narrower than about 0.02, past the maximum; it is
    // written with 9 decimal places.
    juce::String offSteps;
    for (const auto& spec : rsq::params::getParameterSpecs())
        offSteps << "<PARAM id=\"" << spec.id << "\" value=\""
                 << juce::String (spec.minValue + 0.377 * (spec.maxValue - spec.minValue) + 0.0123, 9) << "\"/>";
    // A single entry, an entry without a value beside another, a duplicate id, values far outside
    // their ranges, and every parameter at once.
    const juce::String states[] = {
        "<PARAM id=\"oscA_level\" value=\"0.25\"/>",
        "<PARAM id=\"oscA_level\"/><PARAM id=\"oscA_cent\" value=\"12\"/>",
        "<PARAM id=\"oscA_level\" value=\"0.2\"/><PARAM id=\"oscA_level\" value=\"0.3\"/><PARAM id=\"gain\" value=\"1\"/>",
        "<PARAM id=\"oscA_level\" value=\"7\"/><PARAM id=\"oscA_cent\" value=\"-1000\"/>",
        offSteps,
    };
    for (const auto& params : states)
    {
        const auto text = "<RuvonaSovelQelParameters>" + params + "</RuvonaSovelQelParameters>";
        auto restored = makePlugin();
        auto replaced = makePlugin();
        // Both processors start from the same seeded values, so the only difference between them
        // is the way the state is applied.
        randomise (*restored, 11);
        randomise (*replaced, 11);
        restored->parameters.copyState();
        replaced->parameters.copyState();

        const auto block = blockFromXml (text);
        restored->setStateInformation (block.getData(), (int) block.getSize());
        // JUCE's replaceState gives the reference values; setStateInformation must match them and
        // leave no undo step.
        replaced->parameters.replaceState (juce::ValueTree::fromXml (*juce::parseXML (text)));

        EXPECT_EQ (normalisedValues (*restored), normalisedValues (*replaced)) << params.substring (0, 120);
        EXPECT_FALSE (restored->undoManager.canUndo());
    }
}
