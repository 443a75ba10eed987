#pragma once

#include "presets/factory/FactoryPresetRecipe.h"

namespace rsq::presets
{
// The family recipes read their variant v as a group t = v / 4 and a position r = v mod 4 in it.
// Both truncate toward zero, and every remainder keeps the sign of v, as C++ / and % do.
struct VariantNotation
{
    int v = 0;
    int t = 0;
    int r = 0;
    bool wet = false;
    bool sync = false;

    bool odd() const { return v % 2 != 0; }
    bool even() const { return v % 2 == 0; }
    int mod (int n) const { return v % n; }
    float fv() const { return (float) v; }
    float fr() const { return (float) r; }
};

inline VariantNotation notationOf (const FactoryPresetRecipe& recipe)
{
    return { recipe.variant, recipe.variant / 4, recipe.variant % 4, recipe.wet, recipe.bpm_sync };
}
} // namespace rsq::presets
