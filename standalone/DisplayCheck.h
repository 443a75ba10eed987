#pragma once

#include <string>

namespace rsq::standalone
{
// Opens and closes a test connection to the X display named by DISPLAY. JUCE's window layer
// crashes during start-up when it has no display to talk to, so the program asks first. Empty when
// the display answers; otherwise the sentence to tell the user.
std::string whyDisplayIsUnreachable();
} // namespace rsq::standalone
