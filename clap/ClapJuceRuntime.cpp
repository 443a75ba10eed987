#include "clap/ClapJuceRuntime.h"

#include <juce_events/juce_events.h>

namespace rsq::clap
{
namespace
{
// Instances holding JUCE started; only ever touched on the host's main thread.
int users = 0;
} // namespace

ClapJuceRuntime::ClapJuceRuntime()
{
    if (users == 0)
    {
        try
        {
            juce::initialiseJuce_GUI();
        }
        catch (...)
        {
            // Drops the half-made message manager, so that the next start makes its queue again.
            juce::shutdownJuce_GUI();
            throw;
        }
    }
    ++users;
}

ClapJuceRuntime::~ClapJuceRuntime()
{
    if (--users == 0)
        juce::shutdownJuce_GUI();
}
} // namespace rsq::clap
