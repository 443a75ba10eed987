#pragma once

#include "presets/PresetRecord.h"
#include "presets/factory/FactoryChoiceLists.h"
#include "presets/factory/SectionWriters.h"

namespace rsq::presets
{
// filter_type by model name; older names resolve through the alias table.
inline void setFilterModel (PresetRecord& record, const char* name)
{
    setChoiceParameter (record, "filter_type", factoryChoiceLists().filterModels, name);
}

// The insert stage switched on with this type and mix.
inline void writeInsert (PresetRecord& record, const char* type, float mix)
{
    record.setParameter ("insert_enabled", 1.0f);
    setChoiceParameter (record, "insert_type", factoryChoiceLists().insertTypes, type);
    record.setParameter ("insert_mix", mix);
}
} // namespace rsq::presets
