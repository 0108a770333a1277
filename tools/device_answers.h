#pragma once

// The datagrams the simulator sends: a device's answer in one of three
// layouts, and the hostile datagrams the tool must survive. Each builder
// checks its own offsets, so a change that moves the TXT data fails loudly at
// start-up instead of silently testing something else.

#include <netinet/in.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace zelsim {

using Datagram = std::vector<uint8_t>;

enum class Layout {
    Standard, // PTR, TXT: the TXT data starts at byte 91
    SrvFirst, // PTR, SRV, TXT, A: the TXT data starts at byte 148
    Elsewhere // longer instance name, PTR, SRV, A, TXT: TXT data at byte 151
};

constexpr int kStandardTxtOffset = 91;
constexpr int kSrvFirstTxtOffset = 148;
constexpr int kElsewhereTxtOffset = 151;

// The four TXT values as they go on the wire, unchecked.
struct DeviceProfile
{
    std::string role;
    std::string product;
    std::string mac;
    std::string version;
};

Datagram buildDeviceAnswer(const DeviceProfile &device, Layout layout, in_addr address);

// "aa:bb:cc:dd:ee:ff" to six bytes; false for any other shape.
bool parseMac(const std::string &text, uint8_t mac[6]);
// The base mac with `index` added to its last three bytes (modulo 2^24), in
// the base's letter case.
std::string deviceMac(const uint8_t base[6], bool upperCase, int index);

// Macs of the hostile answers that carry a well-shaped description, so a test
// can tell whether the tool listed one of them.
constexpr char kOversizeMac[] = "de:ad:be:ef:15:00";
constexpr char kPastBufferMac[] = "de:ad:be:ef:10:24";
constexpr char kLoopMacPrefix[] = "de:ad:be:ef:00:0"; // followed by 1..4

// A well-formed 1500-byte answer with a valid description at 91: more than
// the tool's 1024-byte buffer, so it must be a failed receive, never a device.
Datagram buildOversizeAnswer();

// 1024 bytes; the description at 91 has four length bytes of 255 whose last
// string runs past the end. The first three values end at a zero byte inside
// their strings ("master", "ZEL1024", kPastBufferMac); the TXT record's data
// length claims all 1024 bytes of the strings, so the message is malformed.
Datagram buildPastBufferAnswer();

// Four responses whose names a reader must refuse: a pointer to itself, a
// cycle of backward pointers, a pointer past the end, and a first name that is
// a pointer to itself. Each carries a TXT record whose owner name is broken
// (its data at byte 85, or 59 in the last), off the fixed positions so that a
// reader has to walk the names to find it.
std::vector<Datagram> buildLoopAnswers();

// A standard-layout answer whose four values hold markup and control
// characters (line breaks among them); product and mac keep the valid
// 7 and 17 character shape so the tool lists the device.
Datagram buildMarkupAnswer();
DeviceProfile markupProfile();

// The `index`th datagram of a flood: junk, truncated and invalid answers,
// other hosts' queries, and copies of the `realCount` datagrams at
// `realAnswers` (if any), in turn.
Datagram buildFloodDatagram(std::mt19937 &random, long index, const Datagram *realAnswers, size_t realCount);

} // namespace zelsim
