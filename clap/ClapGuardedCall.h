#pragma once

namespace rsq::clap
{
// No C++ exception may cross a C entry point into the host: it is undefined there, and in practice
// the host aborts and takes the user's unsaved session with it. Every call the host makes runs its
// work through these, and a failure is answered the way the host expects one: the given result
// (false, null, zero), or nothing for a call without one.
template <typename Result, typename Work>
Result guardedCall (Result onFailure, const Work& work) noexcept
{
    try
    {
        return work();
    }
    catch (...)
    {
        return onFailure;
    }
}

template <typename Work>
void guardedCall (const Work& work) noexcept
{
    try
    {
        work();
    }
    catch (...)
    {
    }
}
} // namespace rsq::clap
