/*
 * Returns each effect's group record with every listed float field that is NaN or infinite
 * replaced by the same field of that effect's default record. The member-pointer arrays from the
 * header choose the fields, and int and bool fields pass through untouched.
 */
#include "dsp/fx/FxSettingsGuards.h"

#include <cmath>

namespace rsq::dsp
{
namespace
{
// Works on a copy taken by value and checks only the fields in the given array; a float field left
// out of the array is never checked.
template <typename Settings, size_t count>
Settings replaceNonFinite (Settings settings, const Settings& defaults,
                           const std::array<float Settings::*, count>& fields) noexcept
{
    for (auto field : fields)
        if (! std::isfinite (settings.*field))
            settings.*field = defaults.*field;
    return settings;
}
} // namespace

DelaySettings withFiniteFields (DelaySettings settings) noexcept
{
    return replaceNonFinite (settings, delayParameterDefaults, delayFloatFields);
}

ReverbSettings withFiniteFields (ReverbSettings settings) noexcept
{
    return replaceNonFinite (settings, reverbParameterDefaults, reverbFloatFields);
}

EqSettings withFiniteFields (EqSettings settings) noexcept
{
    // Each band falls back to its own band's default, not to band 0's.
    for (size_t band = 0; band < settings.bands.size(); ++band)
        settings.bands[band] = replaceNonFinite (settings.bands[band], eqParameterDefaults.bands[band], eqBandFloatFields);
    if (! std::isfinite (settings.outputGain))
        settings.outputGain = eqParameterDefaults.outputGain;
    return settings;
}

SaturatorSettings withFiniteFields (SaturatorSettings settings) noexcept
{
    return replaceNonFinite (settings, saturatorParameterDefaults, saturatorFloatFields);
}

DistortionSettings withFiniteFields (DistortionSettings settings) noexcept
{
    return replaceNonFinite (settings, distortionParameterDefaults, distortionFloatFields);
}

ChorusSettings withFiniteFields (ChorusSettings settings) noexcept
{
    return replaceNonFinite (settings, chorusParameterDefaults, chorusFloatFields);
}
} // namespace rsq::dsp
