#pragma once

// Running a window test on the message thread: steps one after another, each after its own pause,
// and a list of checks printed as they pass or fail.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <iostream>
#include <utility>
#include <vector>

namespace rsq::test
{
class Script
{
public:
    void then (int pauseMs, std::function<void()> step) { steps.push_back ({ pauseMs, std::move (step), {}, 0 }); }

    // Runs the step as soon as the condition holds, or after the time limit: asynchronous messages
    // take their time on a loaded machine.
    void thenOnce (std::function<bool()> condition, int limitMs, std::function<void()> step)
    {
        steps.push_back ({ 0, std::move (step), std::move (condition), limitMs });
    }

    void run()
    {
        next (0);
        juce::MessageManager::getInstance()->runDispatchLoop();
    }

private:
    struct Step
    {
        int pauseMs;
        std::function<void()> action;
        std::function<bool()> condition;
        int limitMs;
    };

    void next (size_t index)
    {
        if (index >= steps.size())
        {
            juce::MessageManager::getInstance()->stopDispatchLoop();
            return;
        }
        juce::Timer::callAfterDelay (steps[index].pauseMs, [this, index] { runWhenReady (index, 0); });
    }

    void runWhenReady (size_t index, int waitedMs)
    {
        constexpr int pollMs = 50;
        auto& step = steps[index];
        if (step.condition != nullptr && ! step.condition() && waitedMs < step.limitMs)
        {
            juce::Timer::callAfterDelay (pollMs, [this, index, waitedMs] { runWhenReady (index, waitedMs + pollMs); });
            return;
        }
        step.action();
        next (index + 1);
    }

    std::vector<Step> steps;
};

struct Checks
{
    juce::StringArray failures;

    void expect (bool condition, const juce::String& what)
    {
        std::cout << (condition ? "ok     " : "FAILED ") << what << "\n";
        if (! condition)
            failures.add (what);
    }
};
} // namespace rsq::test
