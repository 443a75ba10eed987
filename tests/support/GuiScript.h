#pragma once

// Running a window test on the message thread: steps one after another, each after its own pause or
// once the state it needs holds, and a list of checks printed as they pass or fail.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <iostream>
#include <utility>
#include <vector>

namespace rsq::test
{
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

    // Runs the step once every message posted before it has been handled (a triggerClick is one) and
    // then the condition holds. A condition still false at the limit, generous for a loaded machine,
    // fails the check named by `awaited`, and the step runs all the same: its own checks then say
    // what the missing state broke.
    void thenWhen (std::function<bool()> condition, Checks& checks, const juce::String& awaited, std::function<void()> step,
                   int limitMs = 20000)
    {
        steps.push_back ({ 0, std::move (step), std::move (condition), limitMs, &checks, awaited });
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
        Checks* checks = nullptr;
        juce::String awaited = {};
        juce::uint32 startedMs = 0;
    };

    void next (size_t index)
    {
        if (index >= steps.size())
        {
            juce::MessageManager::getInstance()->stopDispatchLoop();
            return;
        }
        if (steps[index].checks != nullptr)
        {
            // Queued behind every message the steps before posted.
            juce::MessageManager::callAsync ([this, index] {
                steps[index].startedMs = juce::Time::getMillisecondCounter();
                runWhenReady (index, 0);
            });
            return;
        }
        juce::Timer::callAfterDelay (steps[index].pauseMs, [this, index] { runWhenReady (index, 0); });
    }

    void runWhenReady (size_t index, int waitedMs)
    {
        constexpr int pollMs = 50;
        auto& step = steps[index];
        if (step.condition != nullptr && ! step.condition())
        {
            if (waitedMs < step.limitMs)
            {
                juce::Timer::callAfterDelay (pollMs, [this, index, waitedMs] { runWhenReady (index, waitedMs + pollMs); });
                return;
            }
            if (step.checks != nullptr)
            {
                const auto waited = (juce::Time::getMillisecondCounter() - step.startedMs) / 1000.0;
                step.checks->expect (false, step.awaited + " (still not so after " + juce::String (waited, 1) + " s)");
            }
        }
        step.action();
        next (index + 1);
    }

    std::vector<Step> steps;
};
} // namespace rsq::test
