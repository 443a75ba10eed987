#pragma once

namespace rsq::clap::testhost
{
// The main of a host test program: runs the tests against the .clap named last on the command line,
// with HOME and XDG_CONFIG_HOME in a sandbox of that name and no display unless a test starts one.
int runHostTests (int argc, char** argv, const char* sandboxName);
} // namespace rsq::clap::testhost
