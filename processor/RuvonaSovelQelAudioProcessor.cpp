#include "processor/RuvonaSovelQelAudioProcessor.h"

#include "editor/RuvonaSovelQelAudioProcessorEditor.h"
#include "presets/PresetsRoot.h"
#include "processor/ParameterLayout.h"

namespace
{
juce::File expansionFolder()
{
    const auto root = rsq::presets::presetsRootFolder();
    return root == juce::File() ? juce::File() : root.getChildFile ("Factory").getChildFile ("Expansions");
}
} // namespace

RuvonaSovelQelAudioProcessor::RuvonaSovelQelAudioProcessor()
    : AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, &undoManager, "RuvonaSovelQelParameters", rsq::params::createParameterLayout()),
      presetManager (&parameters),
      expansionBankStore (expansionFolder())
{
    parameterCache.bind (parameters);
    applyInitPatch (true);
}

RuvonaSovelQelAudioProcessor::~RuvonaSovelQelAudioProcessor() = default;

juce::AudioProcessorEditor* RuvonaSovelQelAudioProcessor::createEditor()
{
    return new RuvonaSovelQelAudioProcessorEditor (*this);
}

bool RuvonaSovelQelAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();
    return output == juce::AudioChannelSet::mono() || output == juce::AudioChannelSet::stereo();
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new RuvonaSovelQelAudioProcessor();
}
