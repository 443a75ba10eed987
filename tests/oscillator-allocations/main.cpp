// Counts heap allocations while oscillators render every wave, unison count and shaping mode,
// after prepare. Runs as its own program because it links the counting allocator.

#include "dsp/osc/VoiceOscillator.h"

#include "CountingAllocator.h"

#include <cstdio>
#include <cstdlib>

int main()
{
    rsq::dsp::VoiceOscillator oscillator;
    oscillator.prepare (48000.0); // builds the tables: allowed here, before rendering

    const long before = rsq::test::allocationCount();
    rsq::dsp::StereoSample out;
    float sum = 0.0f;
    for (int wave = 0; wave < 18; ++wave)
        for (const int unison : { 1, 3, 8 })
            for (int shape = 0; shape < 12; ++shape)
            {
                rsq::dsp::OscillatorSettings settings;
                settings.waveIndex = wave;
                settings.unisonVoices = unison;
                settings.shapeType = shape;
                settings.shapeAmount1 = 0.5f;
                settings.level = 0.8f;
                settings.drift = 0.3f;
                oscillator.restart (settings, 99u, 3, 2, 16);
                for (int n = 0; n < 64; ++n)
                {
                    oscillator.render (out, settings, 330.0f, 3, n % 3);
                    sum += out.left + out.right;
                }
            }
    const long allocations = rsq::test::allocationCount() - before;
    std::printf ("allocations while rendering: %ld (checksum %g)\n", allocations, static_cast<double> (sum));
    return allocations == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}
