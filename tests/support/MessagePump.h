#pragma once

// Runs JUCE's message loop from a test's own main: timers, async updates and X events.

#include <chrono>
#include <functional>
#include <thread>

namespace juce
{
// JUCE's one round of pending events on Linux (poll without waiting, then the callbacks).
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace rsq::test
{
// Pumps until the condition holds or the time is up; returns whether it held.
inline bool pumpMessagesUntil (const std::function<bool()>& condition, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (! condition())
    {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        juce::dispatchNextMessageOnSystemQueue (true);
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }
    return true;
}

inline void pumpMessages (std::chrono::milliseconds duration)
{
    pumpMessagesUntil ([] { return false; }, duration);
}
} // namespace rsq::test
