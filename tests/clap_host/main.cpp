// Runs the host tests against the .clap named on the command line.
#include "HostTestMain.h"

int main (int argc, char** argv) { return rsq::clap::testhost::runHostTests (argc, argv, "rsq-clap-host"); }
