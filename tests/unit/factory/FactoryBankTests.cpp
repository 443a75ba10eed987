/*
 * Tests the factory preset bank and the steps that build it: gain staging, the finishing pass,
 * category sorting and the Init check. A single FactoryBankStore is shared through bank(), and
 * tests read its presets by position or by name. bankText turns every field and parameter into
 * text with floats in exact hex form; digestOf hashes that text so a pinned digest catches any
 * change to the bank, and sameBank compares two banks by their full text. The refresh test reruns
 * ensureInitPresetFirst and finalizePresets to show they leave a finished bank unchanged.
 */
#include "FactoryTestSupport.h"

#include "presets/PresetXml.h"
#include "presets/factory/FactoryBankStore.h"
#include "presets/factory/FinishingPass.h"
#include "presets/factory/GainStaging.h"
#include "presets/factory/InitPreset.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

using namespace rsq::presets;
using namespace rsq::presets::testing;

namespace
{
// Built once, on first use, from a default juce::File and shared by every test in this file.
const FactoryBankStore& bank()
{
    static const FactoryBankStore store { juce::File() };
    return store;
}

// Linear search by exact name; on a miss it adds a non-fatal failure and returns the first preset,
// so the caller's checks run on some record instead of stopping.
const PresetRecord& named (const char* name)
{
    for (const auto& record : bank().presets)
        if (record.name == name)
            return record;
    ADD_FAILURE() << "no preset " << name;
    return bank().presets.front();
}

// "%a" prints the float's exact binary value in hex, so values one ulp apart give different text
// where decimal printing could round them together; the float is widened to double for the
// variadic call.
std::string exactFloat (float value)
{
    char text[32];
    std::snprintf (text, sizeof (text), "%a", (double) value);
    return text;
}

// Every field and every map entry, floats written exactly.
std::string bankText (const std::vector<PresetRecord>& presets)
{
    std::string text;
    // A separator after each value keeps empty fields in place, so a value moving between fields
    // changes the text.
    const auto field = [&text] (const juce::String& value)
    {
        text += value.toStdString();
        text += '|';
    };
    for (const auto& r : presets)
    {
        text += '[';
        text += r.name.toStdString();
        text += "]\n";
        // Booleans are cast to int so they print as 0 or 1.
        for (const auto& value : { juce::String (r.bank), r.category, r.author, r.type, r.character,
                                   juce::String ((int) r.bpm_sync), juce::String ((int) r.favorite),
                                   juce::String (r.cpu_class), juce::String (r.recommended_polyphony), r.description,
                                   r.version, r.created_at, r.modified_at, juce::String ((int) r.finished) })
            field (value);
        text += "\n";
        for (const auto& [id, value] : r.parameters)
        {
            text += id.toStdString();
            text += '=';
            text += exactFloat (value);
            text += '\n';
        }
    }
    return text;
}

// 64-bit FNV-1a: xor in each byte, then multiply by the FNV prime; the unsigned char cast keeps
// bytes above 127 from sign-extending.
std::uint64_t digestOf (const std::string& text)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (const auto c : text)
    {
        hash ^= (unsigned char) c;
        hash *= 1099511628211ull;
    }
    return hash;
}

// Compares full text rather than digests, so no hash collision can hide a difference.
bool sameBank (const std::vector<PresetRecord>& a, const std::vector<PresetRecord>& b)
{
    return bankText (a) == bankText (b);
}
} // namespace

// Besides the count and the Init name, each record must be finished, in non-decreasing category
// rank, and carry exactly the default table's ids with finite values.
TEST (FactoryBank, FiftyOneRecordsInCategoryOrder)
{
    const auto& presets = bank().presets;
    ASSERT_EQ (presets.size(), 51u);
    EXPECT_EQ (presets.front().name, "Init Basic Saw Qel");

    const auto defaults = defaultParameterValues();
    for (size_t i = 0; i < presets.size(); ++i)
    {
        const auto& r = presets[i];
        SCOPED_TRACE (r.name);
        EXPECT_TRUE (r.finished);
        // Index 0 is Init, so the order and 0.8 master gain checks start at the second record.
        if (i > 0)
        {
            EXPECT_LE (categoryRank (presets[i - 1].category), categoryRank (r.category));
            EXPECT_EQ (r.parameterOr ("global_master_gain", -1), 0.8f);
        }
        // The index parameter is the record's position as a float, e.g. the eleventh record stores
        // 10.
        EXPECT_EQ (r.parameterOr ("preset_index", -1), (float) i);
        EXPECT_EQ (r.parameterOr ("preset_category", -1), (float) categoryRank (r.category));

        expectExactlyTableIds (r, defaults);
    }

    // The Init preset leaves the finishing pass as it was made.
    auto init = makeInitPreset (0);
    // A freshly made Init equals the stored first record, so finishing left Init's values and
    // description untouched.
    EXPECT_TRUE (init.parameters == presets.front().parameters);
    EXPECT_EQ (init.description, presets.front().description);
}

// A second store must match the shared one, and the digest must match the pinned constant; any
// intended change to the bank needs a new constant.
TEST (FactoryBank, IsDeterministicAndPinned)
{
    const FactoryBankStore again { juce::File() };
    EXPECT_TRUE (sameBank (again.presets, bank().presets));

    const auto text = bankText (bank().presets);
    const auto digest = digestOf (text);
    constexpr std::uint64_t pinned = 0x8a7d7a8715e59ce2ull;
    if (digest != pinned)
    {
        // On mismatch the full text goes to factory-bank.txt in the working directory, so it can
        // be diffed against an earlier dump.
        const auto dump = juce::File::getCurrentWorkingDirectory().getChildFile ("factory-bank.txt");
        dump.replaceWithText (juce::String (text));
        ADD_FAILURE() << "factory bank changed: digest 0x" << juce::String::toHexString ((juce::int64) digest)
                      << ", bank written to " << dump.getFullPathName();
    }
}

TEST (FactoryBank, PipelineCasesByName)
{
    // The category counter restarts in every group; the reason sentence shows the index mod 4.
    EXPECT_TRUE (named ("Ruvona Delay Pluck").description.endsWith ("Filter envelope opens the attack while delay and plate space create melodic movement."));
    EXPECT_TRUE (named ("Ion Gate Stab").description.endsWith ("OSC layers separate attack, body, and air so repeated notes do not collapse into one tone."));

    // The SuperSaw steps reach exactly the ten SuperSaw presets: only they keep their 48..116 range.
    int superSaws = 0;
    // Exactly ten records have "SuperSaw" in their names; each of them has key_range_low 48 and
    // every other record 0.
    for (const auto& r : bank().presets)
    {
        const auto superSaw = r.name.contains ("SuperSaw");
        superSaws += superSaw ? 1 : 0;
        EXPECT_EQ (r.parameterOr ("key_range_low", -1), superSaw ? 48.0f : 0.0f) << r.name;
    }
    EXPECT_EQ (superSaws, 10);

    // Types 1, 2 and 6 are the delay, reverb and chorus types in the effect recipe table; none may
    // sit in any of the six slots, and the matching sends must be 0.
    const auto& flux = named ("Flux Acid Pluck");
    for (int slot = 1; slot <= 6; ++slot)
    {
        const auto type = flux.parameterOr ("fx" + juce::String (slot) + "_type", -1);
        EXPECT_TRUE (type != 1 && type != 2 && type != 6 && type != 8) << "slot " << slot << " type " << type;
    }
    expectValues (flux, { { "reverb_mix", 0 }, { "delay_mix_l", 0 }, { "delay_mix_r", 0 }, { "chorus_mix", 0 } });

    expectValues (named ("Skyline Motion Arp"), { { "global_master_gain", 0.8f } });
    // These bass presets must have no reverb or delay send; the Reese presets below keep at most
    // 0.025 reverb, the Reese Bass cap tested in ClassWindows.
    for (const auto* name : { "Prism Rolling Bass", "Ion Club Bass", "Lunar Knock 808" })
        expectValues (named (name), { { "reverb_mix", 0 }, { "delay_mix_l", 0 }, { "delay_mix_r", 0 } });
    for (const auto* name : { "Ruvona Motion Reese", "Chrome Notch Reese", "Velvet Wide Reese" })
        EXPECT_LE (named (name).parameterOr ("reverb_mix", 1), 0.025f) << name;
}

TEST (GainStaging, ClassWindows)
{
    // Builds a record with the given values and runs only the gain staging step on it.
    const auto staged = [] (const char* category, const char* type, const char* name,
                            std::initializer_list<Expected> before)
    {
        auto record = recordWith (category, type, name, before);
        applyCategoryGainStaging (record);
        return record;
    };

    // SuperSaw leads: master gain 0.5 becomes 0.95 and 0.7 becomes 1.0.
    expectValues (staged ("Lead", "SuperSaw Lead", "A SuperSaw", { { "global_master_gain", 0.5f } }), { { "global_master_gain", 0.95f } });
    expectValues (staged ("Lead", "SuperSaw Lead", "A SuperSaw", { { "global_master_gain", 0.7f } }), { { "global_master_gain", 1.0f } });
    // An enabled oscillator without a level starts from the floor; a disabled one keeps its level.
    const auto lead = staged ("Lead", "SuperSaw Lead", "A SuperSaw", { { "oscA_enabled", 1 }, { "oscB_enabled", 0 }, { "oscB_level", 0.05f } });
    expectValues (lead, { { "oscA_level", 0.9f }, { "oscB_level", 0.05f } });
    // Lead reverb above the cap drops to 0.22, while a small delay send stays as it was.
    expectValues (staged ("Lead", "Lead", "L", { { "reverb_mix", 0.3f }, { "delay_mix_l", 0.005f } }),
                  { { "reverb_mix", 0.22f }, { "delay_mix_l", 0.005f } });

    // One pluck, matched by name, is held at or below 0.88 master gain, while other plucks and
    // stabs are lifted to at least 0.92.
    EXPECT_LE (staged ("Pluck", "Pluck", "Prism Dot Pluck", { { "global_master_gain", 0.9f } }).parameterOr ("global_master_gain", 2), 0.88f);
    EXPECT_GE (staged ("Pluck", "Pluck", "Other Pluck", { { "global_master_gain", 0.1f } }).parameterOr ("global_master_gain", 0), 0.92f);
    EXPECT_GE (staged ("Stab / Chord Hit", "Stab", "S", { { "global_master_gain", 0.1f } }).parameterOr ("global_master_gain", 0), 0.92f);

    // This arp, matched by name, gets output EQ 6, gain 1.0 and slot 6 switched on.
    expectValues (staged ("Arp / Sequence", "Arp", "Skyline Motion Arp", { { "eq_output_gain", -3 }, { "gain", 0.2f } }),
                  { { "eq_output_gain", 6.0f }, { "gain", 1.0f }, { "fx6_enabled", 1 } });
    // Bass class zeroes reverb and both delay sends and sets filter cutoff to 620.
    expectValues (staged ("Bass", "Bass", "B", { { "reverb_mix", 0.3f }, { "delay_mix_l", 0.2f }, { "delay_mix_r", 0.2f } }),
                  { { "reverb_mix", 0 }, { "delay_mix_l", 0 }, { "delay_mix_r", 0 }, { "filter_cutoff", 620 } });
    expectValues (staged ("Reese Bass", "Reese Bass", "R", { { "reverb_mix", 0.3f } }), { { "reverb_mix", 0.025f } });

    // The whole map is compared, so staging Init may neither change nor add any id.
    auto init = recordOf ("Init", "Init", "Init");
    init.setParameter ("gain", 0.1f);
    const auto before = init.parameters;
    applyCategoryGainStaging (init);
    EXPECT_TRUE (init.parameters == before);
}

TEST (FinishingPass, SendAndSlotCapsByClass)
{
    const auto finished = [] (const char* category, const char* type, const char* name,
                              std::initializer_list<Expected> before)
    {
        auto record = recordWith (category, type, name, before);
        finalizeFactoryPreset (record);
        return record;
    };

    // Finishing writes master gain 0.8 and caps lead reverb at 0.22 and pad reverb at 0.24, but
    // leaves bass reverb at 0.5.
    expectValues (finished ("Lead", "Lead", "L", { { "reverb_mix", 0.5f } }), { { "reverb_mix", 0.22f }, { "global_master_gain", 0.8f } });
    expectValues (finished ("Pad", "Pad", "P", { { "reverb_mix", 0.5f } }), { { "reverb_mix", 0.24f } });
    expectValues (finished ("Bass", "Bass", "B", { { "reverb_mix", 0.5f } }), { { "reverb_mix", 0.5f } });

    // Type 2 marks a reverb slot; its mix and first and fourth parameters are capped per class,
    // lower for keys than for atmospheres.
    const std::initializer_list<Expected> reverbSlot { { "fx2_type", 2 }, { "fx2_mix", 0.9f }, { "fx2_param_01", 0.9f }, { "fx2_param_04", 0.9f } };
    expectValues (finished ("Atmos / FX", "FX", "A", reverbSlot), { { "fx2_mix", 0.68f }, { "fx2_param_01", 0.32f }, { "fx2_param_04", 0.42f } });
    expectValues (finished ("Keys / Chords", "Keys", "K", reverbSlot), { { "fx2_mix", 0.62f }, { "fx2_param_01", 0.22f }, { "fx2_param_04", 0.36f } });

    // A pluck of bass class takes the pluck gains and keeps its sends.
    expectValues (finished ("Pluck", "Bass Pluck", "BP", { { "gain", 0.5f }, { "reverb_mix", 0.5f } }),
                  { { "gain", 0.96f }, { "reverb_mix", 0.5f } });

    // The Init preset only loses its phases.
    auto init = makeInitPreset (0);
    // Finishing Init resets its phase to 0 but keeps a master gain of 0.3 rather than writing 0.8.
    init.setParameter ("oscB_phase", 0.4f);
    init.setParameter ("global_master_gain", 0.3f);
    finalizeFactoryPreset (init);
    expectValues (init, { { "oscB_phase", 0 }, { "global_master_gain", 0.3f } });
}

TEST (FactoryBank, SortRanksAndInitCheck)
{
    std::vector<PresetRecord> list { recordOf ("Pad", "Pad", "P1"), recordOf ("Atmospheres", "X", "A"),
                                     recordOf ("Lead", "Lead", "L"), recordOf ("Pad", "Pad", "P2") };
    // Lead sorts before Pad, the two pads keep their order, and "Atmospheres" goes last with rank
    // 12.
    sortPresetsByCategory (list);
    ASSERT_EQ (list.size(), 4u);
    EXPECT_EQ (list[0].name, "L");
    EXPECT_EQ (list[1].name, "P1");
    EXPECT_EQ (list[2].name, "P2");
    EXPECT_EQ (list[3].name, "A");
    EXPECT_EQ (categoryRank ("Atmospheres"), 12);
    // The index is renumbered from the new position; "Atmospheres" stores category 0, not its rank
    // of 12, while Pad stores 3.
    expectValues (list[3], { { "preset_index", 3 }, { "preset_category", 0 } });
    expectValues (list[1], { { "preset_index", 1 }, { "preset_category", 3 } });

    // A user preset with "Init" in its name counts as the Init preset.
    std::vector<PresetRecord> user { recordOf ("User", "User", "My Init Sound") };
    // Any name containing "Init" counts, so nothing is added.
    ensureInitPresetFirst (user);
    EXPECT_EQ (user.size(), 1u);

    std::vector<PresetRecord> none { recordOf ("Lead", "Lead", "L") };
    // With no Init present, one is inserted at the front, giving two records.
    ensureInitPresetFirst (none);
    ASSERT_EQ (none.size(), 2u);
    EXPECT_EQ (none.front().name, "Init Basic Saw Qel");
}

// The finishing pass runs again on every refresh; a finished record must not move.
TEST (FactoryBank, RefreshingNeverChangesTheSound)
{
    // A copy of the bank goes through three refresh rounds and must still match the original in
    // every field.
    auto presets = bank().presets;
    for (int pass = 0; pass < 3; ++pass)
    {
        ensureInitPresetFirst (presets);
        finalizePresets (presets);
    }
    EXPECT_TRUE (sameBank (presets, bank().presets));

    // A renamed factory preset keeps every value through a refresh.
    auto renamed = presets;
    // Some staging rules match on names, so renaming must not let a refresh re-derive the sound
    // from the new name.
    auto& velvet = *std::find_if (renamed.begin(), renamed.end(), [] (const PresetRecord& r) { return r.name == "Velvet Air Lead"; });
    const auto values = velvet.parameters;
    velvet.name = "Velvet Air Lead Take 2";
    finalizePresets (renamed);
    for (const auto& r : renamed)
    {
        if (r.name == "Velvet Air Lead Take 2")
        {
            EXPECT_TRUE (r.parameters == values);
        }
    }

    // Removing Init brings back a record equal to the original.
    auto withoutInit = presets;
    // Dropping Init and running the check restores 51 records, and the new first record matches
    // the original Init field for field.
    withoutInit.erase (withoutInit.begin());
    ensureInitPresetFirst (withoutInit);
    ASSERT_EQ (withoutInit.size(), 51u);
    EXPECT_TRUE (sameBank ({ withoutInit.front() }, { bank().presets.front() }));
}
