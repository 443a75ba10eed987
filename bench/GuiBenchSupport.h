#pragma once

// The GUI benchmarks' JUCE session and look-and-feel, kept off any X server: the paints are
// off-screen, and an X server found by chance (JUCE tries ":0.0") must not change the figures.

#include "gui/RuvonaQelLookAndFeel.h"

#include <cstdlib>

namespace rsq::bench
{
struct GuiSession
{
    GuiSession() { setenv ("DISPLAY", ":rsq-no-display", 1); }
    juce::ScopedJuceInitialiser_GUI juce;
    rsq::gui::RuvonaQelLookAndFeel lookAndFeel;
    // JUCE's list of objects to delete at shut-down is a static of its own, made by the first such
    // object. Made here, during the session's construction, it outlives the session, whose end
    // walks it; made later (by the first glyph cache or desktop) it would be freed first.
    bool shutdownListFirst = (juce::Desktop::getInstance(), true);
};

inline GuiSession& guiSession()
{
    static GuiSession session;
    return session;
}
} // namespace rsq::bench
