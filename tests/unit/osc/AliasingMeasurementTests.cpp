#include "dsp/osc/WaveGenerators.h"
#include "dsp/osc/WaveTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <functional>
#include <numbers>
#include <vector>

using namespace rsq::dsp;

// Measures how much of each band-limited wave's energy lands off its harmonics (aliasing folded
// back below Nyquist) across the keyboard at 44.1 kHz, and prints the worst case per wave.
// A mip level holds up to 1.5 times the harmonics that fit below Nyquist at the top of its range,
// so near the top of each range partials up to 0.75 fs fold back into 0.25..0.5 fs; the worst
// cases sit just below a level change. The ceilings guard against regressions (a wrong level
// choice or a table built with too many partials), not against that designed-in fold-back.

namespace
{
constexpr double sampleRate = 44100.0;
constexpr int fftSize = 1 << 15;

void fft (std::vector<std::complex<double>>& a)
{
    const std::size_t n = a.size();
    for (std::size_t i = 1, j = 0; i < n; ++i)
    {
        std::size_t bit = n >> 1;
        for (; (j & bit) != 0; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap (a[i], a[j]);
    }
    for (std::size_t len = 2; len <= n; len <<= 1)
    {
        const double angle = -2.0 * std::numbers::pi / static_cast<double> (len);
        const std::complex<double> step (std::cos (angle), std::sin (angle));
        for (std::size_t i = 0; i < n; i += len)
        {
            std::complex<double> w (1.0, 0.0);
            for (std::size_t k = 0; k < len / 2; ++k)
            {
                const auto u = a[i + k];
                const auto v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                w *= step;
            }
        }
    }
}

struct AliasFigures
{
    double offHarmonicDb;  // all energy off the harmonics, relative to the fundamental
    double strongestDb;    // the strongest single off-harmonic bin, relative to the fundamental's peak bin
    double below10kDb;     // off-harmonic energy below 10 kHz only, where hearing is keener
};

// `renderSample(phase, increment)` gives one sample of the wave.
AliasFigures measure (const std::function<float (float, float)>& renderSample, double fundamentalHz)
{
    const float inc = static_cast<float> (fundamentalHz / sampleRate);
    std::vector<std::complex<double>> spectrum (fftSize);
    float phase = 0.0f;
    for (int i = 0; i < 4096; ++i) // let any start-up settle
        phase = wrapPhase (phase + inc);
    for (int i = 0; i < fftSize; ++i)
    {
        // 4-term Blackman-Harris: side lobes below -92 dB, main lobe +-4 bins.
        const double x = 2.0 * std::numbers::pi * i / fftSize;
        const double window = 0.35875 - 0.48829 * std::cos (x) + 0.14128 * std::cos (2 * x) - 0.01168 * std::cos (3 * x);
        spectrum[static_cast<std::size_t> (i)] = window * renderSample (phase, inc);
        phase = wrapPhase (phase + inc);
    }
    fft (spectrum);

    const double binHz = sampleRate / fftSize;
    const int guardBins = 6;
    std::vector<bool> harmonic (fftSize / 2 + 1, false);
    for (int b = 0; b <= guardBins; ++b)
        harmonic[static_cast<std::size_t> (b)] = true; // DC
    for (double f = fundamentalHz; f < sampleRate / 2; f += fundamentalHz)
    {
        const int centre = static_cast<int> (std::lround (f / binHz));
        for (int b = centre - guardBins; b <= centre + guardBins; ++b)
            if (b >= 0 && b <= fftSize / 2)
                harmonic[static_cast<std::size_t> (b)] = true;
    }

    const int fundamentalBin = static_cast<int> (std::lround (fundamentalHz / binHz));
    double fundamentalEnergy = 0.0, fundamentalPeak = 0.0, offEnergy = 0.0, offPeak = 1e-30, offLow = 0.0;
    for (int b = fundamentalBin - guardBins; b <= fundamentalBin + guardBins; ++b)
    {
        const double p = std::norm (spectrum[static_cast<std::size_t> (b)]);
        fundamentalEnergy += p;
        fundamentalPeak = std::max (fundamentalPeak, p);
    }
    for (int b = 0; b <= fftSize / 2; ++b)
        if (! harmonic[static_cast<std::size_t> (b)])
        {
            const double p = std::norm (spectrum[static_cast<std::size_t> (b)]);
            offEnergy += p;
            offPeak = std::max (offPeak, p);
            if (b * binHz < 10000.0)
                offLow += p;
        }
    return { 10.0 * std::log10 (offEnergy / fundamentalEnergy + 1e-30), 10.0 * std::log10 (offPeak / fundamentalPeak),
             10.0 * std::log10 (offLow / fundamentalEnergy + 1e-30) };
}

struct Worst
{
    AliasFigures figures { -400.0, -400.0, -400.0 };
    double offHarmonicHz = 0.0, strongestHz = 0.0, below10kHz = 0.0;
};

Worst worstAcrossTheKeyboard (const std::function<float (float, float)>& renderSample)
{
    Worst worst;
    // Notes 36 (C2, 65.4 Hz) to 107 (B7, 3951 Hz): every semitone up to 4 kHz. Below C2 the
    // harmonics crowd the 1.35 Hz bins too closely to tell aliases from harmonics.
    for (int note = 36; note <= 107; ++note)
    {
        const double hz = 440.0 * std::pow (2.0, (note - 69) / 12.0);
        const auto figures = measure (renderSample, hz);
        if (figures.offHarmonicDb > worst.figures.offHarmonicDb)
        {
            worst.figures.offHarmonicDb = figures.offHarmonicDb;
            worst.offHarmonicHz = hz;
        }
        if (figures.below10kDb > worst.figures.below10kDb)
        {
            worst.figures.below10kDb = figures.below10kDb;
            worst.below10kHz = hz;
        }
        if (figures.strongestDb > worst.figures.strongestDb)
        {
            worst.figures.strongestDb = figures.strongestDb;
            worst.strongestHz = hz;
        }
    }
    return worst;
}
} // namespace

TEST (OscillatorAliasing, BandLimitedWavesAcrossTheKeyboard)
{
    struct Row
    {
        const char* name;
        std::function<float (float, float)> render;
        double ceilingDb; // regression guard: today's off-harmonic figure plus about 2.5 dB
    };
    const auto wave = [] (Wave w, float morph) {
        return [w, morph] (float p, float inc) {
            SubOscillator sub;
            return renderWave (static_cast<int> (w), p, inc, morph, sub);
        };
    };
    const Row rows[] = {
        { "Saw (morph 0)", wave (Wave::saw, 0.0f), -16.0 },
        { "Saw (morph 1)", wave (Wave::saw, 1.0f), -16.0 },
        { "Square (morph 0)", wave (Wave::square, 0.0f), -14.5 },
        { "Pulse (morph 0.3, table)", wave (Wave::pulse, 0.3f), -14.0 },
        { "Pulse (morph 0, PolyBLEP)", wave (Wave::pulse, 0.0f), -14.0 },
        { "Bright Saw", wave (Wave::brightSaw, 0.0f), -14.0 },
        { "Soft Wide Saw", wave (Wave::softWideSaw, 0.0f), -17.0 },
        { "Reece Saw", wave (Wave::reeceSaw, 0.0f), -5.5 },
        { "Pluck Saw", wave (Wave::pluckSaw, 0.0f), -15.0 },
        { "saw table alone", [] (float p, float inc) { return readBandLimited (BandLimitedSet::saw, mipLevelForIncrement (inc), p); }, -13.0 },
        { "square table alone", [] (float p, float inc) { return readBandLimited (BandLimitedSet::square, mipLevelForIncrement (inc), p); }, -15.0 },
        { "pulse table alone", [] (float p, float inc) { return readBandLimited (BandLimitedSet::pulse, mipLevelForIncrement (inc), p); }, -14.0 },
        { "PolyBLEP saw alone", [] (float p, float inc) { return polyBlepTableSaw (p, inc); }, -17.0 },
    };

    std::printf ("Aliasing at 44.1 kHz, notes 36..107 (65.4 Hz .. 3951 Hz), worst case per wave:\n");
    std::printf ("  %-26s %24s %24s %26s\n", "wave", "off-harmonic energy", "of it below 10 kHz", "strongest single alias");
    for (const auto& row : rows)
    {
        const auto worst = worstAcrossTheKeyboard (row.render);
        std::printf ("  %-26s %9.1f dB at %6.0f Hz %11.1f dB at %6.0f Hz %13.1f dB at %6.0f Hz\n", row.name,
                     worst.figures.offHarmonicDb, worst.offHarmonicHz, worst.figures.below10kDb, worst.below10kHz,
                     worst.figures.strongestDb, worst.strongestHz);
        EXPECT_LT (worst.figures.offHarmonicDb, row.ceilingDb) << row.name;
    }
}
