// The refusal tests against the .clap named on the command line, or one host process of them
// (RefusalChild.h).
#include "RefusalChild.h"
#include "tests/clap_host/ClapTestHost.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

int main (int argc, char** argv)
{
    if (const auto childResult = rsq::test::refusals::runAsHostChild (argc, argv))
        return *childResult;

    ::testing::InitGoogleTest (&argc, argv);
    if (argc < 2)
    {
        std::fprintf (stderr, "usage: %s [gtest options] <plug-in.clap>\n", argv[0]);
        return 2;
    }
    rsq::clap::testhost::setPluginPath (argv[1]);

    char sandboxTemplate[] = "/tmp/rsq-refusals-XXXXXX";
    const char* sandbox = mkdtemp (sandboxTemplate);
    if (sandbox == nullptr)
        return 2;
    setenv ("HOME", sandbox, 1);
    setenv ("XDG_CONFIG_HOME", sandbox, 1);
    setenv ("DISPLAY", ":rsq-no-display", 1);

    const int result = RUN_ALL_TESTS();
    std::error_code ignored;
    std::filesystem::remove_all (sandbox, ignored);
    return result;
}
