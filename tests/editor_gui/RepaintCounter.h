#pragma once

// Counts repaints over the whole editor for the idle checks, and names what repainted; the window
// checks also wait on it until a change has painted and settled before a screenshot.

#include <juce_gui_basics/juce_gui_basics.h>

#include <cxxabi.h>
#include <cstdlib>
#include <typeinfo>

namespace rsq::editorgui
{
// Lies over the whole editor and takes no clicks: every repaint of the editor or of any widget
// repaints the area below it, so it paints too. Each paint notes the innermost widget holding the
// painted area, so a failed idle check says which widget asked for it.
//
// An idle check counts only once the last change has settled: on a loaded machine the repaint of a
// page switch, or of the widget that the switch put under the resting pointer (a hover), can land
// seconds later, after a fixed pause.
struct RepaintCounter : juce::Component
{
    RepaintCounter() { setInterceptsMouseClicks (false, false); }

    void paint (juce::Graphics& g) override
    {
        ++paints;
        lastPaintMs = juce::Time::getMillisecondCounter();
        const auto area = g.getClipBounds();
        painted.add (describe (innermostHolding (area)) + " at " + area.toString());
    }

    // Call after the last change. Settled means every message posted until now has been handled (a
    // hover arrives as one), and then no paint came for two status ticks: the window's next frame
    // has painted whatever was pending, and a tick that follows a change has had its turn.
    void startSettling()
    {
        drained = false;
        juce::MessageManager::callAsync ([self = SafePointer<RepaintCounter> (this)] {
            if (self != nullptr)
            {
                self->drained = true;
                self->drainedMs = juce::Time::getMillisecondCounter();
            }
        });
    }

    bool isSettled() const
    {
        constexpr juce::uint32 quietMs = 1000;
        return drained && juce::Time::getMillisecondCounter() - juce::jmax (drainedMs, lastPaintMs) >= quietMs;
    }

    // Painted since the last reset, then settled: the change made after the reset is on the screen
    // and a screenshot may show it.
    bool hasPaintedAndSettled() const { return paints > 0 && isSettled(); }

    void reset()
    {
        paints = 0;
        painted.clear();
    }

    // "N paints", then what each one covered.
    juce::String summary() const
    {
        return juce::String (paints) + " paints" + (painted.isEmpty() ? "" : ": " + painted.joinIntoString ("; "));
    }

    int paints = 0;
    juce::StringArray painted;

private:
    bool drained = false;
    juce::uint32 lastPaintMs = 0, drainedMs = 0;

    // The frontmost visible widget below the counter that holds the area, descending as far as one does.
    juce::Component* innermostHolding (juce::Rectangle<int> area) const
    {
        auto* holder = getParentComponent();
        if (holder == nullptr)
            return nullptr;
        area += getPosition();
        for (bool descended = true; descended;)
        {
            descended = false;
            const auto& children = holder->getChildren();
            for (int i = children.size(); --i >= 0;)
            {
                auto* child = children.getUnchecked (i);
                if (child != this && child->isVisible() && child->getBounds().contains (area))
                {
                    area -= child->getPosition();
                    holder = child;
                    descended = true;
                    break;
                }
            }
        }
        return holder;
    }

    static juce::String describe (const juce::Component* c)
    {
        if (c == nullptr)
            return "nothing";
        const auto viewId = c->getProperties()["viewID"].toString();
        int status = 0;
        char* demangled = abi::__cxa_demangle (typeid (*c).name(), nullptr, nullptr, &status);
        const juce::String type (status == 0 && demangled != nullptr ? demangled : typeid (*c).name());
        std::free (demangled);
        return type + (viewId.isNotEmpty() ? " " + viewId : c->getName().isNotEmpty() ? " \"" + c->getName() + "\"" : "");
    }
};
} // namespace rsq::editorgui
