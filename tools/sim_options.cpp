/*
 * Turns the zel-device-sim command line into a SimOptions record in two passes. getopt_long walks
 * the long options, and each case checks and stores its value as it arrives. After the loop, the
 * rules that span options are checked on the filled record: address and duration required, devices
 * or a mode, delay order, TXT value lengths. The first failure stops parsing with its reason in
 * `error`, and --help returns Help at once. Fields never given keep SimOptions' defaults, which
 * the checks after the loop rely on, such as durationS starting at 0.
 */
#include "sim_options.h"

#include "cli_numbers.h"
#include "multicast_socket.h"

#include <cerrno>
#include <cstdlib>
#include <getopt.h>
#include <sstream>

namespace zelsim {

namespace {

// Inclusive upper bounds handed to number(): --duration-s 600 passes and 601 fails. kMaxDurationS
// also bounds --flood-seconds.
constexpr int kMaxDurationS = 600;
constexpr int kMaxDevices = 5000;
constexpr int kMaxDelayMs = 10000;
constexpr int kMaxFloodCount = 100000;
// "version=" and "product=" take 8 of a character-string's 255 bytes.
constexpr size_t kMaxValueLength = 247;

// Values getopt_long returns for each long option. They start at 1000, above any character, and
// follow kLongOptions' order one for one, because number() names an option as kLongOptions[id -
// kInterfaceAddress]. For example, kDevices is 1002 and indexes entry 2, "devices". Reordering one
// list without the other names the wrong option in errors.
enum OptionId {
    kInterfaceAddress = 1000,
    kDurationS,
    kDevices,
    kLayout,
    kRole,
    kProduct,
    kMac,
    kVersion,
    kDelayMin,
    kDelayMax,
    kMaxQueries,
    kModeOption,
    kFloodCount,
    kFloodSeconds,
    kSeed,
    kReadyFile,
    kVerbose,
    kHelp,
};


// ORs each known word's bit into *modes without clearing earlier bits, so "--mode loop --mode
// flood" sets both. "normal" is accepted and adds nothing. An empty word, as in "loop,,flood", or
// any unknown word returns false. An empty argument yields no words and returns true with no bits
// set.
bool parseModes(const std::string &text, unsigned *modes)
{
    std::stringstream list(text);
    std::string mode;
    while (std::getline(list, mode, ',')) {
        if (mode == "oversize")
            *modes |= kModeOversize;
        else if (mode == "past-buffer")
            *modes |= kModePastBuffer;
        else if (mode == "loop")
            *modes |= kModeLoop;
        else if (mode == "markup")
            *modes |= kModeMarkup;
        else if (mode == "flood")
            *modes |= kModeFlood;
        else if (mode != "normal")
            return false;
    }
    return true;
}

// Only ASCII A..Z count, so a single upper-case hex digit anywhere in --mac, as in
// 02:5A:45:4c:00:01, marks the whole address upper-case.
bool hasUpperCase(const std::string &text)
{
    for (char c : text) {
        if (c >= 'A' && c <= 'Z')
            return true;
    }
    return false;
}

} // namespace

// The defaults and ranges quoted here must be kept in step by hand with SimOptions and the bounds
// above.
const char *simUsage()
{
    return "Usage: zel-device-sim --interface-address 10.x.y.z --duration-s N [options]\n"
           "Plays ZEL devices answering mDNS queries for _zel_controller._udp.local on the\n"
           "interface that holds the given address (inside 10.0.0.0/8 only: run it in a test\n"
           "network namespace). Exits by itself after N seconds (at most 600).\n"
           "\n"
           "  --devices K          devices played, 0..5000 (default 1; 0 needs a --mode);\n"
           "                       device i has the base mac plus i in its last three bytes\n"
           "  --layout L           standard (TXT data at byte 91, default), srv-first (PTR,\n"
           "                       SRV, TXT, A: TXT data at 148), elsewhere (longer instance\n"
           "                       name, PTR, SRV, A, TXT: TXT data at 151)\n"
           "  --role R             master (default), slave, alternate (even devices master,\n"
           "                       odd slave), or any text, sent as given\n"
           "  --product P          default ZEL2100\n"
           "  --mac M              base mac aa:bb:cc:dd:ee:ff (default 02:5a:45:4c:00:01);\n"
           "                       upper-case digits are sent upper-case\n"
           "  --version V          default 1.0.0\n"
           "  --delay-min-ms N     each answer waits a random delay after the query\n"
           "  --delay-max-ms N     (default 20..120, RFC 6762 section 6)\n"
           "  --max-queries N      answer N queries, send what is due, then exit\n"
           "  --mode M[,M...]      hostile datagrams sent beside the devices' answers:\n"
           "                       oversize     one 1500-byte answer per query (mac de:ad:be:ef:15:00)\n"
           "                       past-buffer  a 1024-byte answer whose description at 91\n"
           "                                    runs past its end (mac de:ad:be:ef:10:24)\n"
           "                       loop         a pointer to itself, a backward pointer cycle,\n"
           "                                    a pointer past the end, a looping first name\n"
           "                       markup       markup and control characters in every value\n"
           "                       flood        --flood-count datagrams per second of junk,\n"
           "                                    invalid answers, queries and copies of the\n"
           "                                    devices' answers, from the first query on\n"
           "  --flood-count N      default 10000 per second (at most 100000)\n"
           "  --flood-seconds N    default 1\n"
           "  --seed N             seed of the delays and the flood (default: random)\n"
           "  --ready-file PATH    written once the group is joined\n"
           "  --verbose            one line per query and datagram on stderr\n";
}

// "alternate" is the only role mapped per device: index 0 is master, 1 slave, 2 master. Any other
// text, "master" included, is returned unchanged for every index.
std::string roleOf(const SimOptions &options, int index)
{
    if (options.role == "alternate")
        return index % 2 == 0 ? "master" : "slave";
    return options.role;
}

ParseResult parseSimOptions(int argc, char **argv, SimOptions *options, std::string *error)
{
    static const option kLongOptions[] = {
        {"interface-address", required_argument, nullptr, kInterfaceAddress},
        {"duration-s", required_argument, nullptr, kDurationS},
        {"devices", required_argument, nullptr, kDevices},
        {"layout", required_argument, nullptr, kLayout},
        {"role", required_argument, nullptr, kRole},
        {"product", required_argument, nullptr, kProduct},
        {"mac", required_argument, nullptr, kMac},
        {"version", required_argument, nullptr, kVersion},
        {"delay-min-ms", required_argument, nullptr, kDelayMin},
        {"delay-max-ms", required_argument, nullptr, kDelayMax},
        {"max-queries", required_argument, nullptr, kMaxQueries},
        {"mode", required_argument, nullptr, kModeOption},
        {"flood-count", required_argument, nullptr, kFloodCount},
        {"flood-seconds", required_argument, nullptr, kFloodSeconds},
        {"seed", required_argument, nullptr, kSeed},
        {"ready-file", required_argument, nullptr, kReadyFile},
        {"verbose", no_argument, nullptr, kVerbose},
        {"help", no_argument, nullptr, kHelp},
        {nullptr, 0, nullptr, 0},
    };

    // Resetting optind to 1 makes getopt_long start again at argv[1]. Setting opterr to 0 stops
    // getopt printing its own complaints, leaving unknown options to the default case.
    optind = 1;
    opterr = 0;
    long value = 0;
    for (;;) {
        // The empty short-option string means only long options are accepted; a short "-x" comes
        // back as '?' and lands in the default case.
        const int id = getopt_long(argc, argv, "", kLongOptions, nullptr);
        if (id == -1)
            break;
        // optarg is null for --verbose and --help, so argument is then an empty string.
        const std::string argument = optarg ? optarg : "";
        // Stores into *target only when optarg parses within low..high; on failure *target keeps
        // its old value. The message names the option through its enum value, e.g. --devices 6000
        // gives "--devices needs a number in 0..5000, not '6000'".
        auto number = [&](long low, long high, int *target) {
            if (!parseBoundedNumber(optarg, low, high, &value)) {
                *error = std::string("--") + kLongOptions[id - kInterfaceAddress].name + " needs a number in "
                         + std::to_string(low) + ".." + std::to_string(high) + ", not '" + argument + "'";
                return false;
            }
            *target = static_cast<int>(value);
            return true;
        };
        switch (id) {
        case kInterfaceAddress:
            // The text is kept before the check, so it stays set even when the address is
            // rejected. The veth check happens only when the socket is opened.
            options->interfaceText = argument;
            if (!parseTestAddress(argument, &options->interfaceAddress, error))
                return ParseResult::Error;
            break;
        case kDurationS:
            // The lower bound of 1 keeps 0 free as the "never given" marker tested after the loop.
            if (!number(1, kMaxDurationS, &options->durationS))
                return ParseResult::Error;
            break;
        case kDevices:
            if (!number(0, kMaxDevices, &options->devices))
                return ParseResult::Error;
            break;
        case kLayout:
            if (argument == "standard")
                options->layout = Layout::Standard;
            else if (argument == "srv-first")
                options->layout = Layout::SrvFirst;
            else if (argument == "elsewhere")
                options->layout = Layout::Elsewhere;
            else {
                *error = "unknown layout '" + argument + "'";
                return ParseResult::Error;
            }
            break;
        case kRole:
            options->role = argument;
            break;
        case kProduct:
            options->product = argument;
            break;
        case kMac:
            if (!parseMac(argument, options->baseMac)) {
                *error = "--mac needs the form aa:bb:cc:dd:ee:ff, not '" + argument + "'";
                return ParseResult::Error;
            }
            // Case is remembered apart from the parsed bytes; a later --mac replaces both.
            options->upperCaseMac = hasUpperCase(argument);
            break;
        case kVersion:
            options->version = argument;
            break;
        case kDelayMin:
            if (!number(0, kMaxDelayMs, &options->delayMinMs))
                return ParseResult::Error;
            break;
        case kDelayMax:
            if (!number(0, kMaxDelayMs, &options->delayMaxMs))
                return ParseResult::Error;
            break;
        case kMaxQueries:
            // 0 keeps meaning "no limit", as in SimOptions.
            if (!number(0, 1000000, &options->maxQueries))
                return ParseResult::Error;
            break;
        case kModeOption:
            if (!parseModes(argument, &options->modes)) {
                *error = "unknown mode in '" + argument + "'";
                return ParseResult::Error;
            }
            break;
        case kFloodCount:
            if (!number(1, kMaxFloodCount, &options->floodCount))
                return ParseResult::Error;
            break;
        case kFloodSeconds:
            if (!number(1, kMaxDurationS, &options->floodSeconds))
                return ParseResult::Error;
            break;
        case kSeed: {
            int seed = 0;
            // Bounding an int at 2^31 - 1 keeps the cast to uint32_t from seeing a negative value.
            // seedGiven separates an explicit --seed 0 from no seed at all.
            if (!number(0, 2147483647, &seed))
                return ParseResult::Error;
            options->seed = static_cast<uint32_t>(seed);
            options->seedGiven = true;
            break;
        }
        case kReadyFile:
            options->readyFile = argument;
            break;
        case kVerbose:
            options->verbose = true;
            break;
        case kHelp:
            return ParseResult::Help;
        // Both unknown options and a missing required value arrive here; argv[optind - 1] is
        // quoted as the offending word.
        default:
            *error = std::string("unknown option or missing value: ") + argv[optind - 1];
            return ParseResult::Error;
        }
    }

    // A word that is not an option is left at or after optind; the first such word is reported.
    if (optind < argc) {
        *error = std::string("unexpected argument: ") + argv[optind];
        return ParseResult::Error;
    }
    if (options->interfaceText.empty()) {
        *error = "--interface-address is required";
        return ParseResult::Error;
    }
    // durationS can be 0 here only when --duration-s never appeared, because number() accepts only
    // 1..600.
    if (options->durationS == 0) {
        *error = "--duration-s is required: the simulator always stops by itself";
        return ParseResult::Error;
    }
    // With no devices and no mode nothing would ever be sent; --devices 0 with any mode is
    // allowed.
    if (options->devices == 0 && options->modes == 0) {
        *error = "--devices 0 plays nothing; give a --mode";
        return ParseResult::Error;
    }
    // Checked after the loop so the two options may come in either order; equal values give a
    // fixed delay.
    if (options->delayMinMs > options->delayMaxMs) {
        *error = "--delay-min-ms is greater than --delay-max-ms";
        return ParseResult::Error;
    }
    // 247 leaves room for the 8-byte "version=" or "product=" key inside one 255-byte
    // character-string. role gets the same limit with room to spare. Sizes count bytes, not
    // characters.
    if (options->role.size() > kMaxValueLength || options->product.size() > kMaxValueLength
        || options->version.size() > kMaxValueLength) {
        *error = "a TXT value is longer than 247 bytes";
        return ParseResult::Error;
    }
    return ParseResult::Run;
}

} // namespace zelsim
