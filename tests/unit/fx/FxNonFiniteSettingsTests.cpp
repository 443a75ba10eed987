// A setting that is not finite (a broken automation lane, a modulation fault) must not leave an
// effect stuck: for one block every effect type gets NaN or an infinity in one field, then normal
// values again. A group field that is not finite acts as its parameter's default and a slot
// parameter as 0, so the slot renders exactly what it renders with those values, and sounds again
// right after.

#include "dsp/fx/FxSettingsGuards.h"
#include "dsp/fx/FxSlot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace rsq::dsp
{
namespace
{
// Each run is three blocks: clean, spoiled, clean.
constexpr int block = 64;
// Every fault is tried with NaN and with both infinities.
constexpr float badValues[] { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity() };

StereoSample signal (int n)
{
    const float x = static_cast<float> (n);
    // Two sines on the left, one of them fast, and a slower, shifted sine on the right, so both
    // channels carry signal and differ.
    return { 0.5f * std::sin (0.07f * x) + 0.1f * std::sin (1.3f * x), 0.4f * std::sin (0.05f * x + 1.0f) };
}

// A patch in which every effect type audibly works.
ParameterSnapshot busyPatch()
{
    ParameterSnapshot s;
    s.saturator.mix = 1.0f;
    s.saturator.globalDrive = 0.6f;
    s.saturator.lowDrive = 0.4f;
    // Opposite gains on two bands make the equaliser change the signal.
    s.eq.bands[0].gain = 6.0f;
    s.eq.bands[1].gain = -6.0f;
    s.distortion.mix = 1.0f;
    s.distortion.drive = 0.5f;
    s.chorus.mix = 0.5f;
    return s;
}

FxSlotSettings slotOf (int type, bool slotMode)
{
    FxSlotSettings s;
    s.enabled = true;
    s.type = type;
    s.mix = 1.0f;
    s.toMaster = 1.0f;
    // In slot mode all 16 slot parameters are 0.5, well above the 0.0002 at which a single
    // parameter counts as active.
    if (slotMode)
        s.params.fill (0.5f);
    return s;
}

// One way to spoil the inputs of a slot, named for the failure message, with the value the field
// acts as when it is not finite.
struct Fault
{
    std::string name;
    // Writes the given value into one field of the snapshot or of the slot settings.
    std::function<void (ParameterSnapshot&, FxSlotSettings&, float)> apply;
    // Slot faults leave this at 0, the value a non-finite slot parameter, slot mix or to-master
    // acts as.
    float actsAs = 0.0f;
};

// Adds one fault per float field of a group record. record picks the record within the snapshot,
// each entry of fields picks one float member, and the fallback is read from the same field of
// defaults. The member pointers are captured by value, so the lambdas stay usable after this
// returns.
template <typename Settings, size_t count>
void addFieldFaults (std::vector<Fault>& faults, const std::string& group, Settings ParameterSnapshot::*record,
                     const Settings& defaults, const std::array<float Settings::*, count>& fields)
{
    for (size_t f = 0; f < count; ++f)
        faults.push_back ({ group + " field " + std::to_string (f),
                            [record, field = fields[f]] (ParameterSnapshot& s, FxSlotSettings&, float v) { (s.*record).*field = v; },
                            defaults.*(fields[f]) });
}

std::vector<Fault> allFaults()
{
    std::vector<Fault> faults;
    addFieldFaults (faults, "delay", &ParameterSnapshot::delay, delayParameterDefaults, delayFloatFields);
    addFieldFaults (faults, "reverb", &ParameterSnapshot::reverb, reverbParameterDefaults, reverbFloatFields);
    addFieldFaults (faults, "saturator", &ParameterSnapshot::saturator, saturatorParameterDefaults, saturatorFloatFields);
    addFieldFaults (faults, "distortion", &ParameterSnapshot::distortion, distortionParameterDefaults,
                    distortionFloatFields);
    addFieldFaults (faults, "chorus", &ParameterSnapshot::chorus, chorusParameterDefaults, chorusFloatFields);
    // Three EQ bands, each with every float field of a band, take their fallbacks from the
    // matching band of the defaults.
    for (size_t band = 0; band < 3; ++band)
        for (size_t f = 0; f < eqBandFloatFields.size(); ++f)
            faults.push_back ({ "eq band " + std::to_string (band) + " field " + std::to_string (f),
                                [band, field = eqBandFloatFields[f]] (ParameterSnapshot& s, FxSlotSettings&, float v)
                                { s.eq.bands[band].*field = v; },
                                eqParameterDefaults.bands[band].*(eqBandFloatFields[f]) });
    faults.push_back ({ "eq output gain", [] (ParameterSnapshot& s, FxSlotSettings&, float v) { s.eq.outputGain = v; },
                        eqParameterDefaults.outputGain });
    // Names number the parameters from 1, while the array index starts at 0.
    for (size_t p = 0; p < 16; ++p)
        faults.push_back ({ "slot parameter " + std::to_string (p + 1),
                            [p] (ParameterSnapshot&, FxSlotSettings& slot, float v) { slot.params[p] = v; } });
    faults.push_back ({ "slot mix", [] (ParameterSnapshot&, FxSlotSettings& slot, float v) { slot.mix = v; } });
    faults.push_back ({ "slot to-master", [] (ParameterSnapshot&, FxSlotSettings& slot, float v) { slot.toMaster = v; } });
    return faults;
}

// Root mean square over both channels together: the sum of squares is divided by twice the sample
// count. An empty vector would give 0 / 0; every caller here passes one block of 64.
double rms (const std::vector<StereoSample>& samples)
{
    double sum = 0.0;
    for (const auto& s : samples)
        sum += double (s.left) * s.left + double (s.right) * s.right;
    return std::sqrt (sum / (2.0 * double (samples.size())));
}

// Covers types 1 to 8, in group and slot mode, with each fault and each bad value. One slot gets
// the spoiled inputs in the middle block, and a twin gets the fallback values instead. Both must
// match bit for bit over all 192 samples, and the spoiled slot must still sound, with RMS above
// 0.01, in the last block.
TEST (FxNonFiniteSettingsTest, EveryTypeTreatsANonFiniteFieldAsItsFallbackAndSoundsRightAfter)
{
    const auto patch = busyPatch();
    const auto faults = allFaults();
    auto slot = std::make_unique<FxSlot>();
    auto reference = std::make_unique<FxSlot>();

    for (int type = 1; type <= 8; ++type)
        for (bool slotMode : { false, true })
            for (const auto& fault : faults)
                for (float bad : badValues)
                {
                    // Both slots are prepared and reset anew for each combination, so nothing
                    // carries over from the one before.
                    slot->prepare (48000.0);
                    slot->reset();
                    reference->prepare (48000.0);
                    reference->reset();
                    const auto settings = slotOf (type, slotMode);
                    auto spoiledSnapshot = patch;
                    auto spoiledSettings = settings;
                    fault.apply (spoiledSnapshot, spoiledSettings, bad);
                    auto fallbackSnapshot = patch;
                    auto fallbackSettings = settings;
                    // The reference gets the fallback value in the same field.
                    fault.apply (fallbackSnapshot, fallbackSettings, fault.actsAs);

                    std::vector<StereoSample> after;
                    for (int n = 0; n < 3 * block; ++n)
                    {
                        // Samples 64 to 127.
                        const bool spoiled = n >= block && n < 2 * block;
                        const auto y = slot->processSample (signal (n), spoiled ? spoiledSettings : settings,
                                                            spoiled ? spoiledSnapshot : patch);
                        const auto r = reference->processSample (signal (n), spoiled ? fallbackSettings : settings,
                                                                 spoiled ? fallbackSnapshot : patch);
                        // Exact equality: the fallback path must render the very same floats, not
                        // close ones.
                        ASSERT_TRUE (y.left == r.left && y.right == r.right)
                            << "type " << type << (slotMode ? " (slot mode), " : ", ") << fault.name << " = " << bad
                            << ", sample " << n << ": " << y.left << " against " << r.left;
                        // Only the third, clean block counts for the loudness check.
                        if (n >= 2 * block)
                            after.push_back (y);
                    }
                    ASSERT_GT (rms (after), 0.01) << "type " << type << ", " << fault.name << " = " << bad;
                }
}

// After one block of sound, left-channel states of several effects are set to NaN at once,
// whatever the slot's type. The left output must still sound in the third block. For type 1 the
// delay's states, and for types 6 and 8 the chorus cut-filter states, must be finite again.
TEST (FxNonFiniteSettingsTest, EffectStateThatStopsBeingFiniteIsClearedOnTheSpot)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    ParameterSnapshot patch = busyPatch();
    for (int type : { 1, 3, 4, 5, 6, 7, 8 })
    {
        auto heapSlot = std::make_unique<FxSlot>();
        FxSlot& slot = *heapSlot;
        slot.prepare (48000.0);
        // Type 7 runs in slot mode, every other type in group mode.
        auto settings = slotOf (type, type == 7);
        for (int n = 0; n < block; ++n)
            slot.processSample (signal (n), settings, patch);
        slot.equalizer.left[1].s1 = nan;
        slot.saturator.left.body = nan;
        slot.distortion.left.bodyLowpass = nan;
        slot.compressorEnvelopeLeft = nan;
        slot.delay.left.wetS1 = nan;
        slot.delay.left.feedbackS2 = nan;
        slot.delay.left.colourEnvelope = nan;
        slot.chorus.lowCutLeft = nan;
        slot.chorus.highCutLeft = nan;
        std::vector<StereoSample> after;
        for (int n = block; n < 3 * block; ++n)
        {
            const auto y = slot.processSample (signal (n), settings, patch);
            if (n >= 2 * block)
                after.push_back ({ y.left, y.left }); // the spoiled channel
        }
        EXPECT_GT (rms (after), 0.05) << "type " << type;
        const auto& d = slot.delay.left;
        if (type == 1)
        {
            EXPECT_TRUE (std::isfinite (d.wetS1 + d.feedbackS2 + d.colourEnvelope));
        }
        if (type == 6 || type == 8)
        {
            EXPECT_TRUE (std::isfinite (slot.chorus.lowCutLeft + slot.chorus.highCutLeft));
        }
    }
}
} // namespace
} // namespace rsq::dsp
