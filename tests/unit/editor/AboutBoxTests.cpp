/*
 * Checks the about box text built from a user name: the version, the bank format and the JUCE
 * version it is linked with, and Unknown for a blank name.
 */
#include "editor/AboutBox.h"
#include "platform/UserName.h"
#include "support/ScopedEnv.h"

#include <gtest/gtest.h>

TEST (AboutBox, MessageNamesTheUserTheFormatAndTheJuceVersionBuiltWith)
{
    EXPECT_EQ (rsq::editor::aboutBoxMessage ("ada"),
               "Ruvona Sovel Qel\nVersion 1.3.3\nSystem user: ada\n\nExpansion format: .qel\n\n"
               "This product was developed using "
                   + juce::SystemStats::getJUCEVersion() + ".\n");

    // The framework line follows the JUCE the program is linked with, whatever its major version.
    const auto message = rsq::editor::aboutBoxMessage ("ada");
    EXPECT_TRUE (message.contains ("using JUCE v" + juce::String (JUCE_MAJOR_VERSION) + "." + juce::String (JUCE_MINOR_VERSION)))
        << message;
}

TEST (AboutBox, AnUnreadableUserNameReadsUnknown)
{
    // An empty name and one made only of spaces and a tab both count as unreadable.
    for (const auto* blank : { "", "  \t" })
        EXPECT_TRUE (rsq::editor::aboutBoxMessage (blank).contains ("\nSystem user: Unknown\n")) << "[" << blank << "]";

    // ScopedEnv sets USER for this scope only; the padded value checks that userName trims the
    // spaces before the about box shows it.
    const rsq::test::ScopedEnv user ("USER", " tester ");
    EXPECT_EQ (rsq::platform::userName(), "tester");
    EXPECT_TRUE (rsq::editor::aboutBoxMessage (rsq::platform::userName()).contains ("\nSystem user: tester\n"));
}
