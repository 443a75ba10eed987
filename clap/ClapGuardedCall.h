#pragma once

namespace rsq::clap
{
// No C++ exception may cross a C entry point into the host: it is undefined there, and in practice
// the host aborts and takes the user's unsaved session with it. Every call the host makes whose work
// can throw runs it through these, and a failure is answered the way the host expects one: the given
// result (false, null, zero), or nothing for a call without one. process has a catch of its own,
// since a failed block must also be silenced; destroy runs only a destructor, which cannot throw;
// calls that return constants or flags need neither.
//
// This stops exceptions, not every way memory running out can end the process: an allocation that
// fails inside a function that may not throw still calls std::terminate, and JUCE 7 has such
// functions (ChangeBroadcaster's constructor, AudioProcessor::setTypeOfNextNewPlugin), so init can
// end the host that way; and JUCE's AudioProcessorValueTreeState, when adding a parameter to the
// processor fails, frees that parameter while still listening to it.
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
