#pragma once

namespace rsq::clap
{
// JUCE's message manager and singletons, started by the process's first instance and shut down
// with its last, on the host's main thread, which so becomes JUCE's message thread.
//
// JUCE 7's ScopedJuceInitialiser_GUI counts itself before it starts JUCE, so a start that runs out
// of memory (while it sets up the message queue, say) leaves JUCE counted as started with no
// message queue, and no later instance of the process gets its messages or an editor that works.
// Here a start that fails is undone, so the next instance starts JUCE afresh.
class ClapJuceRuntime
{
public:
    // Throws what the start threw, with JUCE as it was before.
    ClapJuceRuntime();
    ~ClapJuceRuntime();

    ClapJuceRuntime (const ClapJuceRuntime&) = delete;
    ClapJuceRuntime& operator= (const ClapJuceRuntime&) = delete;
};
} // namespace rsq::clap
