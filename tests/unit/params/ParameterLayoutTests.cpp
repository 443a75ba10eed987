/*
 * Builds the processor's parameter layout inside a minimal processor and checks it the way a host
 * sees it: one parameter per table row, in table order, with matching id, range, default and
 * parameter class. The two filter cutoffs, picked out by isCutoffParameter, get a logarithmic
 * range from makeLogHzRange instead of the table's interval and skew. So the tests check that
 * mapping on its own, through the host, and against other frequency rows that keep their 0.35
 * skew. A few parameters are pinned with their exact ranges and defaults.
 */
#include "processor/ParameterLayout.h"
#include "processor/ParameterSpec.h"

#include "tests/support/BareProcessor.h"

#include <gtest/gtest.h>

using namespace rsq::params;

namespace
{
// The smallest processor that can own a parameter state, so the layout is seen the way a host
// sees it: through the processor's parameter list.
struct LayoutHost : rsq::test::BareProcessor
{
    // createParameterLayout supplies every parameter, and the state adds them all to this
    // processor. That is why getParameters() can be compared with the table below.
    LayoutHost() : state (*this, nullptr, "Test", createParameterLayout()) {}

    juce::AudioProcessorValueTreeState state;
};

// A parameter stores its default in normalised form. Converting it back through the parameter's
// own range gives the plain value the table holds, for example about 0.9677 normalised becomes
// 16000 Hz for a cutoff.
float plainDefault (const juce::RangedAudioParameter& parameter)
{
    return parameter.convertFrom0to1 (parameter.getDefaultValue());
}
} // namespace

// On a logarithmic map the normalised midpoint lands on the geometric mean, sqrt(20 * 20000) ≈
// 632.456 Hz. Inputs outside 0..1 clamp to the ends.
TEST (ParameterLayout, CutoffMappingIsLogarithmic)
{
    const auto range = makeLogHzRange (20.0f, 20000.0f, 0.01f);
    EXPECT_NEAR (range.convertFrom0to1 (0.0f), 20.0f, 1e-4f);
    EXPECT_NEAR (range.convertFrom0to1 (0.5f), 632.456f, 0.01f);
    EXPECT_NEAR (range.convertFrom0to1 (1.0f), 20000.0f, 0.01f);
    EXPECT_NEAR (range.convertFrom0to1 (-0.5f), 20.0f, 1e-4f);
    EXPECT_NEAR (range.convertFrom0to1 (1.5f), 20000.0f, 0.01f);

    // ln(16000 / 20) / ln(20000 / 20) = ln 800 / ln 1000 ≈ 0.96770, and for 1000 Hz ln 50 / ln
    // 1000 ≈ 0.56632.
    EXPECT_NEAR (range.convertTo0to1 (16000.0f), 0.96770f, 1e-5f);
    EXPECT_NEAR (range.convertTo0to1 (1000.0f), 0.56632f, 1e-5f);
    // A value below the start must clamp to exactly 0, not merely close to it.
    EXPECT_EQ (range.convertTo0to1 (5.0f), 0.0f);
    EXPECT_NEAR (range.convertTo0to1 (25000.0f), 1.0f, 1e-6f);
    for (const auto t : { 0.0f, 0.1f, 0.5f, 0.9f, 1.0f })
        EXPECT_NEAR (range.convertTo0to1 (range.convertFrom0to1 (t)), t, 1e-5f);

    // The 0.01 step rounds 1234.567 to 1234.57.
    EXPECT_NEAR (range.snapToLegalValue (1234.567f), 1234.57f, 1e-3f);
    EXPECT_EQ (range.snapToLegalValue (5.0f), 20.0f);
    EXPECT_EQ (range.snapToLegalValue (25000.0f), 20000.0f);
    // These fields read 0 and 1 even though values snap to 0.01 and map logarithmically. So the
    // step and the curve come from the range's own conversion and snap functions, and code that
    // reads interval or skew from this range sees a plain linear one.
    EXPECT_EQ (range.interval, 0.0f);
    EXPECT_EQ (range.skew, 1.0f);

    // An interval of 0 leaves values unsnapped but still clamped.
    const auto free = makeLogHzRange (20.0f, 20000.0f, 0.0f);
    // With interval 0 the value passes through exactly, while the clamp below still applies.
    EXPECT_EQ (free.snapToLegalValue (1234.567f), 1234.567f);
    EXPECT_EQ (free.snapToLegalValue (1.0f), 20.0f);
}

// Matching is exact and case-sensitive. Different case, another filter number, a trailing space or
// an empty id all fail, and delay_filter_freq_l is not a cutoff even though it is a frequency.
TEST (ParameterLayout, OnlyTheTwoFilterCutoffsAreLogarithmic)
{
    EXPECT_TRUE (isCutoffParameter ("filter_cutoff"));
    EXPECT_TRUE (isCutoffParameter ("filter2_cutoff"));
    for (const auto* id : { "Filter_cutoff", "filter3_cutoff", "delay_filter_freq_l", "filter_cutoff ", "" })
        EXPECT_FALSE (isCutoffParameter (id)) << id;
}

TEST (ParameterLayout, HostSeesEveryRowInOrderWithItsRangeAndDefault)
{
    LayoutHost host;
    const auto& parameters = host.getParameters();
    const auto& specs = getParameterSpecs();
    // Stops before the loop can index past either list. Parameter i must be table row i.
    ASSERT_EQ ((size_t) parameters.size(), specs.size());

    for (size_t i = 0; i < specs.size(); ++i)
    {
        const auto& spec = specs[i];
        SCOPED_TRACE (spec.id.toStdString());
        // Every kind has to be a RangedAudioParameter so that range and default can be read the
        // same way for all of them.
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameters[(int) i]);
        ASSERT_NE (ranged, nullptr);
        EXPECT_EQ (ranged->getParameterID(), spec.id);
        EXPECT_EQ (ranged->getVersionHint(), 1);
        // getName (100) allows up to 100 characters, so long ids are compared whole. Hosts see the
        // id as the name, with no label.
        EXPECT_EQ (ranged->getName (100), spec.id);
        EXPECT_EQ (ranged->getLabel(), "");
        EXPECT_TRUE (ranged->isAutomatable());
        EXPECT_FALSE (ranged->isMetaParameter());
        EXPECT_FALSE (ranged->isOrientationInverted());
        EXPECT_EQ (ranged->getCategory(), juce::AudioProcessorParameter::genericParameter);

        const auto& range = ranged->getNormalisableRange();
        EXPECT_EQ (range.start, spec.minValue);
        EXPECT_EQ (range.end, spec.maxValue);
        // The tolerance is 1e-4 relative, with at least 1e-4 absolute. For a 16000 Hz cutoff
        // default that allows 1.6 Hz, room for the round trip through the log mapping.
        EXPECT_NEAR (plainDefault (*ranged), spec.defaultValue, 1e-4f * std::max (1.0f, spec.defaultValue));

        switch (spec.kind)
        {
            case ParameterKind::boolean:
                EXPECT_NE (dynamic_cast<juce::AudioParameterBool*> (ranged), nullptr);
                break;
            case ParameterKind::integer:
                EXPECT_NE (dynamic_cast<juce::AudioParameterInt*> (ranged), nullptr);
                break;
            case ParameterKind::choice:
            {
                auto* choice = dynamic_cast<juce::AudioParameterChoice*> (ranged);
                ASSERT_NE (choice, nullptr);
                EXPECT_EQ (choice->choices, spec.choices);
                // The default is stored as a float and the int cast truncates it. The table tests
                // require whole-number defaults for choice rows.
                EXPECT_EQ (choice->getIndex(), (int) spec.defaultValue);
                break;
            }
            case ParameterKind::floating:
                ASSERT_NE (dynamic_cast<juce::AudioParameterFloat*> (ranged), nullptr);
                // Cutoffs are skipped because their range reports interval 0 and skew 1 rather
                // than the table's 0.01 step.
                if (! isCutoffParameter (spec.id))
                {
                    EXPECT_EQ (range.interval, spec.interval);
                    EXPECT_EQ (range.skew, spec.skew);
                    EXPECT_FALSE (range.symmetricSkew);
                }
                break;
        }
    }
}

TEST (ParameterLayout, CutoffParametersUseTheLogMappingAndOtherFrequenciesKeepTheirSkew)
{
    LayoutHost host;
    for (const auto* id : { "filter_cutoff", "filter2_cutoff" })
    {
        SCOPED_TRACE (id);
        auto* cutoff = host.state.getParameter (id);
        ASSERT_NE (cutoff, nullptr);
        EXPECT_NEAR (cutoff->convertFrom0to1 (0.0f), 20.0f, 1e-4f);
        EXPECT_NEAR (cutoff->convertFrom0to1 (0.5f), 632.46f, 0.006f);
        EXPECT_NEAR (cutoff->convertFrom0to1 (1.0f), 20000.0f, 0.01f);
        EXPECT_NEAR (cutoff->convertTo0to1 (16000.0f), 0.9677f, 1e-4f);
        EXPECT_NEAR (cutoff->getDefaultValue(), 0.9677f, 1e-4f);

        // A host write lands on a legal 0.01 Hz step.
        cutoff->setValueNotifyingHost (0.5f);
        // The raw value holds the plain frequency, not the normalised 0.5: the geometric midpoint,
        // about 632.46 Hz.
        EXPECT_NEAR (host.state.getRawParameterValue (id)->load(), 632.46f, 0.006f);
    }

    // These frequency rows keep the table's skew of 0.35 and are not switched to the log mapping.
    for (const auto* id : { "delay_filter_freq_l", "dist_eq_freq", "eq_band1_freq", "eq_band2_freq", "eq_band3_freq" })
    {
        SCOPED_TRACE (id);
        const auto& range = host.state.getParameter (id)->getNormalisableRange();
        EXPECT_EQ (range.skew, 0.35f);
        // 20 + 19980 * 0.5^(1/0.35): far below the logarithmic midpoint.
        EXPECT_NEAR (range.convertFrom0to1 (0.5f), 20.0f + 19980.0f * std::pow (0.5f, 1.0f / 0.35f), 0.5f);
    }
}

TEST (ParameterLayout, PinnedHostParameters)
{
    LayoutHost host;
    // The AudioParameterFloat's range field carries the table's values unchanged, skew 0.45
    // included.
    auto* attack = dynamic_cast<juce::AudioParameterFloat*> (host.state.getParameter ("envA_attack"));
    ASSERT_NE (attack, nullptr);
    EXPECT_EQ (attack->range.start, 0.001f);
    EXPECT_EQ (attack->range.end, 10.0f);
    EXPECT_EQ (attack->range.interval, 0.001f);
    EXPECT_EQ (attack->range.skew, 0.45f);
    EXPECT_NEAR (attack->get(), 0.005f, 1e-6f);

    auto* semi = dynamic_cast<juce::AudioParameterInt*> (host.state.getParameter ("oscA_semi"));
    ASSERT_NE (semi, nullptr);
    EXPECT_EQ (semi->getRange(), juce::Range<int> (-36, 36));
    EXPECT_EQ (semi->get(), 0);

    auto* presetIndex = dynamic_cast<juce::AudioParameterInt*> (host.state.getParameter ("preset_index"));
    ASSERT_NE (presetIndex, nullptr);
    // 2048 preset slots, 0 to 2047 inclusive.
    EXPECT_EQ (presetIndex->getRange(), juce::Range<int> (0, 2047));

    auto* filterType = dynamic_cast<juce::AudioParameterChoice*> (host.state.getParameter ("filter_type"));
    ASSERT_NE (filterType, nullptr);
    EXPECT_EQ (filterType->choices.size(), 56);
    // The default is the last of the 56 entries, whose text is "None".
    EXPECT_EQ (filterType->getIndex(), 55);
    EXPECT_EQ (filterType->getCurrentChoiceName(), "None");

    auto* quality = dynamic_cast<juce::AudioParameterChoice*> (host.state.getParameter ("cpu_quality"));
    ASSERT_NE (quality, nullptr);
    EXPECT_EQ (quality->choices.size(), 3);
    EXPECT_EQ (quality->getCurrentChoiceName(), "Rich");

    // Default toggles: the first oscillator and first filter start on, while the second filter and
    // the first and last effect slots start off.
    for (const auto& [id, on] : { std::pair { "oscA_enabled", true }, { "filter_enabled", true },
                                  { "filter2_enabled", false }, { "fx1_enabled", false }, { "fx6_enabled", false } })
    {
        auto* toggle = dynamic_cast<juce::AudioParameterBool*> (host.state.getParameter (id));
        ASSERT_NE (toggle, nullptr) << id;
        EXPECT_EQ (toggle->get(), on) << id;
    }
}
