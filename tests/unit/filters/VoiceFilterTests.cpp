/*
 * Unit tests for the per-voice filter check its observable contract: the values construction and
 * prepare leave, pass-through when it is off, the cutoff law, how often targets refresh for each
 * quality and rate, snapping versus gliding on the first sample, exact zeros on quiet input, and
 * which state blocks are cleared when a kernel starts. Helpers build settings and dirty every
 * state block with one value, so a test can show that a reset or kernel start zeroes what it must
 * and leaves the rest. The tests drive processSample or noteOn directly and then read the public
 * fields.
 */
#include "dsp/filters/FilterStateBlocks.h"
#include "dsp/filters/VoiceFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace rsq::dsp
{
namespace
{
// Sets only type, cutoff, resonance and drive; every other field keeps FilterSettings' default, so
// tests that need keyfollow, envAmount or quality set them afterwards.
FilterSettings filterSettings (int type, float cutoffHz = 1000.0f, float resonance = 0.2f, float drive = 0.0f)
{
    FilterSettings s;
    s.type = type;
    s.cutoff = cutoffHz;
    s.resonance = resonance;
    s.drive = drive;
    return s;
}

// Dirties every state block and shared value of both channels.
void fillAllState (VoiceFilter& f, float v)
{
    // One value in every field means a block that a later call clears reads back as zero, while
    // untouched blocks still read v.
    for (auto& channel : f.svf)
        for (auto& stage : channel)
            stage = { v, v, v, v, v };
    f.trebleTiltState = { v, v };
    f.lowpassColourState = { v, v };
    f.exciterPhase = { v, v };
    f.exciterLevel = { v, v };
    for (std::size_t ch = 0; ch < 2; ++ch)
    {
        f.ladderState[ch] = { { v, v, v, v }, v };
        f.diodeLadderState[ch] = { { v, v, v, v }, v };
        f.warmState[ch] = { v, v, v };
        f.proTptState[ch] = { v, v, v };
        f.sallenState[ch] = { v, v, v };
        f.otaState[ch] = { v, v, v };
        f.diodeState[ch] = { v, v, v, v, v };
        f.highpassState[ch] = { { v, v, v }, { v, v, v }, { v, v, v, v, v }, v };
        f.ms20State[ch] = { { v, v, v }, { v, v, v }, v, v, v };
        f.peakState[ch] = { v, v, v, v, v };
    }
}

// Sums absolute values, so any leftover state of either sign makes the result positive; exactly
// zero means every SVF field on both channels is zero.
float svfMagnitude (const VoiceFilter& f)
{
    float sum = 0.0f;
    for (const auto& channel : f.svf)
        for (const auto& s : channel)
            sum += std::abs (s.ic1) + std::abs (s.ic2) + std::abs (s.lowpass) + std::abs (s.bandpass) + std::abs (s.highpass);
    return sum;
}

TEST (VoiceFilter, ConstructionAndResetValues)
{
    // State is dirtied before prepare, so the loop below shows that prepare resets all these
    // fields and not only the rate.
    VoiceFilter dirty;
    fillAllState (dirty, 0.5f);
    dirty.cutoff = 300.0f;
    dirty.activeKernel = 22;
    dirty.cutoffPrimed = true;
    dirty.prepare (48000.0);

    const VoiceFilter constructed;
    for (const VoiceFilter* f : { &constructed, static_cast<const VoiceFilter*> (&dirty) })
    {
        // The targets equal the current values, so no glide is pending after construction or
        // prepare.
        EXPECT_EQ (f->cutoff, 16000.0f);
        EXPECT_EQ (f->targetCutoff, 16000.0f);
        EXPECT_EQ (f->resonance, 0.1f);
        EXPECT_EQ (f->targetResonance, 0.1f);
        EXPECT_EQ (f->drive, 0.05f);
        EXPECT_EQ (f->targetDrive, 0.05f);
        EXPECT_EQ (f->updateCountdown, 0);
        EXPECT_FALSE (f->cutoffPrimed || f->resonancePrimed || f->drivePrimed);
        EXPECT_EQ (f->activeKernel, 0);
        EXPECT_EQ (f->exciterPhase[0], 0.0f);
        // The second channel's exciter starts at phase 0.37 rather than 0, so the two channels'
        // exciters start apart.
        EXPECT_EQ (f->exciterPhase[1], 0.37f);
        EXPECT_EQ (svfMagnitude (*f), 0.0f);
        EXPECT_EQ (f->ms20State[1].coreA.s2, 0.0f);
        EXPECT_EQ (f->highpassState[0].split, 0.0f);
        EXPECT_EQ (f->trebleTiltState[1], 0.0f);
    }
    EXPECT_EQ (VoiceFilter {}.sampleRate, 44100.0);
    EXPECT_EQ (dirty.sampleRate, 48000.0);

    // prepare with 1000 Hz leaves the rate at 44100 Hz instead of taking the low rate.
    VoiceFilter lowRate;
    lowRate.prepare (1000.0);
    EXPECT_EQ (lowRate.sampleRate, 44100.0);
}

TEST (VoiceFilter, DisabledOrNonePassesInputUntouched)
{
    // Two routes to pass-through: disabled with a real model, and enabled with the none model.
    for (bool enabled : { false, true })
    {
        VoiceFilter f;
        fillAllState (f, 0.25f);
        f.cutoff = 1234.0f;
        f.updateCountdown = 3;
        auto s = filterSettings (enabled ? FilterModelCode::none : FilterModelCode::warmTptLp12Lite);
        s.enabled = enabled;
        // A NaN on the right must come back as NaN, which shows the off path does no arithmetic or
        // sanitising on the sample.
        const StereoSample in { 0.3f, -std::nanf ("") };
        const auto out = f.processSample (in, s, 1.0f, 1.0f, 90);
        EXPECT_EQ (out.left, 0.3f);
        EXPECT_TRUE (std::isnan (out.right));
        // Smoothed cutoff, countdown, filter state and the shared treble state must all be left as
        // they were.
        EXPECT_EQ (f.cutoff, 1234.0f);
        EXPECT_EQ (f.updateCountdown, 3);
        EXPECT_EQ (f.svf[1][1].ic2, 0.25f);
        EXPECT_EQ (f.trebleTiltState[0], 0.25f);
    }
}

TEST (VoiceFilter, CutoffLaw)
{
    // The exponent in octaves adds keyfollow * (note - 60) / 30, envAmount * envelope * 5 and
    // modulation * 1.5, then the result is clamped to 20..20000 Hz; for example 1000 * 2^5 = 32000
    // is clamped to 20000 and 100 * 2^-5 = 3.125 to 20.
    struct Case
    {
        float cutoff, keyfollow, envAmount, envelope, modulation;
        int note;
        float expected;
    };
    // clang-format off
    const Case cases[] {
        { 1000.0f, 1.0f,  0.0f,  0.0f, 0.0f, 90, 2000.0f },                  // one octave per 30 semitones
        { 1000.0f, 1.0f,  0.0f,  0.0f, 0.0f, 72, 1319.5079f },               // 2^0.4
        { 1000.0f, 0.5f,  0.0f,  0.0f, 0.0f, 30,  707.10678f },
        { 1000.0f, 0.0f,  0.5f,  0.4f, 0.0f, 60, 2000.0f },                  // 0.5 0.4 5 = 1 octave
        { 1000.0f, 0.0f,  0.0f,  0.0f, 1.0f, 60, 2828.4271f },               // 1.5 octaves
        { 1000.0f, 0.5f,  0.5f, -0.2f, 0.3f, 48,  840.89642f },              // -0.2 - 0.5 + 0.45
        { 1000.0f, 0.0f,  1.0f,  1.0f, 0.0f, 60, 20000.0f },                 // clamped at the top
        {  100.0f, 0.0f, -1.0f,  1.0f, 0.0f, 60,    20.0f },                 // clamped at the bottom
        {    5.0f, 0.0f,  0.0f,  0.0f, 0.0f, 60,    20.0f },
    };
    // clang-format on
    for (const auto& c : cases)
    {
        FilterSettings s = filterSettings (0, c.cutoff);
        s.keyfollow = c.keyfollow;
        s.envAmount = c.envAmount;
        // The tolerance is relative, 2e-5 of the expected value, so the 20000 Hz case allows 0.4
        // Hz.
        EXPECT_NEAR (targetCutoff (s, c.envelope, c.modulation, c.note), c.expected, c.expected * 2e-5f)
            << "cutoff " << c.cutoff << " note " << c.note;
    }
}

// NaN cutoff, resonance, drive, envAmount, envelope and modulation for 40 samples, then 8000 good
// samples: the smoothed values must reach the good ones and the output must be finite and nonzero,
// so no NaN stays latched in state.
TEST (VoiceFilter, NonFiniteSettingsNeverLatch)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    auto bad = filterSettings (FilterModelCode::mgLadder24Lite, nan, nan, nan);
    bad.envAmount = nan;
    VoiceFilter f;
    f.noteOn (bad);
    for (int i = 0; i < 40; ++i)
        f.processSample ({ 0.3f, 0.3f }, bad, nan, nan, 60);
    const auto good = filterSettings (FilterModelCode::mgLadder24Lite, 1000.0f, 0.5f, 0.2f);
    StereoSample out;
    for (int i = 0; i < 8000; ++i)
        out = f.processSample ({ 0.3f, -0.3f }, good, 0.0f, 0.0f, 60);
    EXPECT_NEAR (f.cutoff, 1000.0f, 1.0f);
    EXPECT_NEAR (f.resonance, 0.5f, 1e-3f);
    EXPECT_NEAR (f.drive, 0.2f, 1e-3f);
    EXPECT_TRUE (std::isfinite (out.left) && std::isfinite (out.right));
    EXPECT_NE (out.left, 0.0f);
}

// Interval in samples: 16 at quality 0 or below, 8 at 1, 4 at 2 or above, doubled from 88200 Hz
// up; 88199 Hz still takes the base interval.
TEST (VoiceFilter, TargetIntervalByQualityAndRate)
{
    const struct
    {
        int quality;
        double rate;
        int expected;
    } cases[] {
        { -1, 44100.0, 16 }, { 0, 48000.0, 16 }, { 1, 44100.0, 8 }, { 2, 44100.0, 4 }, { 3, 44100.0, 4 },
        { 0, 88200.0, 32 },  { 1, 88200.0, 16 }, { 2, 96000.0, 8 }, { 2, 88199.0, 4 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (filterTargetInterval (c.quality, c.rate), c.expected) << c.quality << " " << c.rate;
}

// Counts the samples until a changed cutoff setting reaches the target.
int samplesUntilTargetMoves (int type, int quality, double rate)
{
    VoiceFilter f;
    f.prepare (rate);
    auto s = filterSettings (type, 1000.0f);
    s.quality = quality;
    // The first sample fixes the targets at 1000 Hz; the count then shows how long the countdown
    // holds the old target after the change to 2000 Hz.
    f.processSample ({ 0.1f, 0.1f }, s, 0.0f, 0.0f, 60);
    s.cutoff = 2000.0f;
    for (int n = 1; n < 100; ++n)
    {
        f.processSample ({ 0.1f, 0.1f }, s, 0.0f, 0.0f, 60);
        if (f.targetCutoff == 2000.0f)
            return n;
    }
    // -1 means the target did not move within 99 samples.
    return -1;
}

TEST (VoiceFilter, TargetsMoveOncePerInterval)
{
    // At 96000 Hz, quality 2 waits 8 samples, the same as quality 1 at 44100 Hz, in line with
    // filterTargetInterval.
    EXPECT_EQ (samplesUntilTargetMoves (FilterModelCode::proTptLp12, 2, 96000.0), 8);
    EXPECT_EQ (samplesUntilTargetMoves (FilterModelCode::proTptLp12, 1, 44100.0), 8);
    EXPECT_EQ (samplesUntilTargetMoves (FilterModelCode::proTptLp12, 2, 44100.0), 4);
    // Lite models always take the slowest rate.
    EXPECT_EQ (samplesUntilTargetMoves (FilterModelCode::proTptLp12Lite, 2, 44100.0), 16);
}

TEST (VoiceFilter, FirstSampleAfterResetTakesTargetAfterNoteOnGlides)
{
    auto s = filterSettings (FilterModelCode::proTptLp12Lite, 1000.0f, 0.6f, 0.3f);
    s.keyfollow = 1.0f;
    const float target = 1319.5079f;

    // A filter that never had noteOn takes the target on its first sample with no smoothing: the
    // cutoff is 1000 * 2^0.4 for note 72 with full keyfollow, and resonance and drive equal the
    // settings.
    VoiceFilter fresh;
    fresh.processSample ({ 0.1f, 0.1f }, s, 0.0f, 0.0f, 72);
    EXPECT_NEAR (fresh.cutoff, target, 0.01f);
    EXPECT_EQ (fresh.cutoff, fresh.targetCutoff);
    EXPECT_EQ (fresh.resonance, 0.6f);
    EXPECT_EQ (fresh.drive, 0.3f);

    VoiceFilter started;
    s.resonance = 0.6f;
    started.noteOn (s);
    // After noteOn the cutoff starts from the setting's 1000 Hz, not from the keyfollowed target.
    EXPECT_EQ (started.cutoff, 1000.0f);
    s.resonance = 0.8f; // the first target update takes this; smoothing starts from 0.6
    started.processSample ({ 0.1f, 0.1f }, s, 0.0f, 0.0f, 72);
    // One step moves log cutoff by (1 - a) of the way to the target, where a is the one-pole
    // coefficient for 10.5 ms at 44100 Hz.
    const double a = std::exp (-1.0 / (44100.0 * 0.0105));
    const double expected = std::exp (std::log (1000.0) + (1.0 - a) * (std::log (target) - std::log (1000.0)));
    EXPECT_NEAR (started.cutoff, expected, 1e-3);
    // Resonance glides linearly with an 8.5 ms time constant, so one step gives 0.6 + ar * (0.8 -
    // 0.6).
    const double ar = 1.0 - std::exp (-1.0 / (44100.0 * 0.0085));
    EXPECT_NEAR (started.resonance, 0.6 + ar * 0.2, 1e-6);
}

TEST (VoiceFilter, SilentInputOnQuietFilterReturnsExactZeros)
{
    VoiceFilter f;
    const auto s = filterSettings (FilterModelCode::mgLadder24Lite, 800.0f, 0.9f);
    // Inputs below 1e-7 in magnitude on a filter with no stored signal come back as exact zeros,
    // yet the kernel is still selected.
    const auto out = f.processSample ({ 4.0e-8f, -5.0e-8f }, s, 0.0f, 0.0f, 60);
    EXPECT_EQ (out.left, 0.0f);
    EXPECT_EQ (out.right, 0.0f);
    EXPECT_EQ (f.activeKernel, 22);

    // Resonance exactly at the self-oscillation threshold does not count as self-oscillating.
    VoiceFilter ladder;
    const auto atThreshold = ladder.processSample ({}, filterSettings (FilterModelCode::mgLadder24, 800.0f, 0.875f), 0.0f, 0.0f, 60);
    EXPECT_EQ (atThreshold.left, 0.0f);
    EXPECT_EQ (atThreshold.right, 0.0f);
    EXPECT_EQ (ladder.activeKernel, 22);
}

// Above the threshold a self-oscillating model keeps running on silent input: its exciter starts the
// loop and the two channels sing slightly apart. Its Lite code has no such path.
TEST (VoiceFilter, SelfOscillatingModelRingsOnSilence)
{
    // 22050 samples is half a second at the default 44100 Hz; only the second half is measured,
    // after the oscillation has had time to build.
    VoiceFilter ladder;
    const auto s = filterSettings (FilterModelCode::mgLadder24, 600.0f, 0.9f);
    ladder.noteOn (s);
    float peak = 0.0f, difference = 0.0f;
    for (int i = 0; i < 22050; ++i)
    {
        const auto out = ladder.processSample ({}, s, 0.0f, 0.0f, 60);
        ASSERT_TRUE (std::isfinite (out.left) && std::isfinite (out.right));
        if (i > 11025)
        {
            peak = std::max (peak, std::abs (out.left));
            difference = std::max (difference, std::abs (out.left - out.right));
        }
    }
    EXPECT_GT (peak, 0.01f);
    EXPECT_GT (difference, 1.0e-4f);

    // The Lite code of the same ladder, at the same resonance, must stay at exact zeros.
    VoiceFilter lite;
    const auto liteSettingsAt = filterSettings (FilterModelCode::mgLadder24Lite, 600.0f, 0.9f);
    lite.noteOn (liteSettingsAt);
    for (int i = 0; i < 100; ++i)
    {
        const auto out = lite.processSample ({}, liteSettingsAt, 0.0f, 0.0f, 60);
        ASSERT_EQ (out.left, 0.0f);
        ASSERT_EQ (out.right, 0.0f);
    }
}

// A resonant filter keeps ringing through silent input until its own state has died away.
TEST (VoiceFilter, SilenceDoesNotCutARingingTail)
{
    VoiceFilter f;
    // Resonance 1.0 and one loud sample leave state that should ring on after the input goes
    // silent.
    const auto s = filterSettings (FilterModelCode::proTptLp12Lite, 2000.0f, 1.0f, 0.0f);
    f.processSample ({ 0.8f, -0.8f }, s, 0.0f, 0.0f, 60);

    const auto first = f.processSample ({}, s, 0.0f, 0.0f, 60);
    EXPECT_GT (std::abs (first.left), 1.0e-3f);
    EXPECT_GT (std::abs (first.right), 1.0e-3f);

    float tailPeak = 0.0f;
    for (int i = 0; i < 200; ++i)
        tailPeak = std::max (tailPeak, std::abs (f.processSample ({}, s, 0.0f, 0.0f, 60).left));
    EXPECT_GT (tailPeak, 1.0e-3f);

    // Once the tail has decayed the shortcut takes over: exact zeros and cleared state.
    StereoSample out;
    // One second of silence at 44100 Hz is long enough for the tail to fall below the shortcut's
    // threshold.
    for (int i = 0; i < 44100; ++i)
        out = f.processSample ({}, s, 0.0f, 0.0f, 60);
    EXPECT_EQ (out.left, 0.0f);
    EXPECT_EQ (out.right, 0.0f);
    EXPECT_EQ (svfMagnitude (f), 0.0f);
}

// A model that starts (note-on or kernel change) must behave exactly as on a fresh filter, whatever
// the blocks held before, including blocks its family does not own.
TEST (VoiceFilter, StartingAModelBehavesAsFromSilence)
{
    // Models from several families, with Lite variants among them.
    const int models[] { FilterModelCode::bandSvf12, FilterModelCode::bandSvf24, FilterModelCode::warmHp6,
                         FilterModelCode::otaHp12, FilterModelCode::diodeSvf24, FilterModelCode::diodeSvf24Lite,
                         FilterModelCode::sallenLp12Lite, FilterModelCode::warmTptLp12, FilterModelCode::mgLadder24 };
    for (int model : models)
    {
        SCOPED_TRACE (model);
        const auto s = filterSettings (model, 1500.0f, 0.7f, 0.2f);
        const StereoSample input { 0.4f, -0.3f };

        VoiceFilter fresh;
        fresh.noteOn (s);
        // reused is dirtied before noteOn, switched after it, with a kernel number other than the
        // one s selects, so its next sample sees a kernel change.
        VoiceFilter reused;
        fillAllState (reused, 0.6f);
        reused.noteOn (s);
        VoiceFilter switched;
        switched.noteOn (s);
        fillAllState (switched, -0.45f);
        switched.activeKernel = 99;

        for (int i = 0; i < 32; ++i)
        {
            const auto a = fresh.processSample (input, s, 0.0f, 0.0f, 60);
            const auto b = reused.processSample (input, s, 0.0f, 0.0f, 60);
            const auto c = switched.processSample (input, s, 0.0f, 0.0f, 60);
            // Exact equality over 32 samples: any stale value in a block the model reads would
            // show up.
            ASSERT_EQ (a.left, b.left) << "sample " << i;
            ASSERT_EQ (a.right, b.right) << "sample " << i;
            ASSERT_EQ (a.left, c.left) << "sample " << i;
            ASSERT_EQ (a.right, c.right) << "sample " << i;
        }
    }
}

TEST (VoiceFilter, SelectKernelClearsTheFamilysBlocks)
{
    using namespace StateBlock;
    // all lists each block mask; expected is indexed by family, so its entries must follow
    // FilterFamily order and there must be FilterFamily::count of them.
    const StateBlockMask all[] { svf, proTpt, warm, ladder, diodeLadder, ota, diode, highpass, sallen, ms20, peak };
    const StateBlockMask expected[] {
        svf,                  // smooth notch
        proTpt,               // Pro TPT
        warm,                 // warm
        ladder | diodeLadder, // MG ladder
        ota,                  // OTA
        diode | highpass,     // diode
        sallen,               // Sallen-Key
        ms20,                 // MS20
        peak,                 // band and peak
        svf,                  // multi-output
    };
    for (int32_t family = 0; family < FilterFamily::count; ++family)
    {
        VoiceFilter f;
        fillAllState (f, 0.5f);
        f.selectKernel (family);
        for (StateBlockMask block : all)
        {
            // A block counts as cleared only if every value in it is now zero; blocks outside the
            // family's mask must still hold 0.5.
            const bool cleared = stateBlockMagnitude (f, block) == 0.0f;
            EXPECT_EQ (cleared, (expected[family] & block) != 0) << "family " << family << " block " << block;
        }
        EXPECT_EQ (f.trebleTiltState[0], 0.5f); // selectKernel leaves the shared values alone
    }
}

TEST (VoiceFilter, KernelChangeRule)
{
    // 4 -> 43 changes kernel 1 -> 37: the warm state and the shared values start over.
    VoiceFilter f;
    f.noteOn (filterSettings (FilterModelCode::warmSvf6));
    EXPECT_EQ (f.activeKernel, 1);
    fillAllState (f, 0.5f);
    // State is dirtied after noteOn, so only the kernel change on this sample can have zeroed the
    // exciter values.
    f.processSample ({ 0.2f, 0.2f }, filterSettings (FilterModelCode::warmTptLp12), 0.0f, 0.0f, 60);
    EXPECT_EQ (f.activeKernel, 37);
    EXPECT_EQ (f.exciterPhase[0], 0.0f);
    EXPECT_EQ (f.exciterPhase[1], 0.37f);
    EXPECT_EQ (f.exciterLevel[0], 0.0f);
    EXPECT_EQ (f.ladderState[0].stage[0], 0.5f); // blocks of other kernels are left alone

    // 7 -> 48 keeps the kernel code (same descriptor) but moves to the Lite path, which starts from
    // silence too.
    VoiceFilter d;
    // Both diode codes give kernel 5, so the move to Lite is not seen through activeKernel;
    // matching a fresh filter's first Lite sample shows the dirtied state was cleared anyway.
    d.noteOn (filterSettings (FilterModelCode::diodeSvf24));
    fillAllState (d, 0.5f);
    const auto liteSettings = filterSettings (FilterModelCode::diodeSvf24Lite);
    const auto out = d.processSample ({ 0.2f, 0.2f }, liteSettings, 0.0f, 0.0f, 60);
    EXPECT_EQ (d.activeKernel, 5);
    VoiceFilter fresh;
    fresh.noteOn (filterSettings (FilterModelCode::diodeSvf24));
    const auto expected = fresh.processSample ({ 0.2f, 0.2f }, liteSettings, 0.0f, 0.0f, 60);
    EXPECT_EQ (out.left, expected.left);
    EXPECT_EQ (out.right, expected.right);
}
} // namespace
} // namespace rsq::dsp
