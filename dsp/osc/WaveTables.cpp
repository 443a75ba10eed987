#include "dsp/osc/WaveTables.h"

#include "dsp/osc/RationalTanh.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace rsq::dsp
{
namespace
{
constexpr double twoPi = 2.0 * std::numbers::pi;

// The sums below are evaluated at the grid points x = i / 2048 only, so every partial's sine and
// cosine is an entry of one 2048-point cycle (index k i mod 2048), and a fixed phase shift d of a
// partial is a rotation by (cos 2 pi k d, sin 2 pi k d). That turns the few million sines of a
// direct evaluation into table reads and multiply-adds. Summing partials in rising order and
// recording the running sums where a level's harmonic count is reached gives all eight levels
// from one pass over the 768 partials, in the same summation order as a level-by-level sum.
struct PartialRotation
{
    std::vector<double> cosShift, sinShift; // index k = 1..768

    PartialRotation (int count, double shiftInCycles)
        : cosShift (static_cast<std::size_t> (count) + 1), sinShift (static_cast<std::size_t> (count) + 1)
    {
        for (int k = 1; k <= count; ++k)
        {
            cosShift[static_cast<std::size_t> (k)] = std::cos (twoPi * k * shiftInCycles);
            sinShift[static_cast<std::size_t> (k)] = std::sin (twoPi * k * shiftInCycles);
        }
    }
};

double rationalTanhPrecise (double v)
{
    v = std::clamp (v, -2.4, 2.4);
    return v * (27.0 + v * v) / (27.0 + 9.0 * v * v);
}

// Running partial sums at one grid point, recorded per level.
struct LevelSums
{
    double sawA = 0, sawB = 0, sawC = 0; // sum sin(2 pi k y) / k at x, x + 0.0075, x - 0.011
    double oddSines = 0;                  // sum over odd k of sin(2 pi k x) / k
    double pulseMain = 0;                 // pulse(x, 0.36) without its 2 / pi factor per partial
    double pulseShifted = 0;              // pulse(frac(x + 0.018), 0.5), likewise
};
} // namespace

RampTable buildRampTable()
{
    RampTable table {};
    for (int i = 0; i < waveTableSize; ++i)
        table[static_cast<std::size_t> (i)] = 2.0f * static_cast<float> (i) / static_cast<float> (waveTableSize) - 1.0f;
    return table;
}

AuxWaveTables buildAuxWaveTables()
{
    AuxWaveTables tables {};
    const auto at = [&tables] (AuxWave wave, int i) -> float& {
        return tables[static_cast<std::size_t> (static_cast<int> (wave) * waveTableSize + i)];
    };
    for (int i = 0; i < waveTableSize; ++i)
    {
        const double x = static_cast<double> (i) / waveTableSize;
        at (AuxWave::sine, i) = static_cast<float> (std::sin (twoPi * x));
        at (AuxWave::saw, i) = static_cast<float> (2.0 * x - 1.0);
        at (AuxWave::square, i) = x < 0.5 ? 1.0f : -1.0f;
        at (AuxWave::triangle, i) = static_cast<float> (1.0 - 4.0 * std::abs (x - 0.5));
    }
    return tables;
}

GuardedCycles buildGuardedCycles()
{
    GuardedCycles cycles;
    const auto copy = [] (GuardedCycles::Cycle& cycle, const float* source) {
        std::copy (source, source + waveTableSize, cycle.begin());
        cycle[waveTableSize] = source[0];
    };
    copy (cycles.ramp, rampTable().data());
    copy (cycles.sine, auxWaveTable().data() + static_cast<int> (AuxWave::sine) * waveTableSize);
    copy (cycles.saw, auxWaveTable().data() + static_cast<int> (AuxWave::saw) * waveTableSize);
    copy (cycles.triangle, auxWaveTable().data() + static_cast<int> (AuxWave::triangle) * waveTableSize);
    return cycles;
}

std::unique_ptr<const BandLimitedTables> buildBandLimitedTables()
{
    constexpr int maxHarmonic = bandLimitedHarmonics[0];
    constexpr double pi = std::numbers::pi;

    std::vector<double> sinGrid (waveTableSize), cosGrid (waveTableSize);
    for (int j = 0; j < waveTableSize; ++j)
    {
        sinGrid[static_cast<std::size_t> (j)] = std::sin (twoPi * j / waveTableSize);
        cosGrid[static_cast<std::size_t> (j)] = std::cos (twoPi * j / waveTableSize);
    }

    const PartialRotation sawB (maxHarmonic, 0.0075);
    const PartialRotation sawC (maxHarmonic, -0.011);
    // pulse(y, w) = sum (2 sin(pi k w) / (pi k)) cos(2 pi k (y - w / 2))
    const PartialRotation pulseMain (maxHarmonic, -0.36 / 2.0);
    const PartialRotation pulseShifted (maxHarmonic, 0.018 - 0.5 / 2.0);
    std::vector<double> pulseMainWeight (maxHarmonic + 1), pulseShiftedWeight (maxHarmonic + 1);
    for (int k = 1; k <= maxHarmonic; ++k)
    {
        pulseMainWeight[static_cast<std::size_t> (k)] = 2.0 * std::sin (pi * k * 0.36) / (pi * k);
        pulseShiftedWeight[static_cast<std::size_t> (k)] = 2.0 * std::sin (pi * k * 0.5) / (pi * k);
    }

    // sums[level][i]
    std::vector<LevelSums> sums (static_cast<std::size_t> (bandLimitedLevelCount * waveTableSize));
    for (int i = 0; i < waveTableSize; ++i)
    {
        LevelSums running;
        int nextLevel = bandLimitedLevelCount - 1; // levels are reached from the fewest harmonics up
        for (int k = 1; k <= maxHarmonic; ++k)
        {
            const auto kk = static_cast<std::size_t> (k);
            const auto grid = static_cast<std::size_t> ((k * i) & waveTableMask);
            const double s = sinGrid[grid];
            const double c = cosGrid[grid];
            const double inverseK = 1.0 / k;
            running.sawA += s * inverseK;
            // sin(a + d) = sin a cos d + cos a sin d;  cos(a + d) = cos a cos d - sin a sin d
            running.sawB += (s * sawB.cosShift[kk] + c * sawB.sinShift[kk]) * inverseK;
            running.sawC += (s * sawC.cosShift[kk] + c * sawC.sinShift[kk]) * inverseK;
            if ((k & 1) != 0)
                running.oddSines += s * inverseK;
            running.pulseMain += pulseMainWeight[kk] * (c * pulseMain.cosShift[kk] - s * pulseMain.sinShift[kk]);
            running.pulseShifted +=
                pulseShiftedWeight[kk] * (c * pulseShifted.cosShift[kk] - s * pulseShifted.sinShift[kk]);

            if (nextLevel >= 0 && k == bandLimitedHarmonics[static_cast<std::size_t> (nextLevel)])
            {
                sums[static_cast<std::size_t> (nextLevel * waveTableSize + i)] = running;
                --nextLevel;
            }
        }
    }

    auto tables = std::make_unique<BandLimitedTables>();
    std::vector<double> level (waveTableSize + 1);
    for (int L = 0; L < bandLimitedLevelCount; ++L)
    {
        const int harmonics = bandLimitedHarmonics[static_cast<std::size_t> (L)];
        for (int set = 0; set < bandLimitedSetCount; ++set)
        {
            for (int i = 0; i < waveTableSize; ++i)
            {
                const double x = static_cast<double> (i) / waveTableSize;
                const LevelSums& sum = sums[static_cast<std::size_t> (L * waveTableSize + i)];
                // saw(y) = -(2 / pi) sum sin(2 pi k y) / k, a rising saw from -1 to +1
                const double a = -2.0 / pi * sum.sawA;
                const double b = -2.0 / pi * sum.sawB;
                const double c = -2.0 / pi * sum.sawC;
                // A faint seventh partial, only where the level reaches the 13th harmonic.
                const double h = harmonics >= 13 ? 0.025 * std::sin (twoPi * (7.0 * x + 0.047)) : 0.0;

                double value = 0.0;
                switch (static_cast<BandLimitedSet> (set))
                {
                    case BandLimitedSet::saw:
                        value = rationalTanhPrecise (0.92 * a + 0.1 * b + h);
                        break;
                    case BandLimitedSet::square:
                        value = rationalTanhPrecise (0.08 * std::sin (twoPi * x) + 0.94 * (4.0 / pi) * sum.oddSines);
                        break;
                    case BandLimitedSet::pulse:
                        value = rationalTanhPrecise (0.12 * sum.pulseShifted + 1.06 * sum.pulseMain);
                        break;
                    case BandLimitedSet::stack:
                        value = rationalTanhPrecise (0.86 * a + 0.18 * b + 0.14 * c + 1.35 * h);
                        break;
                }
                level[static_cast<std::size_t> (i)] = value;
            }
            level[waveTableSize] = level[0];

            double peak = 0.0;
            for (int i = 0; i < waveTableSize; ++i)
                peak = std::max (peak, std::abs (level[static_cast<std::size_t> (i)]));
            const double scale = peak > 0.000001 ? 1.0 / peak : 1.0;

            float* out = tables->data() + (set * bandLimitedLevelCount + L) * bandLimitedLevelSize;
            for (int i = 0; i < bandLimitedLevelSize; ++i)
                out[i] = static_cast<float> (level[static_cast<std::size_t> (i)] * scale);
        }
    }
    return tables;
}

int mipLevelForIncrement (float increment) noexcept
{
    if (! (increment > 0.0f))
        return 0;
    const float harmonicsBelowNyquist = 0.5f / std::max (increment, 0.000001f);
    // clang-format off
    constexpr float levelFloors[] = { 512.0f, 256.0f, 128.0f, 64.0f, 32.0f, 16.0f, 8.0f };
    // clang-format on
    for (int level = 0; level < bandLimitedLevelCount - 1; ++level)
        if (harmonicsBelowNyquist >= levelFloors[level])
            return level;
    return bandLimitedLevelCount - 1;
}
} // namespace rsq::dsp
