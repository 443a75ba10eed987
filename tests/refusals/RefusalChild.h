#pragma once

// The plug-in in a host process of its own: the library is read once per process, and a refusal
// may end the process, so each plan of refusals needs a fresh one. This program starts itself in
// host mode for that.

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

namespace rsq::test::refusals
{
struct ChildRun
{
    int exitCode = -1;  // when the process exited
    int signal = 0;     // the signal that ended it, when one did
    juce::String output; // standard output and error

    bool exitedWith (int code) const { return signal == 0 && exitCode == code; }
    // Ended by std::terminate: an exception met a noexcept function (the host mode says so first).
    bool terminated() const { return signal != 0 && output.contains (terminateMark); }
    juce::String describe() const;

    static constexpr const char* terminateMark = "ended by std::terminate";
};

// This program in host mode with HOME and XDG_CONFIG_HOME on home and the plan's arguments.
ChildRun runHostChild (const juce::File& home, const juce::StringArray& planArguments);

// One run per plan, several at once.
std::vector<ChildRun> runHostChildren (const juce::File& home, const std::vector<juce::StringArray>& plans);

// Host mode, when argv asks for it ("--host <plug-in> <plan...>"), and gives the exit code; nothing
// when argv does not ask for it. The plans:
//   --refuse-thread-starts <first> <last>, --refuse-memory-on-new-threads: creates, initialises and
//     activates four instances one after another, and prints how many succeeded;
//   --refuse-init-allocation <n>: the n-th allocation of one instance's init refused; prints whether
//     it was refused and what init answered, and whether an instance made afterwards initialises.
std::optional<int> runAsHostChild (int argc, char** argv);
} // namespace rsq::test::refusals
