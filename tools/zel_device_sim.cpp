// zel-device-sim: plays ZEL devices answering mDNS queries on one interface
// of a test network namespace. See --help.

#include "device_simulator.h"
#include "sim_options.h"

#include <cstdio>

int main(int argc, char **argv)
{
    zelsim::SimOptions options;
    std::string error;
    switch (zelsim::parseSimOptions(argc, argv, &options, &error)) {
    case zelsim::ParseResult::Help:
        std::fputs(zelsim::simUsage(), stdout);
        return 0;
    case zelsim::ParseResult::Error:
        std::fprintf(stderr, "zel-device-sim: %s (see --help)\n", error.c_str());
        return 2;
    case zelsim::ParseResult::Run:
        break;
    }
    zelsim::DeviceSimulator simulator(options);
    return simulator.run();
}
