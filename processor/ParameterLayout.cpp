#include "processor/ParameterLayout.h"

namespace rsq::params
{
// Stand-in until the parameter table lands.
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "global_master_gain", 1 },
                                                             "global_master_gain", 0.0f, 1.0f, 0.75f));
    return layout;
}
} // namespace rsq::params
