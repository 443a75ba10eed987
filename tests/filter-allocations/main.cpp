// Counts heap allocations while a voice filter runs every model at every quality: note-on, model
// and quality changes, silence, non-finite input, reset and prepare. Runs as its own program because
// it links the counting allocator.

#include "dsp/filters/VoiceFilter.h"

#include "CountingAllocator.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>

int main()
{
    auto filter = std::make_unique<rsq::dsp::VoiceFilter>();
    const long before = rsq::test::allocationCount();

    float sum = 0.0f;
    for (double rate : { 44100.0, 96000.0 })
    {
        filter->prepare (rate);
        for (int model = 0; model < rsq::dsp::FilterModelCode::count; ++model)
            for (int quality = -1; quality <= 2; ++quality)
            {
                rsq::dsp::FilterSettings settings;
                settings.type = model;
                settings.quality = quality;
                settings.cutoff = 900.0f;
                settings.resonance = 0.97f;
                settings.drive = 0.8f;
                settings.treble = 0.5f;
                settings.envAmount = 0.6f;
                settings.keyfollow = 0.5f;
                filter->noteOn (settings);
                for (int n = 0; n < 600; ++n)
                {
                    const float x = n < 400 ? 0.7f * std::sin (0.05f * static_cast<float> (n)) : 0.0f;
                    sum += filter->processSample ({ x, -x }, settings, 0.5f, 0.2f, 48 + n % 24).left;
                }
                sum += filter->processSample ({ std::numeric_limits<float>::quiet_NaN(), 0.1f }, settings, 0.5f, 0.0f, 60).right;
            }
        filter->reset();
    }

    const long allocations = rsq::test::allocationCount() - before;
    std::printf ("allocations while filtering: %ld (checksum %g)\n", allocations, static_cast<double> (sum));
    return allocations == 0 && std::isfinite (sum) ? 0 : 1;
}
