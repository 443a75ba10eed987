/*
 * Fills the factory's shared choice lists once. buildLists calls each parameter list function one
 * time, and factoryChoiceLists keeps the result in a function-local static, so later lookups read
 * the same arrays without rebuilding them.
 */
#include "presets/factory/FactoryChoiceLists.h"

#include "processor/ChoiceLists.h"
#include "processor/ParameterSpec.h"

namespace rsq::presets
{
namespace
{
// The oversampling texts have no list function of their own: they live only in their row.
juce::StringArray choicesOfRow (const char* id)
{
    // Reads the choices stored in id's parameter table row; a missing row trips the assertion in
    // debug builds and yields an empty list otherwise, where every lookup then finds nothing.
    const auto* spec = params::findParameterSpec (id);
    jassert (spec != nullptr);
    return spec != nullptr ? spec->choices : juce::StringArray();
}

FactoryChoiceLists buildLists()
{
    FactoryChoiceLists lists;
    lists.waves = params::waveformChoices();
    lists.oscillatorCategories = params::oscillatorCategoryChoices();
    lists.unisonVoices = params::unisonVoiceChoices();
    lists.filterModels = params::filterModelChoices();
    lists.insertTypes = params::insertTypeChoices();
    lists.oscillatorShapes = params::oscillatorShapeChoices();
    lists.fxTypes = params::fxTypeChoices();
    lists.cpuQualities = params::cpuQualityChoices();
    lists.modSources = params::modSourceChoices();
    lists.modTargets = params::modTargetChoices();
    lists.lfoShapes = params::lfoShapeChoices();
    lists.noteRates = params::noteRateChoices();
    lists.reverbTypes = params::reverbTypeChoices();
    lists.distortionTypes = params::distortionTypeChoices();
    // writeDistortion picks 2x or Off from this list.
    lists.distortionOversampling = choicesOfRow ("dist_oversampling");
    lists.delaySaturations = params::delaySaturationChoices();
    lists.eqBandTypes = params::eqBandTypeChoices();
    lists.presetCategories = params::presetCategoryChoices();
    lists.arpModes = params::arpModeChoices();
    return lists;
}
} // namespace

const FactoryChoiceLists& factoryChoiceLists()
{
    static const FactoryChoiceLists lists = buildLists();
    return lists;
}
} // namespace rsq::presets
