#pragma once

#include "dsp/filters/FilterLanes.h"

#include <algorithm>
#include <cstddef>

// Batches of one lane kernel family whose lanes keep their channel's state across the samples of a
// block: a channel is loaded into a lane once, stepped there sample after sample, and its state goes
// back to its filter only when it leaves the lane (its batch key moved, its voice fell silent, ended
// or left the lanes for a sample) or the block ends. While a channel is in a lane its filter's own
// blocks for that family are stale: whoever is about to read them evicts it first.
//
// A family provides:
//   Batch                        with width, output[] and the kernel's inputs and states lane by lane
//   Key                          what every lane of one batch shares (kernel, sub-steps), with ==
//   setKey (Batch&, Key)
//   load (Batch&, lane, const VoiceFilter&, channel), store (const Batch&, lane, VoiceFilter&, channel)
//   copyLane (Batch&, to, from)  a whole lane, so that an unused lane steps on sane numbers
//   step (Batch&, lanes, FilterLaneSet)  lanes: 4 or 8 (the lanes to step from the first)
namespace rsq::dsp
{
// Where a channel's lane is while its state lives in a batch.
struct LaneHome
{
    int batch = -1; // -1: the state is in the channel's filter
    int lane = 0;
};

template <typename Family>
class ResidentLanes
{
public:
    using Batch = typename Family::Batch;
    using Key = typename Family::Key;
    static constexpr int width = Batch::width;
    static_assert (width == 8, "lane masks hold eight lanes");

    // Every channel of maxFilterLaneVoices voices in full batches, plus room for a few partly filled
    // batches of other keys; a channel that finds no lane runs on its own for that sample.
    static constexpr int batchCount = 2 * maxFilterLaneVoices / width + 4;

    // The batch holding this channel for this key, with its state loaded into home.lane; a channel
    // already at home under another key is evicted first. nullptr when every batch is taken.
    Batch* place (LaneHome& home, Key key, VoiceFilter& filter, int channel, bool& moved) noexcept
    {
        moved = false;
        if (home.batch >= 0)
        {
            Entry& e = entries[home.batch];
            if (e.key == key)
                return &e.batch;
            evict (home);
        }
        Entry* chosen = nullptr;
        int index = -1;
        for (int i = 0; i < inUse && chosen == nullptr; ++i)
            if (entries[i].occupied != 0 && entries[i].occupied != allLanes && entries[i].key == key)
                chosen = &entries[index = i];
        for (int i = 0; i < batchCount && chosen == nullptr; ++i)
            if (entries[i].occupied == 0)
            {
                chosen = &entries[index = i];
                chosen->key = key;
                Family::setKey (chosen->batch, key);
                inUse = std::max (inUse, i + 1);
            }
        if (chosen == nullptr)
            return nullptr;

        const int lane = __builtin_ctz (~chosen->occupied & allLanes);
        Family::load (chosen->batch, lane, filter, channel);
        chosen->owner[lane] = { &filter, channel, nullptr, &home };
        chosen->occupied |= 1u << lane;
        chosen->sane |= 1u << lane;
        home = { index, lane };
        moved = true;
        return &chosen->batch;
    }

    // The channel takes part in this sample's step; its output goes to output.
    void feed (const LaneHome& home, float* output) noexcept
    {
        Entry& e = entries[home.batch];
        e.fed |= 1u << home.lane;
        e.owner[home.lane].output = output;
    }

    // The channel's state back to its filter, and its lane free.
    void evict (LaneHome& home) noexcept
    {
        if (home.batch < 0)
            return;
        Entry& e = entries[home.batch];
        const unsigned bit = 1u << home.lane;
        const Owner& o = e.owner[home.lane];
        Family::store (e.batch, home.lane, *o.filter, o.channel);
        e.occupied &= ~bit;
        e.fed &= ~bit;
        home.batch = -1;
    }

    // One sample of every batch with a fed lane. A lane that holds a channel but was not fed (its
    // voice ended or left the lanes) hands its state back first, since the step would move it.
    // Returns how many channels it stepped.
    int step (FilterLaneSet set) noexcept
    {
        int channels = 0;
        for (int i = 0; i < inUse; ++i)
        {
            Entry& e = entries[i];
            for (unsigned idle = e.occupied & ~e.fed; idle != 0; idle &= idle - 1)
                evict (*e.owner[__builtin_ctz (idle)].home);
            if (e.fed == 0)
                continue;

            // Four lanes or fewer take one SSE step even where AVX2 is available.
            const int lanes = (e.fed & 0xf0u) != 0 ? width : 4;
            const unsigned stepped = lanes == width ? allLanes : 0x0fu;
            const int first = __builtin_ctz (e.fed);
            for (unsigned fresh = stepped & ~e.sane; fresh != 0; fresh &= fresh - 1)
                Family::copyLane (e.batch, __builtin_ctz (fresh), first);
            e.sane |= stepped;

            Family::step (e.batch, lanes, set);
            for (unsigned fed = e.fed; fed != 0; fed &= fed - 1)
            {
                const int lane = __builtin_ctz (fed);
                *e.owner[lane].output = e.batch.output[lane];
                ++channels;
            }
            e.fed = 0;
        }
        return channels;
    }

    // Every resident channel's state back to its filter.
    void finish() noexcept
    {
        for (int i = 0; i < inUse; ++i)
            for (unsigned held = entries[i].occupied; held != 0; held &= held - 1)
                evict (*entries[i].owner[__builtin_ctz (held)].home);
        inUse = 0;
    }

private:
    static constexpr unsigned allLanes = (1u << width) - 1u;

    struct Owner
    {
        VoiceFilter* filter;
        int channel;
        float* output;
        LaneHome* home;
    };

    struct Entry
    {
        Batch batch; // left unset: a lane is filled before it is first stepped
        Key key {};
        unsigned occupied = 0; // lanes holding a channel's state
        unsigned fed = 0;      // lanes with an input for this sample
        unsigned sane = 0;     // lanes holding a channel's numbers (now or before), safe to step
        Owner owner[static_cast<std::size_t> (width)];
    };

    Entry entries[static_cast<std::size_t> (batchCount)];
    int inUse = 0; // entries at and past this index hold nothing
};
} // namespace rsq::dsp
