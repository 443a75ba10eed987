// The refusal tests against the .clap named on the command line, or one host process of them
// (RefusalChild.h).
#include "RefusalChild.h"
#include "tests/clap_host/HostTestMain.h"

int main (int argc, char** argv)
{
    if (const auto childResult = rsq::test::refusals::runAsHostChild (argc, argv))
        return *childResult;
    return rsq::clap::testhost::runHostTests (argc, argv, "rsq-refusals");
}
