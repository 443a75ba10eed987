#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace rsq::test
{
// Sets (or, with null, removes) an environment variable and restores it when the test ends.
struct ScopedEnv
{
    ScopedEnv (const char* nameIn, const char* value) : name (nameIn)
    {
        if (const char* old = std::getenv (name))
            saved = old;
        if (value != nullptr)
            setenv (name, value, 1);
        else
            unsetenv (name);
    }
    ~ScopedEnv()
    {
        if (saved.has_value())
            setenv (name, saved->c_str(), 1);
        else
            unsetenv (name);
    }
    ScopedEnv (const ScopedEnv&) = delete;
    ScopedEnv& operator= (const ScopedEnv&) = delete;

    const char* name;
    std::optional<std::string> saved;
};
} // namespace rsq::test
