#pragma once

// Command line of zel-device-sim.

#include "device_answers.h"

#include <netinet/in.h>

#include <cstdint>
#include <string>

namespace zelsim {

// Hostile datagrams sent beside the devices' answers, one set per query.
enum Mode : unsigned {
    kModeOversize = 1u << 0,
    kModePastBuffer = 1u << 1,
    kModeLoop = 1u << 2,
    kModeMarkup = 1u << 3,
    kModeFlood = 1u << 4,
};

struct SimOptions
{
    in_addr interfaceAddress{};
    std::string interfaceText;
    int durationS = 0;
    int devices = 1;
    Layout layout = Layout::Standard;
    std::string role = "master";
    std::string product = "ZEL2100";
    uint8_t baseMac[6] = {0x02, 0x5a, 0x45, 0x4c, 0x00, 0x01};
    bool upperCaseMac = false;
    std::string version = "1.0.0";
    int delayMinMs = 20;
    int delayMaxMs = 120;
    int maxQueries = 0; // 0: no limit
    unsigned modes = 0;
    int floodCount = 10000; // datagrams per second
    int floodSeconds = 1;
    uint32_t seed = 0;
    bool seedGiven = false;
    std::string readyFile;
    bool verbose = false;
};

enum class ParseResult { Run, Help, Error };

// Fills `options` from the command line; on Error, `error` says why.
ParseResult parseSimOptions(int argc, char **argv, SimOptions *options, std::string *error);

const char *simUsage();

// The role of device `index`: "alternate" makes even devices masters and odd
// ones slaves; any other text is sent as given.
std::string roleOf(const SimOptions &options, int index);

} // namespace zelsim
