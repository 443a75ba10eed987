/*
 * Gives the logon name with white space trimmed from both ends.
 */
#include "platform/UserName.h"

namespace rsq::platform
{
juce::String userName()
{
    return juce::SystemStats::getLogonName().trim();
}
} // namespace rsq::platform
