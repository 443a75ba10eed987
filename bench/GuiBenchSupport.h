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
};

inline GuiSession& guiSession()
{
    static GuiSession session;
    return session;
}
} // namespace rsq::bench
