// zel-mdns-probe: asks for _zel_controller._udp.local the way the tool does
// (the same 44-byte query from port 5353) and prints one line per datagram
// received, with where a strict walk of its records finds TXT data. Used by
// the simulator's self-test; bounded in time, test namespaces only.

#include "cli_numbers.h"
#include "dns_message.h"
#include "dns_writer.h"
#include "multicast_socket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <getopt.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Caps the whole run computed below, as well as --interval-ms and --listen-ms each.
constexpr int kMaxRunMs = 60000;
// A large receive queue lets a burst of answers or a flood wait in the kernel while lines are
// printed.
constexpr int kReceiveBuffer = 4 * 1024 * 1024;
// Datagrams longer than this are cut to fit the buffer, but their real length is still reported.
constexpr int kMaxDatagram = 9000;

// Bytes outside printable ASCII, spaces and backslashes become \xNN, so every
// field stays one token on one line whatever a datagram holds.
std::string escaped(const std::string &text)
{
    std::string out;
    for (const char byte : text) {
        const auto c = static_cast<unsigned char>(byte);
        // Space (0x20), DEL (0x7f) and every byte from 0x80 up are escaped. The backslash is
        // escaped too, so a literal "\x41" in a datagram cannot pass for an escape: "a b" prints
        // as a\x20b.
        if (c <= 0x20 || c >= 0x7f || c == '\\') {
            // Five bytes hold the backslash, 'x', two hex digits and the terminating zero.
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::vector<uint8_t> buildQuery()
{
    // The usage text promises 44 bytes: 12 of header, 4 of type and class, and 28 for the name
    // (_zel_controller._udp.local as labels 1+15, 1+4, 1+5, plus the root byte).
    zelsim::DnsWriter w;
    w.header(0, 1, 0, 0, 0);
    w.name(zelsim::serviceName());
    w.u16(zelsim::dns::kTypePtr);
    w.u16(zelsim::dns::kClassIn);
    return w.take();
}

std::string lowerCase(std::string text)
{
    // ASCII-only lowering, so keys such as "ROLE" or "Mac" match below while values keep their
    // case.
    for (char &c : text) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

void describe(const uint8_t *data, int size, const std::string &prefix)
{
    const zelsim::DnsMessage message = zelsim::readMessage(data, size);
    std::string line = prefix + " len=" + std::to_string(size) + " qr=" + (message.isResponse() ? "1" : "0");
    line += " walk=" + (message.wellFormed() ? std::string("ok") : "error:" + escaped(message.error));
    std::string offsets;
    std::string values;
    // Every TXT record's data offset is listed, e.g. txt=91,151 for two. Values come only from the
    // first TXT whose strings read back and yield at least one of the four keys; once values holds
    // text, later TXT records are skipped.
    for (const zelsim::DnsRecord &record : message.records) {
        if (record.type != zelsim::dns::kTypeTxt)
            continue;
        offsets += (offsets.empty() ? "" : ",") + std::to_string(record.rdataOffset);
        std::vector<std::string> strings;
        if (!values.empty() || !zelsim::readCharacterStrings(data, size, record, &strings))
            continue;
        for (const std::string &entry : strings) {
            // Splitting at the first '=' keeps any later ones in the value, so "mac=a=b" prints
            // mac=a=b. Entries without '=' and keys other than the four are ignored.
            const size_t equals = entry.find('=');
            if (equals == std::string::npos)
                continue;
            const std::string key = lowerCase(entry.substr(0, equals));
            if (key == "role" || key == "product" || key == "mac" || key == "version")
                values += " " + key + "=" + escaped(entry.substr(equals + 1));
        }
    }
    line += " txt=" + (offsets.empty() ? std::string("none") : offsets) + values;
    std::printf("%s\n", line.c_str());
}

// Like the simulator's number() but without naming the option; *value is untouched on failure.
bool parseBounded(const char *text, long low, long high, int *value)
{
    long parsed = 0;
    if (!parseBoundedNumber(text, low, high, &parsed))
        return false;
    *value = static_cast<int>(parsed);
    return true;
}

const char kUsage[] =
    "Usage: zel-mdns-probe --interface-address 10.x.y.z [--queries N] [--interval-ms N] [--listen-ms N]\n"
    "                      [--expect N]\n"
    "Sends N (default 1, 0 = listen only) of the tool's 44-byte queries, one every --interval-ms\n"
    "(default 1000), and prints every datagram received until --listen-ms (default 1000) after\n"
    "the last one, or until every query is sent and --expect datagrams have come in all:\n"
    "  datagram n=.. t_ms=.. src=.. len=.. qr=0|1 walk=ok|error:why txt=OFFSETS|none role=.. product=.. mac=.. version=..\n"
    "t_ms counts from the latest query; values escape unprintable bytes and spaces as \\xNN.\n";

} // namespace

int main(int argc, char **argv)
{
    static const option kLongOptions[] = {
        {"interface-address", required_argument, nullptr, 'a'},
        {"queries", required_argument, nullptr, 'q'},
        {"interval-ms", required_argument, nullptr, 'i'},
        {"listen-ms", required_argument, nullptr, 'l'},
        {"expect", required_argument, nullptr, 'e'},
        {"help", no_argument, nullptr, 'h'},
        {nullptr, 0, nullptr, 0},
    };
    in_addr interfaceAddress{};
    std::string interfaceText;
    int queries = 1;
    int intervalMs = 1000;
    int listenMs = 1000;
    int expected = 0;
    std::string error;
    // getopt's own messages are off; the bad option is printed at the end of the loop instead.
    opterr = 0;
    for (int id; (id = getopt_long(argc, argv, "", kLongOptions, nullptr)) != -1;) {
        bool ok = true;
        switch (id) {
        case 'a':
            interfaceText = optarg;
            ok = zelsim::parseTestAddress(interfaceText, &interfaceAddress, &error);
            break;
        case 'q':
            ok = parseBounded(optarg, 0, 100, &queries);
            break;
        case 'i':
            ok = parseBounded(optarg, 1, kMaxRunMs, &intervalMs);
            break;
        case 'l':
            ok = parseBounded(optarg, 1, kMaxRunMs, &listenMs);
            break;
        case 'e':
            ok = parseBounded(optarg, 1, 1000000, &expected);
            break;
        case 'h':
            std::fputs(kUsage, stdout);
            return 0;
        default:
            ok = false;
            break;
        }
        if (!ok) {
            // `error` holds text only when parseTestAddress failed; for a bad number it is empty.
            std::fprintf(stderr, "zel-mdns-probe: bad option %s %s (see --help)\n", argv[optind - 1], error.c_str());
            return 2;
        }
    }
    // Stray non-option words are rejected here too, with the same message.
    if (interfaceText.empty() || optind < argc) {
        std::fprintf(stderr, "zel-mdns-probe: --interface-address is required\n%s", kUsage);
        return 2;
    }
    // Query n (counted from 0) goes out at n * interval, and the run ends listenMs after the last
    // one. Three queries every 1000 ms with listen 1000 give 3000 ms; 0 queries means listen only.
    const long runMs = static_cast<long>(queries > 0 ? queries - 1 : 0) * intervalMs + listenMs;
    if (runMs > kMaxRunMs) {
        std::fprintf(stderr, "zel-mdns-probe: a run may last at most %d ms\n", kMaxRunMs);
        return 2;
    }

    const int s = zelsim::openMulticastSocket(interfaceAddress, kReceiveBuffer, &error);
    if (s < 0) {
        std::fprintf(stderr, "zel-mdns-probe: %s on %s\n", error.c_str(), interfaceText.c_str());
        return 1;
    }

    const std::vector<uint8_t> query = buildQuery();
    const Clock::time_point start = Clock::now();
    // The deadline is fixed from the start, so a steady stream of datagrams cannot extend the run.
    const Clock::time_point end = start + std::chrono::milliseconds(runMs);
    Clock::time_point lastQuery = start;
    int sent = 0;
    long received = 0;
    uint8_t buffer[kMaxDatagram];
    for (;;) {
        Clock::time_point now = Clock::now();
        // Ends early only when --expect was given, every query has been sent and that many
        // datagrams have arrived; otherwise the run lasts until the deadline.
        if (now >= end || (expected > 0 && received >= expected && sent == queries))
            break;
        // Sends at most one due query per pass. A failed send is still counted, so the schedule
        // and the summary move on.
        if (sent < queries && now >= start + std::chrono::milliseconds(static_cast<long>(sent) * intervalMs)) {
            if (!zelsim::sendToGroup(s, query.data(), static_cast<int>(query.size())))
                std::fprintf(stderr, "zel-mdns-probe: sendto: %s\n", std::strerror(errno));
            // lastQuery is the time base of each datagram's t_ms.
            lastQuery = now;
            ++sent;
            std::printf("query n=%d len=%zu\n", sent, query.size());
        }
        // Sleeps until the next query is due or the deadline, whichever comes first. duration_cast
        // rounds down, so the extra 1 ms keeps poll from waking just short of the due time and
        // spinning.
        Clock::time_point wake = end;
        if (sent < queries)
            wake = std::min(wake, start + std::chrono::milliseconds(static_cast<long>(sent) * intervalMs));
        const auto waitMs = std::chrono::duration_cast<std::chrono::milliseconds>(wake - now).count() + 1;
        pollfd entry{s, POLLIN, 0};
        // A timeout or an interrupted poll just goes round again to re-check the clock.
        if (::poll(&entry, 1, static_cast<int>(waitMs)) <= 0)
            continue;
        // Drains every queued datagram. The socket is non-blocking, so recvfrom fails once the
        // queue is empty, which ends the drain.
        for (;;) {
            sockaddr_in sender{};
            socklen_t senderLength = sizeof sender;
            // With MSG_TRUNC, recvfrom returns a datagram's real length even when it exceeded the
            // buffer, so len= shows the size that was sent.
            const ssize_t length = ::recvfrom(s, buffer, sizeof buffer, MSG_TRUNC,
                                              reinterpret_cast<sockaddr *>(&sender), &senderLength);
            if (length < 0)
                break;
            now = Clock::now();
            ++received;
            char from[INET_ADDRSTRLEN] = {};
            inet_ntop(AF_INET, &sender.sin_addr, from, sizeof from);
            char prefix[128];
            std::snprintf(prefix, sizeof prefix, "datagram n=%ld t_ms=%.1f src=%s", received,
                          std::chrono::duration<double, std::milli>(now - lastQuery).count(), from);
            // Parsing sees only the bytes actually held in the buffer, at most kMaxDatagram.
            const int size = static_cast<int>(length) < kMaxDatagram ? static_cast<int>(length) : kMaxDatagram;
            describe(buffer, size, prefix);
        }
    }
    ::close(s);
    // queries counts send attempts, failed ones included.
    std::printf("summary queries=%d datagrams=%ld\n", sent, received);
    return 0;
}
