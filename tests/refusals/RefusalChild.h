#pragma once

// The plug-in in a host process of its own: the library is read once per process, so each plan of
// refusals needs a fresh one. This program starts itself in host mode for that.

#include <juce_core/juce_core.h>

#include <optional>

namespace rsq::test::refusals
{
struct ChildRun
{
    int exitCode = -1;
    juce::String output;
};

// This program in host mode with HOME and XDG_CONFIG_HOME on home and the plan's arguments.
ChildRun runHostChild (const juce::File& home, const juce::StringArray& planArguments);

// Host mode, when argv asks for it ("--host <plug-in> <plan...>"): creates, initialises and
// activates four instances one after another under the plan, prints what succeeded, and gives the
// exit code; nothing when argv does not ask for it.
std::optional<int> runAsHostChild (int argc, char** argv);
} // namespace rsq::test::refusals
