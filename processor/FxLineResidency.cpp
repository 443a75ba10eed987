#include "processor/FxLineResidency.h"

#include "dsp/fx/FxSlotLines.h"
#include "platform/PageMemory.h"

#include <algorithm>

namespace rsq::dsp
{
namespace
{
const juce::Identifier idProperty { "id" };
} // namespace

FxLineResidency::FxLineResidency (juce::AudioProcessorValueTreeState& parameterState, SynthEngine::FxRack& slots)
    : state (parameterState), rack (slots)
{
    for (size_t n = 0; n < typeIds.size(); ++n)
    {
        typeIds[n] = "fx" + juce::String (n + 1) + "_type";
        types[n] = state.getRawParameterValue (typeIds[n]);
        state.addParameterListener (typeIds[n], this);
    }
    state.state.addListener (this);
}

FxLineResidency::~FxLineResidency()
{
    state.state.removeListener (this);
    for (const auto& id : typeIds)
        state.removeParameterListener (id, this);
    cancelPendingUpdate();
}

void FxLineResidency::populateChosenTypes() noexcept
{
    for (size_t n = 0; n < types.size(); ++n)
    {
        if (types[n] == nullptr)
            continue;
        const auto record = lineRecordOf (juce::roundToInt (types[n]->load (std::memory_order_relaxed)));
        if (record == FxLineRecord::none)
            continue;
        const auto bit = static_cast<std::uint8_t> (1u << static_cast<unsigned> (record));
        if ((populated[n].fetch_or (bit) & bit) != 0)
            continue;
        const auto memory = lineMemoryOf (rack[n], record);
        platform::populatePages (memory.data(), memory.size());
    }
}

// Called on the thread that made the change, the audio thread among them: only the message thread
// acts here, and only by asking for a call of its own, outside the parameter's listener lock.
void FxLineResidency::parameterChanged (const juce::String&, float)
{
    if (juce::MessageManager::existsAndIsCurrentThread())
        triggerAsyncUpdate();
}

// Every change reaches the tree on the message thread, wherever it was made.
void FxLineResidency::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier&)
{
    const auto id = tree.getProperty (idProperty).toString();
    if (std::find (typeIds.begin(), typeIds.end(), id) != typeIds.end())
        triggerAsyncUpdate();
}

// A restored state replaces the tree whole, on whatever thread the host restores it.
void FxLineResidency::valueTreeRedirected (juce::ValueTree&)
{
    triggerAsyncUpdate();
}

void FxLineResidency::handleAsyncUpdate()
{
    populateChosenTypes();
}
} // namespace rsq::dsp
