#pragma once

#include "processor/ParameterSpec.h"

#include <span>

// The section tables behind the parameter definition table, and the appenders that turn them
// into rows. Only the table build uses this header.
namespace rsq::params
{
using ChoiceListFunction = juce::StringArray (*)();

// How one table line stands for a run of numbered ids.
enum class Numbering
{
    none,      // one row, the id as written
    plain,     // insert_param_1 .. insert_param_8
    twoDigits  // fx1_param_01 .. fx1_param_16, seqA_step_01 .. seqA_step_16
};

// One line of a section table, with the columns of the published tables. The id is complete for
// a fixed section and a suffix for a family (appended to each member's prefix).
struct ParameterRow
{
    const char* id;
    ParameterKind kind;
    float minValue;
    float maxValue;
    float interval;
    float skew;
    float defaultValue; // bool: 0 or 1; choice: the index of the default text
    ChoiceListFunction choices = nullptr;
    int count = 1; // numbered run: ids suffixed 1..count
    Numbering numbering = Numbering::none;
};

// Appends the rows of one table for one family member (prefix may be empty for fixed sections).
void appendRows (std::vector<ParameterSpec>& specs, const juce::String& prefix, std::span<const ParameterRow> rows);

// The sections, in host order.
void appendGlobalSection (std::vector<ParameterSpec>& specs);
void appendOscillatorSection (std::vector<ParameterSpec>& specs);
void appendFilterSection (std::vector<ParameterSpec>& specs);
void appendInsertSection (std::vector<ParameterSpec>& specs);
void appendEnvelopeSection (std::vector<ParameterSpec>& specs);
void appendLfoSection (std::vector<ParameterSpec>& specs);
void appendStepSequenceSection (std::vector<ParameterSpec>& specs);
void appendArpeggiatorSection (std::vector<ParameterSpec>& specs);
void appendFxSlotSection (std::vector<ParameterSpec>& specs);
void appendEffectGroupSection (std::vector<ParameterSpec>& specs);
void appendModulationRouteSection (std::vector<ParameterSpec>& specs);
void appendPresetStateSection (std::vector<ParameterSpec>& specs);
void appendKeyboardVoiceSection (std::vector<ParameterSpec>& specs);
} // namespace rsq::params
