#include "GuiRender.h"

namespace juce
{
// JUCE's own step of its message loop; the loop functions that take a time limit are not built here.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace rsq::gui::testing
{
void pumpMessages()
{
    for (int i = 0; i < 1000 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
    {
    }
}
} // namespace rsq::gui::testing
