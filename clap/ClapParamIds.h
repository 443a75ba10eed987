#pragma once

#include "clap/ClapAbi.h"

#include <string_view>

namespace rsq::clap
{
// A host stores automation and project data under the parameter's CLAP id, so the id must survive
// reordering or inserting rows in the parameter table: it is a 32-bit FNV-1a hash of the string id.
// The one value that the protocol reserves as "no parameter" is moved aside.
constexpr clap_id paramIdFor (std::string_view stringId) noexcept
{
    std::uint32_t hash = 2166136261u;
    for (const char c : stringId)
    {
        hash ^= static_cast<std::uint8_t> (c);
        hash *= 16777619u;
    }
    return hash == invalidId ? invalidId - 1 : hash;
}
} // namespace rsq::clap
