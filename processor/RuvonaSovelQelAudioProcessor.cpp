/*
 * Builds the processor with one stereo output bus and a parameter state tied to the undo manager.
 * Presets and expansion banks are found under a presets root. The parameter cache and the
 * state-restore targets are set up before the Init patch is applied.
 */
#include "processor/RuvonaSovelQelAudioProcessor.h"

#include "editor/RuvonaSovelQelAudioProcessorEditor.h"
#include "presets/PresetsRoot.h"
#include "processor/ParameterLayout.h"
#include "processor/StateBlockXml.h"

RuvonaSovelQelAudioProcessor::RuvonaSovelQelAudioProcessor()
    : RuvonaSovelQelAudioProcessor (rsq::presets::presetsRootFolder())
{
}

RuvonaSovelQelAudioProcessor::RuvonaSovelQelAudioProcessor (const juce::File& presetsRoot)
    : AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, &undoManager, rsq::stateBlockRootTag, rsq::params::createParameterLayout()),
      presetManager (&parameters, presetsRoot),
      expansionBankStore (rsq::presets::expansionFolderIn (presetsRoot))
{
    parameterCache.bind (parameters);
    // Runs after the parameter state exists; the index of each parameter in getParameters becomes
    // its slot in the targets.
    stateTargets = rsq::RestoredState::targetsOf (parameters, getParameters());
    // The cache and the targets are ready by this point.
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
    // Mono or stereo main outputs are accepted; any other channel set is refused.
    return output == juce::AudioChannelSet::mono() || output == juce::AudioChannelSet::stereo();
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new RuvonaSovelQelAudioProcessor();
}
