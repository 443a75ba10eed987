#pragma once

// What a store lists, against what its files hold: each file read on its own, not through a store
// nor through what the process shares of earlier reads.

#include "presets/ExpansionBankStore.h"
#include "presets/UserPresetStore.h"

#include <juce_core/juce_core.h>

#include <type_traits>

namespace rsq::test::refusals
{
// Empty when the store lists every file of its folder as that file reads; otherwise the first
// difference, in words.
juce::String differenceFromFiles (const rsq::presets::UserPresetStore& store);
juce::String differenceFromFiles (const rsq::presets::ExpansionBankStore& store);

// Reads the store's folder again: a refresh of the user store, a rescan of the bank store.
template <typename Store>
void refreshStore (Store& store)
{
    if constexpr (std::is_same_v<Store, rsq::presets::UserPresetStore>)
        store.refresh();
    else
        store.rescan();
}

// The store refreshed, then a store made afterwards in the same process, each against the files:
// empty when both list what the files hold.
template <typename Store>
juce::String differenceAfterRefreshAndAnew (Store& store)
{
    refreshStore (store);
    if (const auto difference = differenceFromFiles (store); difference.isNotEmpty())
        return "the refreshed store " + difference;
    const Store later (store.folder);
    if (const auto difference = differenceFromFiles (later); difference.isNotEmpty())
        return "a store made afterwards " + difference;
    return {};
}
} // namespace rsq::test::refusals
