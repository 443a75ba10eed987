#pragma once

#include "dsp/engine/StereoSample.h"
#include "processor/ParameterSnapshot.h"

namespace rsq::dsp
{
// What a voice's block path carries from its control and oscillator passes through the filter
// passes to the amplitude pass. It lives in the voice so that the engine can run the passes of all
// its voices in phases: every voice's control and oscillators, then the voices' first filters side
// by side, then each voice's remaining passes.
struct BlockPathScratch
{
    static constexpr int capacity = 512;

    // Frames that are always written before they are read: a union keeps StereoSample's member
    // initialisers from zeroing the whole array whenever a scratch is made.
    struct Frames
    {
        union
        {
            StereoSample samples[capacity];
        };
        Frames() noexcept {}
        Frames (const Frames&) noexcept {}
        Frames& operator= (const Frames&) noexcept { return *this; }
        operator StereoSample*() noexcept { return samples; }
        operator const StereoSample*() const noexcept { return samples; }
    };

    int count = 0;       // samples the voice renders in this block (it may end early)
    int blockCount = 0;  // samples of the block
    int endSample = -1;  // the rendered sample on which the voice ended, or -1
    int visited = 0;     // samples of the block the control pass went through
    int holdAtStart = 0; // the chord-onset hold left at the block's start
    StereoSample heldOutput; // the output the half-rate hold repeats
    bool fed[3] {};      // which oscillator buses carry signal
    bool filter1Done = false;
    bool modulated = false;    // the block renders from per-sample settings (modulated below)
    bool filter1Laned = false; // a modulated block's filter 1 went through the lanes
    bool filter2Done = false;  // filtered2 holds the block's filter 2 path

    float envelopeA[capacity];
    float envelopeB[capacity];
    float filter2Modulation[capacity];
    float declick[capacity];
    int quality1[capacity];
    int quality2[capacity];
    bool holdOn[capacity];
    int positions[capacity]; // where each rendered sample goes in the block
    Frames buses[3];
    Frames filtered1;
    Frames filtered2;

    // What a modulated block's later passes read per sample: the settings its routes and
    // modifiers moved on that sample, and which of the sample's paths carry signal.
    enum Path : unsigned char
    {
        fed1 = 1, // the oscillator buses
        fed2 = 2,
        fedDirect = 4,
        run1 = 8, // filter 1's path runs
        run2 = 16,
        skip2 = 32, // filter 2 hands its input on
    };
    struct SampleGains
    {
        float gain, panLeft, panRight;
    };
    struct Modulated
    {
        FilterSettings filter1[capacity]; // after the quality cap
        InsertSettings insert[capacity];
        SampleGains gains[capacity];
        unsigned char paths[capacity];
        float polyphony = 1.0f;
    };
    Modulated modulatedFrames;
};
} // namespace rsq::dsp
