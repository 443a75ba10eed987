/*
 * Tests the reverb's delay lines, its tuning table and its per-sample processing. The helpers
 * build settings that change only the character and the mix, a repeatable stereo test signal, and
 * a tank prepared at a given rate. Each test calls process one sample at a time with those
 * settings. It then checks the returned sample or the state fields the tank exposes, such as
 * active, lastCharacter, fade, inputLowpass and the filter memories. Every tank is prepared at its
 * rate before its first process call.
 */
#include "dsp/fx/ReverbTank.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace rsq::dsp
{
namespace
{
// These feed non-finite delays, widths, mixes and samples to check that each one is clamped or
// replaced.
constexpr float inf = std::numeric_limits<float>::infinity();
constexpr float nan = std::numeric_limits<float>::quiet_NaN();

// The settings keep all their defaults except the character, stored as the enum's int value, and
// the mix, which defaults to fully wet.
ReverbSettings character (ReverbCharacter c, float mix = 1.0f)
{
    ReverbSettings s;
    s.type = static_cast<int> (c);
    s.mix = mix;
    return s;
}

// Two samples with the same n are always identical, so two tanks fed the same n match bit for bit.
// The left channel never exceeds 0.7 in magnitude and the right never exceeds 0.4.
StereoSample noise (int n)
{
    const float x = static_cast<float> (n);
    return { 0.5f * std::sin (0.37f * x) + 0.2f * std::sin (2.1f * x), 0.4f * std::cos (0.23f * x) };
}

// Calls prepare at the given rate before the tank is handed to a test, which every process call
// here relies on.
std::unique_ptr<ReverbTank> preparedTank (double rate)
{
    auto tank = std::make_unique<ReverbTank>();
    tank->prepare (rate);
    return tank;
}

// The line access rules, checked on each of the three line lengths.
template <typename Line>
void checkLineAccess (float writeLimit)
{
    // Failure messages are tagged with the ring length, so a failure shows which of the three line
    // types broke.
    SCOPED_TRACE (Line::mask + 1);
    auto line = std::make_unique<Line>();
    for (int n = 0; n < 10; ++n)
        line->write (0.1f * static_cast<float> (n)); // newest 0.9, then 0.8, 0.7 ...

    // A delay of 1 reads the newest sample, which is 0.1 x 9.
    EXPECT_FLOAT_EQ (line->read (1.0f), 0.9f);
    // Delay 2 holds 0.8 and delay 3 holds 0.7, so a delay of 2.25 gives 0.8 + 0.25 x (0.7 - 0.8) =
    // 0.775.
    EXPECT_FLOAT_EQ (line->read (2.25f), 0.775f); // a quarter of the way from 0.8 to 0.7
    EXPECT_FLOAT_EQ (line->read (0.2f), 0.9f);    // below the shortest delay
    // Only ten samples were written, so delay 11 lands on a slot that still holds the zero of a
    // new line.
    EXPECT_EQ (line->read (11.0f), 0.0f);         // never written

    // A delay that is not finite reads at the shortest delay; huge ones at the longest, inside the ring.
    for (float bad : { nan, inf, -inf })
        EXPECT_EQ (line->read (bad), line->read (1.0f)) << bad;
    // 1e30 is clamped to maxDelay, and -1e30 to the shortest delay of 1.
    EXPECT_EQ (line->read (1e30f), line->read (Line::maxDelay));
    EXPECT_EQ (line->read (-1e30f), line->read (1.0f));

    // Each write is read back at delay 1. Finite values are clamped to plus or minus that line's
    // limit, for example 100 becomes 1.5 on the long line, and non-finite values are stored as 0.
    for (float x : { 100.0f, -100.0f, inf, nan })
    {
        line->write (x);
        const float expected = std::isfinite (x) ? std::copysign (writeLimit, x) : 0.0f;
        EXPECT_EQ (line->read (1.0f), expected) << x;
    }

    // Allpass on a fresh line: nothing comes back yet, so y = 0, w = x and the output is -g x.
    auto fresh = std::make_unique<Line>();
    // The allpass takes an input, a delay and a gain. Here 0.5 with gain 0.6 gives -0.6 x 0.5 =
    // -0.3, and w = 0.5 is written to the line.
    EXPECT_FLOAT_EQ (fresh->allpass (0.5f, 3.0f, 0.6f), -0.3f);
    // These two zero writes move the 0.5 written by the allpass back to delay 3, where the next
    // allpass reads it.
    fresh->write (0.0f);
    fresh->write (0.0f);
    // Three samples later y = 0.5: w = 0.2 + 0.6 * 0.5, output 0.5 - 0.6 * 0.5.
    EXPECT_FLOAT_EQ (fresh->allpass (0.2f, 3.0f, 0.6f), 0.2f);
    // The second allpass wrote w = 0.2 + 0.6 x 0.5 = 0.5, and that is now the newest sample.
    EXPECT_FLOAT_EQ (fresh->read (1.0f), 0.5f);
}

TEST (ReverbLineTest, ReadsInterpolateAndClampTheirDelayWritesClampTheirValue)
{
    // Each line type has its own write limit: 1.5 for the long line, 1.4 for the short and 1.2 for
    // the early.
    checkLineAccess<ReverbLongLine> (1.5f);
    checkLineAccess<ReverbShortLine> (1.4f);
    checkLineAccess<ReverbEarlyLine> (1.2f);
    // Each longest delay is three below a power of two: 131072, 65536 and 32768.
    EXPECT_EQ (ReverbLongLine::maxDelay, 131069.0f);
    EXPECT_EQ (ReverbShortLine::maxDelay, 65533.0f);
    EXPECT_EQ (ReverbEarlyLine::maxDelay, 32765.0f);
}

TEST (ReverbLineTest, AClearedLineReadsZeroEverywhereEvenAfterWrapping)
{
    auto line = std::make_unique<ReverbEarlyLine>();
    // Writing three full wraps plus 17 fills every slot and leaves the write position away from
    // the start of the ring.
    for (int n = 0; n < 3 * 32768 + 17; ++n)
        line->write (1.0f);
    line->clear();
    line->write (0.5f);
    // At delay 1.5 the read falls halfway between the new 0.5 and a cleared zero, which gives
    // 0.25. Any delay from 2 to the longest reads only cleared slots.
    EXPECT_EQ (line->read (1.0f), 0.5f);
    for (float d : { 1.5f, 2.0f, 100.0f, 32765.0f })
        EXPECT_EQ (line->read (d), d == 1.5f ? 0.25f : 0.0f) << d;
}

TEST (ReverbTankTest, DampingCoefficientFollowsTheOnePoleFormulaInsideItsClamps)
{
    const double rate = 48000.0;
    // This is the reference one-pole coefficient, 1 - exp(-2 pi f / rate), computed in double and
    // then narrowed to float.
    const auto coefficient = [rate] (double f) { return static_cast<float> (1.0 - std::exp (-2.0 * M_PI * f / rate)); };
    EXPECT_FLOAT_EQ (ReverbTank::dampingCoefficient (1000.0f, rate), coefficient (1000.0));
    // Frequencies below 5 Hz, and NaN, are treated as 5 Hz.
    EXPECT_FLOAT_EQ (ReverbTank::dampingCoefficient (1.0f, rate), coefficient (5.0));
    EXPECT_FLOAT_EQ (ReverbTank::dampingCoefficient (nan, rate), coefficient (5.0));
    // The upper clamp is 0.45 x rate, which is 21600 Hz at 48 kHz. It also catches infinity.
    EXPECT_FLOAT_EQ (ReverbTank::dampingCoefficient (40000.0f, rate), coefficient (0.45 * rate));
    EXPECT_FLOAT_EQ (ReverbTank::dampingCoefficient (inf, rate), coefficient (0.45 * rate));
    // At a rate of 1e9 the formula would give a value far below 0.0001. The coefficient is floored
    // there and must match exactly.
    EXPECT_EQ (ReverbTank::dampingCoefficient (5.0f, 1e9), 0.0001f);
}

TEST (ReverbTankTest, WidthAddsTheCharacterOffsetAroundTheMid)
{
    struct Case
    {
        ReverbCharacter character;
        float width;
        float sideGain; // clamp(width + offset, 0, 1) * 1.25 + 0.35
    };
    // clang-format off
    const Case cases[] = {
        { ReverbCharacter::room,  0.1f, 0.35f },
        { ReverbCharacter::room,  1.0f, 0.8f * 1.25f + 0.35f },
        { ReverbCharacter::hall,  0.5f, 0.58f * 1.25f + 0.35f },
        { ReverbCharacter::plate, 0.5f, 0.54f * 1.25f + 0.35f },
        { ReverbCharacter::cave,  0.9f, 1.25f + 0.35f },
        { ReverbCharacter::cave,  nan,  0.18f * 1.25f + 0.35f },
    };
    // clang-format on
    for (const auto& c : cases)
    {
        // The input has mid 0.4 and side 0.2. Each output is the mid plus or minus the side scaled
        // by that case's side gain.
        const auto y = ReverbTank::widen ({ 0.6f, 0.2f }, c.width, static_cast<int> (c.character));
        EXPECT_FLOAT_EQ (y.left, 0.4f + 0.2f * c.sideGain) << static_cast<int> (c.character) << " " << c.width;
        EXPECT_FLOAT_EQ (y.right, 0.4f - 0.2f * c.sideGain);
    }
}

TEST (ReverbTankTest, TuningFollowsTheCharacterTable)
{
    // Cave at 10 s: decay x 1.7 = 17 s is capped at T = 14 s before the loop gain is worked out.
    auto cave = character (ReverbCharacter::cave);
    cave.decay = 10.0f;
    cave.size = 0.5f;
    cave.feedback = 0.0f;
    cave.damp = 0.0f;
    const auto t = tuneReverb (cave, 48000.0);
    // At size 0.5 the size factor is 0.55 + 0.9 x 0.5 = 1.0, so k comes to the cave's 2.05.
    const double k = (0.55 + 0.9 * 0.5) * 2.05;
    EXPECT_NEAR (t.loopGain, std::pow (0.001, k * 0.62798 / 28.0), 1e-5);
    // The loop gain must never go above 0.97, whatever the decay.
    EXPECT_LE (t.loopGain, 0.97f);
    EXPECT_NEAR (t.tankDelays[3], k * 211.7 * 1.86 * 48.0, 0.05);
    // The early delays use their own size factor, 0.55 + 0.55 x 0.5 = 0.825, and do not use the
    // cave's 2.05.
    EXPECT_NEAR (t.earlyDelays[5], (0.55 + 0.55 * 0.5) * 89.3 * 48.0, 0.01);

    // A short loop with a long decay: the character's ceiling, lowered by damping, holds the gain.
    auto small = character (ReverbCharacter::room);
    small.decay = 10.0f;
    small.size = 0.0f;
    small.feedback = 0.0f;
    small.damp = 1.0f;
    // The room's ceiling of 0.76 is lowered by 0.04 at full damping. A 10 s decay cannot push the
    // gain past it.
    EXPECT_FLOAT_EQ (tuneReverb (small, 48000.0).loopGain, 0.76f - 0.04f);

    // High cut below low cut + 400 Hz: the upper frequency is low cut + 400 Hz.
    auto room = character (ReverbCharacter::room);
    room.lowCut = 900.0f;
    room.highCut = 1000.0f;
    // The low cut of 900 Hz plus 400 Hz gives 1300 Hz, which replaces the 1000 Hz high cut.
    const float high = 1300.0f;
    // Brightness is ln(1300/1000) / ln(20), about 0.088. It scales both the high-cut frequency and
    // the soft limit.
    const float brightness = std::log (high / 1000.0f) / std::log (20.0f);
    const auto r = tuneReverb (room, 48000.0);
    EXPECT_FLOAT_EQ (r.highCutCoefficient, ReverbTank::dampingCoefficient (high * 1.06f * (0.22f + 0.78f * brightness), 48000.0));
    EXPECT_FLOAT_EQ (r.softLimitGain, (0.7f + 0.36f * brightness) * 1.05f);
    EXPECT_FLOAT_EQ (r.lowCutCoefficient, ReverbTank::dampingCoefficient (900.0f, 48000.0));

    // Modulation picks the oscillator interval.
    for (auto [m, interval] : { std::pair { 0.0f, 16 }, { 0.105f, 16 }, { 0.2f, 8 }, { 0.5f, 1 } })
    {
        // Modulation 0 and 0.105 both keep the oscillator interval at 16. 0.2 gives 8, and 0.5
        // updates it on every sample.
        room.modulate = m;
        EXPECT_EQ (tuneReverb (room, 48000.0).oscillatorInterval, interval) << m;
    }
}

TEST (ReverbTankTest, MixZeroReturnsTheInputExactlyAndClearsTheTankOnce)
{
    // Checks that any mix at or below the off threshold returns the dry input unchanged and resets
    // the tank's state.
    auto tank = preparedTank (48000.0);
    auto on = character (ReverbCharacter::cave, 0.5f);
    on.decay = 10.0f;
    on.size = 1.0f;
    // Longer than the longest line, so that every line holds tail samples all the way round.
    for (int n = 0; n < 140000; ++n)
        tank->process (noise (n), on);
    EXPECT_TRUE (tank->active);

    // A tiny mix, a negative mix and NaN all count as off, just like 0.
    for (float mix : { 0.0f, 0.00001f, -1.0f, nan })
    {
        const auto x = noise (7);
        const auto y = tank->process (x, character (ReverbCharacter::cave, mix));
        EXPECT_EQ (y.left, x.left) << mix;
        EXPECT_EQ (y.right, x.right) << mix;
        EXPECT_FALSE (tank->active);
        EXPECT_EQ (tank->lastCharacter, -1);
        // The reset puts the tank back to its starting state: no remembered character, phaseB at
        // 0.25 and the damping memory at 0.
        EXPECT_EQ (tank->phaseB, 0.25f);
        EXPECT_EQ (tank->dampingA, 0.0f);
        // Turning the tank back on between cases means each mix value is tested coming from an
        // active tank.
        tank->process (x, on);
    }

    // Back on, it sounds exactly like a tank whose lines were never written.
    tank->process (noise (0), character (ReverbCharacter::cave, 0.0f));
    auto fresh = preparedTank (48000.0);
    for (int n = 0; n < 20000; ++n)
    {
        const auto y = tank->process (noise (n), on);
        const auto r = fresh->process (noise (n), on);
        // ASSERT stops at the first sample that differs. The == comparison demands identical
        // floats, not near ones.
        ASSERT_TRUE (y.left == r.left && y.right == r.right) << n;
    }
}

TEST (ReverbTankTest, PreDelayReadsTheNewestSampleAtZeroAndAQuarterSecondBackAtMost)
{
    for (double rate : { 44100.0, 96000.0 })
        for (float predelay : { 0.0f, 0.25f, 1.0f })
        {
            // Each pass gets a new tank, so no tail from an earlier rate or pre-delay leaks into
            // the timing.
            auto tank = preparedTank (rate);
            auto settings = character (ReverbCharacter::room);
            settings.predelay = predelay;
            // The input low-pass follows the pre-delay output: it stays 0 until the impulse arrives.
            const int delay = static_cast<int> (std::min (predelay, 0.25f) * static_cast<float> (rate));
            const int arrival = std::max (delay - 1, 0); // delay 1 is the sample just written
            int firstHeard = -1;
            // The loop ends at the first sample where the low-pass moves, and never runs past two
            // samples after the expected arrival.
            for (int n = 0; n <= arrival + 2 && firstHeard < 0; ++n)
            {
                tank->process (n == 0 ? StereoSample { 1.0f, 1.0f } : StereoSample {}, settings);
                if (tank->inputLowpass != 0.0f)
                    firstHeard = n;
            }
            EXPECT_EQ (firstHeard, arrival) << rate << " " << predelay;
        }
}

// Sums the squares over the half-open range [from, to), in double so that millions of small terms
// keep their precision.
double energy (const std::vector<float>& y, size_t from, size_t to)
{
    double sum = 0.0;
    for (size_t n = from; n < to; ++n)
        sum += double (y[n]) * y[n];
    return sum;
}

TEST (ReverbTankTest, EveryCharactersImpulseTailDecays)
{
    // One second is 16000 samples, so the 24 s run takes 384000 process calls per character.
    const double rate = 16000.0;
    const auto second = static_cast<size_t> (rate);
    for (int c = 0; c < reverbCharacterCount; ++c)
    {
        auto tank = preparedTank (rate);
        auto settings = character (static_cast<ReverbCharacter> (c));
        settings.decay = 10.0f;
        settings.feedback = 0.68f;
        settings.damp = 0.0f;
        settings.size = 1.0f;
        std::vector<float> wet;
        for (size_t n = 0; n < 24 * second; ++n)
        {
            const auto y = tank->process (n == 0 ? StereoSample { 1.0f, 1.0f } : StereoSample {}, settings);
            ASSERT_TRUE (std::isfinite (y.left) && std::isfinite (y.right));
            // Left and right are summed into one wet signal, so the energy measures both channels
            // together.
            wet.push_back (y.left + y.right);
        }
        // The first two seconds must carry energy. Seconds 6 to 8 must hold under half of it, and
        // seconds 22 to 24 under 1% of it and less than the middle window.
        const double early = energy (wet, 0, 2 * second);
        const double middle = energy (wet, 6 * second, 8 * second);
        const double late = energy (wet, 22 * second, 24 * second);
        EXPECT_GT (early, 1e-3) << c;
        EXPECT_LT (middle, 0.5 * early) << c;
        EXPECT_LT (late, 0.01 * early) << c;
        EXPECT_LT (late, middle) << c;
    }
}

TEST (ReverbTankTest, HallToPlateGlidesFromTheLastHallOutputOver400Samples)
{
    auto tank = preparedTank (48000.0);
    const auto hall = character (ReverbCharacter::hall);
    const auto plate = character (ReverbCharacter::plate);
    // Input 0 after the impulse, mix 1: the output is the wet signal itself.
    StereoSample last {};
    // 24000 samples is half a second at 48 kHz, long enough for the tail to still be audible and
    // the opening fade to be over.
    for (int n = 0; n < 24000; ++n)
        last = tank->process (n == 0 ? StereoSample { 1.0f, -0.5f } : StereoSample {}, hall);
    ASSERT_GT (std::abs (last.left), 1e-4f);
    ASSERT_LE (tank->fade, 0.0001f); // the fade is over

    // The first plate sample must equal the last hall sample exactly, so switching character
    // causes no jump.
    const auto first = tank->process ({}, plate);
    EXPECT_EQ (first.left, last.left);
    EXPECT_EQ (first.right, last.right);
    // This starts at 1 to count the plate sample already processed. The count then grows for each
    // sample where fade is still above 0.0001.
    int fading = 1;
    float largestStep = 0.0f;
    StereoSample previous = first;
    for (int n = 0; n < 2000; ++n)
    {
        if (tank->fade > 0.0001f)
            ++fading;
        const auto y = tank->process ({}, plate);
        largestStep = std::max (largestStep, std::abs (y.left - previous.left));
        previous = y;
    }
    EXPECT_EQ (fading, 400);
    // No step between two output samples may reach 0.05 during the glide.
    EXPECT_LT (largestStep, 0.05f);
}

TEST (ReverbTankTest, ExtremeSettingsAndInputStayFiniteAndBounded)
{
    // Size 1 in Cave at 192 kHz asks for tank and cave delays beyond the long lines.
    for (double rate : { 8000.0, 192000.0 })
        for (int c = 0; c < reverbCharacterCount; ++c)
        {
            // Each character at each rate gets a new tank, with every setting pushed to its
            // maximum.
            auto tank = preparedTank (rate);
            auto settings = character (static_cast<ReverbCharacter> (c));
            settings.size = 1.0f;
            settings.decay = 10.0f;
            settings.feedback = 1.0f;
            settings.modulate = 1.0f;
            settings.diffusion = 1.0f;
            settings.width = 1.0f;
            for (int n = 0; n < 20000; ++n)
            {
                // The left channel switches every 500 samples between a burst of 1e6 and -3.
                const float burst = (n / 500) % 2 == 0 ? 1e6f : -3.0f;
                // The right channel is infinite on every third sample and otherwise the inverse of
                // the left.
                const auto y = tank->process ({ burst, n % 3 == 0 ? inf : -burst }, settings);
                // Whatever the input, each output sample must stay within plus or minus 8.
                ASSERT_TRUE (std::abs (y.left) <= 8.0f && std::abs (y.right) <= 8.0f) << rate << " " << c << " " << n;
            }
            // The four filter memories are summed, so a single non-finite value among them makes
            // the sum non-finite and the check fails.
            EXPECT_TRUE (std::isfinite (tank->dampingA + tank->highCutLeft + tank->lowCutRight + tank->caveToneLeft));
        }
}
} // namespace
} // namespace rsq::dsp
