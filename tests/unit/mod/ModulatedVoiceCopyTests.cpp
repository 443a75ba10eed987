/*
 * Checks that SynthVoice's own rendering paths give the same bits as the plain way of rendering a
 * modulated sample. The plain way copies the whole snapshot, applies the modulation offsets and
 * voice modifiers, then renders. The own paths are tick for single samples and renderBlock for
 * blocks. busyModulatedPatch switches on many sources, targets and modifiers at once. startedVoice
 * starts a note with fixed pitch, velocity and seed at 48 kHz, so two voices behave alike. play
 * renders 6000 samples with a note-off at sample 4000. One test fills the snapshot regions that
 * tick never copies with NaN, which proves tick never reads them. Another feeds renderBlock blocks
 * of changing sizes across a patch change.
 */
#include "dsp/mod/ModulationMatrix.h"
#include "dsp/mod/VoiceModulationSources.h"
#include "dsp/voice/SynthVoice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

using namespace rsq::dsp;

namespace
{
// Every kind of modulation at once: LFO, envelope, sequence and controller sources; oscillator,
// filter, insert, amplifier, LFO, envelope and effect targets; and the voice modifiers.
ParameterSnapshot busyModulatedPatch()
{
    ParameterSnapshot s;
    for (auto& osc : s.oscillators)
        osc.level = 0.5f;
    s.oscillators[1].waveIndex = 6;
    s.oscillators[1].unisonVoices = 8;
    s.oscillators[1].unisonDetune = 0.4f;
    s.oscillators[2].filterDestination = 1;
    s.filters[0].type = 3;
    s.filters[0].cutoff = 2000.0f;
    s.filters[1].type = 18;
    s.insert.enabled = true;
    s.insert.type = 2;
    s.insert.mix = 0.5f;
    for (auto& lfo : s.lfos)
    {
        lfo.enabled = true;
        lfo.level = 1.0f;
        lfo.sync = false;
        lfo.rate = 3.0f;
    }
    for (auto& env : s.envelopes)
    {
        env.attack = 0.02f;
        env.decay = 0.05f;
        env.sustain = 0.6f;
        env.release = 0.03f;
        env.attackSlope = 0.3f;
    }
    s.pan = -0.2f;
    s.gain = 0.7f;
    s.mixOrder = 1;
    s.distortion.mix = 0.4f;
    s.distortion.drive = 0.5f;
    s.stepSequences[0].enabled = true;
    s.stepSequences[0].stepValues = { -1.0f, 0.5f, 1.0f, -0.25f };
    s.stepSequences[0].steps = 4;
    s.stepSequencesActive = true;

    // Twelve routes, each pairing the source and target at the same position. The numbers are
    // indices into the matrix's source and target lists.
    const int sources[12] = { 14, 15, 10, 18, 7, 9, 1, 16, 22, 8, 17, 11 };
    const int targets[12] = { 2, 39, 5, 18, 46, 50, 60, 52, 56, 62, 65, 66 };
    for (size_t r = 0; r < 12; ++r)
        s.modSlots[r] = { true, 0.3f, sources[r], targets[r], r % 3 == 0 ? 0.5f : 0.0f, r % 2 == 0 };
    s.modulationActive = true;
    // Modulation is worked out on every sample, so offsets change on each tick.
    s.perSampleModulation = true;

    s.mixmodVoice = 0.3f;
    s.volmodAttack = 0.2f;
    s.filtermodCutoff = -0.3f;
    s.voiceModifiersActive = true;
    return s;
}

// One modulated sample the plain way: the matrix applied to a whole copy of the snapshot.
StereoSample wholeCopySample (SynthVoice& voice, const ParameterSnapshot& snapshot, const MidiControllerState& controllers)
{
    // An inactive voice gives silence without touching its state.
    if (! voice.active)
        return {};
    ParameterSnapshot modulated = snapshot;
    // The offsets are stored on the voice before rendering, as the voice's own path does, so
    // renderSample sees this sample's values.
    voice.modulationOffsets = evaluateModulationMatrix (snapshot, buildModulationSources (voice, snapshot, controllers));
    if (! voice.modulationOffsets.isZero())
        modulated.applyModulationOffsets (voice.modulationOffsets);
    // Voice modifiers are applied after any modulation offsets, on the modulated copy.
    modulated.applyVoiceModifiers();
    return voice.renderSample (modulated, controllers);
}

std::unique_ptr<SynthVoice> startedVoice (const ParameterSnapshot& s)
{
    auto voice = std::make_unique<SynthVoice>();
    voice->prepare (48000.0);
    // The fixed seed matters: two voices started the same way must draw the same random values.
    voice->startNote (57, 0.8f, s, 0x1234567u, false, 57);
    return voice;
}

template <typename Render>
std::vector<StereoSample> play (SynthVoice& voice, Render&& render)
{
    std::vector<StereoSample> out;
    // 6000 samples with a note-off at 4000 cover attack, decay, sustain and the whole 0.03 s
    // release of each envelope.
    for (int i = 0; i < 6000; ++i)
    {
        if (i == 4000)
            voice.noteOff();
        out.push_back (render());
    }
    return out;
}

bool identical (const std::vector<StereoSample>& a, const std::vector<StereoSample>& b)
{
    // A byte compare counts -0 against +0, and any NaN, as differences.
    return a.size() == b.size() && std::memcmp (a.data(), b.data(), a.size() * sizeof (StereoSample)) == 0;
}
} // namespace

TEST (ModulatedVoiceCopy, PartialCopyRendersExactlyLikeAWholeCopy)
{
    const auto s = busyModulatedPatch();
    const MidiControllerState controllers;
    auto partial = startedVoice (s);
    auto whole = startedVoice (s);

    const auto viaTick = play (*partial, [&] { return partial->tick (s, controllers); });
    const auto viaWholeCopy = play (*whole, [&] { return wholeCopySample (*whole, s, controllers); });

    float peak = 0.0f;
    for (const auto& x : viaTick)
        peak = std::max (peak, std::abs (x.left));
    // The guard ensures the voice actually sounds, so the comparison is not two runs of silence.
    ASSERT_GT (peak, 0.01f);
    EXPECT_TRUE (identical (viaTick, viaWholeCopy));
}

TEST (ModulatedVoiceCopy, SkippedRecordsAreNeverRead)
{
    const auto s = busyModulatedPatch();
    const MidiControllerState controllers;
    auto clean = startedVoice (s);
    auto poisoned = startedVoice (s);

    // Fill what the per-sample copy skips with NaN: a read of any of it would show in the output.
    auto* bytes = reinterpret_cast<unsigned char*> (&poisoned->modulatedSnapshot);
    // Only whole floats that fit inside [begin, end) are overwritten, so nothing outside the range
    // is touched.
    const auto poison = [&] (size_t begin, size_t end) {
        for (size_t at = begin; at + sizeof (float) <= end; at += sizeof (float))
        {
            const float nan = std::numeric_limits<float>::quiet_NaN();
            std::memcpy (bytes + at, &nan, sizeof (float));
        }
    };
    poison (offsetof (ParameterSnapshot, fxSlots), offsetof (ParameterSnapshot, envelopes));
    poison (offsetof (ParameterSnapshot, stepSequences), offsetof (ParameterSnapshot, macros));

    const auto a = play (*clean, [&] { return clean->tick (s, controllers); });
    const auto b = play (*poisoned, [&] { return poisoned->tick (s, controllers); });
    EXPECT_TRUE (identical (a, b));
}

TEST (ModulatedVoiceCopy, BlocksRenderExactlyLikeAWholeCopyPerSample)
{
    // The block path works its routes out once per block and refreshes only what changes: it must
    // still render like a whole copy per sample, across a patch change between blocks, with the
    // modifiers alone, and with a lone sequence route whose offsets are all zero while its gate is off.
    struct Case
    {
        const char* name;
        int keepRoute; // -1 keeps all twelve
        bool modifiers;
    };
    // clang-format off
    const Case cases[] = {
        { "all routes and modifiers", -1, true  },
        { "modifiers only",           12, true  },
        { "lone sequence route",       3, false },
    };
    // clang-format on
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto first = busyModulatedPatch();
        if (c.keepRoute >= 0)
        {
            for (size_t r = 0; r < first.modSlots.size(); ++r)
                first.modSlots[r].enabled = static_cast<int> (r) == c.keepRoute;
            first.modulationActive = c.keepRoute < 12;
        }
        if (! c.modifiers)
        {
            first.mixmodVoice = first.volmodAttack = first.filtermodCutoff = 0.0f;
            first.voiceModifiersActive = false;
        }
        auto second = first;
        second.modSlots[0].amount = -0.6f;
        second.filters[0].cutoff = 900.0f;
        second.mixmodVoice = c.modifiers ? -0.4f : 0.0f;

        const MidiControllerState controllers;
        auto blocks = startedVoice (first);
        auto whole = startedVoice (first);
        std::vector<StereoSample> viaBlocks (6000), viaWholeCopy;
        for (int done = 0; done < 6000;)
        {
            // Checking the phase sends noteOff only once. With these block sizes it lands at the
            // block that starts at 4058.
            if (done >= 4000 && blocks->phase != VoicePhase::released)
            {
                blocks->noteOff();
                whole->noteOff();
            }
            // The patch changes only at a block start. With 37-sample blocks the first block on
            // the second patch starts at 2516.
            const auto& s = done < 2500 ? first : second;
            // Blocks are 37 samples until 3000, then 512. The first 512-sample block starts at
            // 3034, and the last block is cut to what remains of the 6000.
            const int n = std::min (done < 3000 ? 37 : 512, 6000 - done);
            blocks->renderBlock (viaBlocks.data() + done, n, s, controllers);
            for (int k = 0; k < n; ++k)
                viaWholeCopy.push_back (wholeCopySample (*whole, s, controllers));
            done += n;
        }
        EXPECT_TRUE (identical (viaBlocks, viaWholeCopy));
    }
}
