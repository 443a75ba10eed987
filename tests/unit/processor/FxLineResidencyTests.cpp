// An instance holds none of its effect lines' memory until a slot's type needs it, and then the
// lines of that type, and only those, are made resident off the audio thread, whichever way the
// type was chosen.

#include "dsp/fx/FxSlotLines.h"
#include "platform/PageMemory.h"
#include "processor/RuvonaSovelQelAudioProcessor.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

namespace
{
using namespace std::chrono_literals;
using rsq::dsp::FxLineRecord;
using rsq::dsp::FxType;

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 64;

size_t pageSize()
{
    return static_cast<size_t> (sysconf (_SC_PAGESIZE));
}

// The lines of each record; the page holding a line's write index and span may be resident.
int lineCount (FxLineRecord record)
{
    switch (record)
    {
        case FxLineRecord::delay: return 2;
        case FxLineRecord::reverb: return 35;
        case FxLineRecord::chorus: return 2;
        case FxLineRecord::none: break;
    }
    return 0;
}

std::span<std::byte> lineMemory (RuvonaSovelQelAudioProcessor& processor, size_t slot, FxLineRecord record)
{
    return rsq::dsp::lineMemoryOf (processor.engine.fxSlots[slot], record);
}

bool isResident (RuvonaSovelQelAudioProcessor& processor, size_t slot, FxLineRecord record)
{
    const auto memory = lineMemory (processor, slot, record);
    return rsq::platform::residentBytes (memory.data(), memory.size()) + 2 * pageSize() >= memory.size();
}

bool isAbsent (RuvonaSovelQelAudioProcessor& processor, size_t slot, FxLineRecord record)
{
    const auto memory = lineMemory (processor, slot, record);
    return rsq::platform::residentBytes (memory.data(), memory.size())
           <= static_cast<size_t> (lineCount (record) + 1) * pageSize();
}

juce::RangedAudioParameter& typeParameter (RuvonaSovelQelAudioProcessor& processor, size_t slot)
{
    return *processor.parameters.getParameter ("fx" + juce::String (slot + 1) + "_type");
}

float normalisedType (RuvonaSovelQelAudioProcessor& processor, size_t slot, FxType type)
{
    return typeParameter (processor, slot).convertTo0to1 (static_cast<float> (type));
}

// Every record of every slot absent, but for the one expected resident.
void expectOnlyResident (RuvonaSovelQelAudioProcessor& processor, std::optional<std::pair<size_t, FxLineRecord>> expected,
                         const char* caseName)
{
    for (size_t slot = 0; slot < rsq::dsp::SynthEngine::fxSlotCount; ++slot)
        for (const auto record : { FxLineRecord::delay, FxLineRecord::reverb, FxLineRecord::chorus })
        {
            const bool wanted = expected.has_value() && expected->first == slot && expected->second == record;
            EXPECT_TRUE (wanted ? isResident (processor, slot, record) : isAbsent (processor, slot, record))
                << caseName << ": slot " << slot + 1 << ", record " << static_cast<int> (record)
                << (wanted ? " not resident" : " resident");
        }
}

struct Case
{
    const char* name;
    size_t slot;
    FxType type;
    bool activateFirst; // else the change comes before activation, which must populate at once
    std::function<void (RuvonaSovelQelAudioProcessor&, size_t, FxType)> choose;
};

void fromTheMessageThread (RuvonaSovelQelAudioProcessor& processor, size_t slot, FxType type)
{
    typeParameter (processor, slot).setValueNotifyingHost (normalisedType (processor, slot, type));
}

// What a plug-in wrapper does with a host's automation on its audio thread.
void fromAnAudioThread (RuvonaSovelQelAudioProcessor& processor, size_t slot, FxType type)
{
    std::thread audio ([&]
    {
        auto& parameter = typeParameter (processor, slot);
        const auto value = normalisedType (processor, slot, type);
        parameter.setValue (value);
        parameter.sendValueChangedMessageToListeners (value);
    });
    audio.join();
}

void byStateRestore (RuvonaSovelQelAudioProcessor& processor, size_t slot, FxType type)
{
    RuvonaSovelQelAudioProcessor other;
    fromTheMessageThread (other, slot, type);
    juce::MemoryBlock state;
    other.getStateInformation (state);
    processor.setStateInformation (state.getData(), (int) state.getSize());
}

// Some hosts restore a state on a thread of their own.
void byStateRestoreElsewhere (RuvonaSovelQelAudioProcessor& processor, size_t slot, FxType type)
{
    RuvonaSovelQelAudioProcessor other;
    fromTheMessageThread (other, slot, type);
    juce::MemoryBlock state;
    other.getStateInformation (state);
    std::thread host ([&] { processor.setStateInformation (state.getData(), (int) state.getSize()); });
    host.join();
}
} // namespace

TEST (FxLineResidency, ATypeBringsInItsOwnLinesAndNothingElse)
{
    const Case cases[] {
        { "editor", 0, FxType::reverb, true, fromTheMessageThread },
        { "host automation", 1, FxType::dualDelay, true, fromAnAudioThread },
        { "state restore", 2, FxType::chorus, true, byStateRestore },
        { "chosen before activation", 3, FxType::hyperDimension, false, fromTheMessageThread },
        { "state restore on another thread", 4, FxType::reverb, true, byStateRestoreElsewhere },
        { "no lines", 5, FxType::equalizer, true, fromTheMessageThread },
    };
    for (const auto& c : cases)
    {
        auto processor = std::make_unique<RuvonaSovelQelAudioProcessor>();
        if (c.activateFirst)
        {
            processor->prepareToPlay (sampleRate, blockSize);
            expectOnlyResident (*processor, std::nullopt, "Init patch");
            const auto& rack = *processor->engine.fxSlots.slots;
            EXPECT_LT (rsq::platform::residentBytes (&rack, sizeof (rack)), sizeof (rack) / 100) << c.name;
        }

        c.choose (*processor, c.slot, c.type);
        if (! c.activateFirst)
            processor->prepareToPlay (sampleRate, blockSize);

        const auto record = rsq::dsp::lineRecordOf (static_cast<int> (c.type));
        if (record == FxLineRecord::none)
        {
            rsq::test::pumpMessages (200ms);
            expectOnlyResident (*processor, std::nullopt, c.name);
            continue;
        }
        // The parameter state flushes a change made off the message thread within half a second.
        if (c.activateFirst)
            rsq::test::pumpMessagesUntil ([&] { return isResident (*processor, c.slot, record); }, 3s);
        expectOnlyResident (*processor, std::make_pair (c.slot, record), c.name);
    }
}
