#pragma once

// One effect type's resolved settings in a slot: the group record they came from, the effective
// record, and whether the pair is current. The slot's settings copy and its slot-parameters-active
// copy are shared by all of a slot's caches (FxSlot).

namespace rsq::dsp
{
template <typename Settings>
struct FxSettingsCache
{
    Settings group {};
    Settings effective {};
    bool valid = false; // the other fields are never read while this is false
};
} // namespace rsq::dsp
