/*
 * Completes a host's parameter tree before any of it is applied. targetsOf maps each processor
 * parameter index to its ranged parameter and raw value, once. The constructor matches state
 * children to those indices, adds a child with the default value for each target the tree lacks,
 * and records the value to load. apply sets each parameter whose live value differs, writes back
 * the value it took, then hands the tree to replaceState.
 */
#include "processor/RestoredState.h"

namespace rsq
{
namespace
{
const juce::Identifier idAttribute { "id" };
const juce::Identifier valueAttribute { "value" };
const juce::Identifier parameterElement { "PARAM" };
} // namespace

std::vector<RestoredState::Target> RestoredState::targetsOf (juce::AudioProcessorValueTreeState& parameters,
                                                             const juce::Array<juce::AudioProcessorParameter*>& processorParameters)
{
    // Sized to every processor parameter. A slot whose parameter is not ranged, or has no raw
    // value, stays null and gets no entry later.
    std::vector<Target> targets ((std::size_t) processorParameters.size());
    for (std::size_t index = 0; index < targets.size(); ++index)
        if (auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (processorParameters[(int) index]))
            if (auto* value = parameters.getRawParameterValue (parameter->paramID))
                targets[index] = { parameter, value };
    return targets;
}

RestoredState::RestoredState (juce::ValueTree stateToApply, juce::AudioProcessorValueTreeState& parameterState,
                              const std::vector<Target>& targets)
    : state (std::move (stateToApply)), parameters (parameterState)
{
    // By the parameter's index; JUCE connects a parameter to the last child of its id.
    std::vector<juce::ValueTree> children (targets.size());
    // A later child with the same id overwrites an earlier one. A child with an unknown id, or an
    // index beyond the targets, stays in the tree with no entry.
    for (auto child : state)
        if (auto* parameter = parameters.getParameter (child.getProperty (idAttribute).toString()))
            if (const auto index = (std::size_t) parameter->getParameterIndex(); index < children.size())
                children[index] = child;

    entries.reserve (targets.size());
    for (std::size_t index = 0; index < targets.size(); ++index)
    {
        const auto target = targets[index];
        if (target.parameter == nullptr)
            continue;
        auto child = children[index];
        if (! child.isValid())
        {
            child = juce::ValueTree (parameterElement);
            child.setProperty (idAttribute, target.parameter->paramID, nullptr);
            state.appendChild (child, nullptr);
        }
        const auto* stored = child.getPropertyPointer (valueAttribute);
        // A child with no value takes the parameter's default, converted from normalised to plain
        // units.
        const auto value = stored != nullptr ? (float) static_cast<double> (*stored)
                                             : target.parameter->convertFrom0to1 (target.parameter->getDefaultValue());
        // Writing the default here, in the constructor, means apply never has to add a property.
        if (stored == nullptr)
            child.setProperty (valueAttribute, value, nullptr);
        entries.push_back ({ target, std::move (child), value });
    }
}

void RestoredState::apply()
{
    for (auto& entry : entries)
    {
        auto& [parameter, value] = entry.target;
        // Only a stored value that differs from the live raw value reaches the host.
        if (entry.stored != value->load())
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (entry.stored));
        // Over a value already there: a number replacing a number or a text takes no memory.
        entry.child.setProperty (valueAttribute, value->load(), nullptr);
    }
    // Every parameter already holds its child's value, so the replacement finds nothing to write.
    parameters.replaceState (state);
}
} // namespace rsq
