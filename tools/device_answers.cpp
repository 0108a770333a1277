#include "device_answers.h"

#include "dns_writer.h"

#include <cstdio>
#include <stdexcept>

namespace zelsim {

namespace {

// RFC 6762 section 10: 75 minutes for records that name no host, 120 s for
// those that do (SRV, A).
constexpr uint32_t kServiceTtl = 4500;
constexpr uint32_t kHostTtl = 120;
constexpr uint16_t kServicePort = 5000;
constexpr int kStandardInstanceLength = 26;
constexpr int kSrvFirstHostLength = 36;
constexpr int kElsewhereInstanceLength = 33;
constexpr int kOversizeLength = 1500;
constexpr int kPastBufferLength = 1024;

// Offsets of the service name's labels, written first in every answer.
struct ServiceName
{
    int start;
    int local; // the "local" label, shared by host names
};

std::string fitted(std::string text, size_t length, char filler)
{
    text.resize(length, filler);
    return text;
}

std::string macDigits(const std::string &mac)
{
    std::string digits;
    for (char c : mac) {
        if (c != ':')
            digits += c;
    }
    return digits;
}

ServiceName writeServiceName(DnsWriter &w)
{
    ServiceName name{};
    name.start = w.label("_zel_controller");
    w.label("_udp");
    name.local = w.label("local");
    w.u8(0);
    return name;
}

// PTR from the service name to the instance; returns the instance's offset.
int writePtr(DnsWriter &w, const ServiceName &service, const std::string &instance)
{
    const int length = w.recordHeader(dns::kTypePtr, dns::kClassIn, kServiceTtl);
    const int start = w.label(instance);
    w.pointer(service.start);
    w.endRdata(length);
    return start;
}

void writeDescription(DnsWriter &w, const DeviceProfile &device)
{
    w.characterString("role=" + device.role);
    w.characterString("product=" + device.product);
    w.characterString("mac=" + device.mac);
    w.characterString("version=" + device.version);
}

// TXT owned by the instance; returns where its data starts. The record is
// left open so callers may add strings; close it with endRdata().
int openTxt(DnsWriter &w, int instance, int *lengthPos)
{
    w.pointer(instance);
    *lengthPos = w.recordHeader(dns::kTypeTxt, dns::kClassInCacheFlush, kServiceTtl);
    return w.position();
}

// SRV owned by the instance, target `host`.local; returns the target's offset.
int writeSrv(DnsWriter &w, const ServiceName &service, int instance, const std::string &host)
{
    w.pointer(instance);
    const int length = w.recordHeader(dns::kTypeSrv, dns::kClassInCacheFlush, kHostTtl);
    w.u16(0); // priority
    w.u16(0); // weight
    w.u16(kServicePort);
    const int target = w.label(host);
    w.pointer(service.local);
    w.endRdata(length);
    return target;
}

void writeA(DnsWriter &w, int host, in_addr address)
{
    w.pointer(host);
    const int length = w.recordHeader(dns::kTypeA, dns::kClassInCacheFlush, kHostTtl);
    const uint32_t value = ntohl(address.s_addr);
    w.u32(value);
    w.endRdata(length);
}

void expectOffset(int actual, int expected, const char *what)
{
    if (actual != expected) {
        throw std::logic_error(std::string(what) + " TXT data at " + std::to_string(actual) + ", expected "
                               + std::to_string(expected));
    }
}

std::string withZeros(const std::string &text, size_t length)
{
    return fitted(text, length, '\0');
}

Datagram randomBytes(std::mt19937 &random, int length)
{
    std::uniform_int_distribution<int> byte(0, 255);
    Datagram bytes(static_cast<size_t>(length));
    for (uint8_t &b : bytes)
        b = static_cast<uint8_t>(byte(random));
    return bytes;
}

} // namespace

// The standard layout up to the TXT data: a PTR to an instance name of 26
// characters, then the TXT record's header, so the data starts at byte 91.
// Returns where the TXT record's data length goes.
int openStandardAnswer(DnsWriter &w, const std::string &instanceName, char fill, const char *what)
{
    w.header(dns::kFlagsResponse, 0, 2, 0, 0);
    const ServiceName service = writeServiceName(w);
    const int instance = writePtr(w, service, fitted(instanceName, kStandardInstanceLength, fill));
    int txtLength = 0;
    expectOffset(openTxt(w, instance, &txtLength), kStandardTxtOffset, what);
    return txtLength;
}

Datagram buildDeviceAnswer(const DeviceProfile &device, Layout layout, in_addr address)
{
    DnsWriter w;
    const std::string digits = macDigits(device.mac);
    switch (layout) {
    case Layout::Standard: {
        const int txtLength = openStandardAnswer(w, "zel" + digits + "-controller", '0', "standard");
        writeDescription(w, device);
        w.endRdata(txtLength);
        break;
    }
    case Layout::SrvFirst: {
        w.header(dns::kFlagsResponse, 0, 4, 0, 0);
        const ServiceName service = writeServiceName(w);
        const int instance =
            writePtr(w, service, fitted("zel" + digits + "-controller", kStandardInstanceLength, '0'));
        // The SRV target's length is what puts the TXT data at 148.
        const int host =
            writeSrv(w, service, instance, fitted("zel-" + digits + "-controller-host-sim", kSrvFirstHostLength, '0'));
        int txtLength = 0;
        expectOffset(openTxt(w, instance, &txtLength), kSrvFirstTxtOffset, "srv-first");
        writeDescription(w, device);
        w.endRdata(txtLength);
        writeA(w, host, address);
        break;
    }
    case Layout::Elsewhere: {
        w.header(dns::kFlagsResponse, 0, 4, 0, 0);
        const ServiceName service = writeServiceName(w);
        const int instance =
            writePtr(w, service, fitted("ZEL Controller " + digits + " (sim)", kElsewhereInstanceLength, '0'));
        const int host = writeSrv(w, service, instance, "zel-" + digits);
        writeA(w, host, address);
        int txtLength = 0;
        expectOffset(openTxt(w, instance, &txtLength), kElsewhereTxtOffset, "elsewhere");
        writeDescription(w, device);
        w.endRdata(txtLength);
        break;
    }
    }
    return w.take();
}

bool parseMac(const std::string &text, uint8_t mac[6])
{
    if (text.size() != 17)
        return false;
    for (int i = 0; i < 6; ++i) {
        if (i > 0 && text[static_cast<size_t>(i * 3 - 1)] != ':')
            return false;
        unsigned value = 0;
        for (int d = 0; d < 2; ++d) {
            const char c = text[static_cast<size_t>(i * 3 + d)];
            unsigned digit;
            if (c >= '0' && c <= '9')
                digit = static_cast<unsigned>(c - '0');
            else if (c >= 'a' && c <= 'f')
                digit = static_cast<unsigned>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                digit = static_cast<unsigned>(c - 'A' + 10);
            else
                return false;
            value = value * 16 + digit;
        }
        mac[i] = static_cast<uint8_t>(value);
    }
    return true;
}

std::string deviceMac(const uint8_t base[6], bool upperCase, int index)
{
    const uint32_t low = ((static_cast<uint32_t>(base[3]) << 16) | (static_cast<uint32_t>(base[4]) << 8) | base[5])
                         + static_cast<uint32_t>(index);
    const uint8_t bytes[6] = {base[0], base[1], base[2], static_cast<uint8_t>(low >> 16),
                              static_cast<uint8_t>(low >> 8), static_cast<uint8_t>(low)};
    char text[18];
    std::snprintf(text, sizeof text, upperCase ? "%02X:%02X:%02X:%02X:%02X:%02X" : "%02x:%02x:%02x:%02x:%02x:%02x",
                  bytes[0], bytes[1], bytes[2], bytes[3], bytes[4], bytes[5]);
    return text;
}

Datagram buildOversizeAnswer()
{
    DnsWriter w;
    const int txtLength = openStandardAnswer(w, "zeldeadbeef1500-oversize", '0', "oversize");
    writeDescription(w, {"master", "ZEL1500", kOversizeMac, "oversize"});
    // Fill the TXT data with padding strings up to the exact size; a chunk of
    // n bytes is one length byte and n - 1 bytes.
    int remaining = kOversizeLength - w.position();
    while (remaining > 0) {
        const int chunk = remaining < 256 ? remaining : 256;
        w.characterString(fitted("pad=", static_cast<size_t>(chunk - 1), 'x'));
        remaining -= chunk;
    }
    w.endRdata(txtLength);
    return w.take();
}

Datagram buildPastBufferAnswer()
{
    DnsWriter w;
    const int txtLength = openStandardAnswer(w, "zeldeadbeef1024-pastbuffer", '0', "past-buffer");
    w.characterString(withZeros("role=master", 255));
    w.characterString(withZeros("product=ZEL1024", 255));
    w.characterString(withZeros(std::string("mac=") + kPastBufferMac, 255));
    w.u8(255);
    w.raw("version=past-buffer");
    w.padTo(kPastBufferLength, 'x');
    w.patchU16(txtLength, 4 * 256);
    return w.take();
}

std::vector<Datagram> buildLoopAnswers()
{
    std::vector<Datagram> answers;
    for (int kind = 1; kind <= 4; ++kind) {
        DnsWriter w;
        w.header(dns::kFlagsResponse, 0, 2, 0, 0);
        ServiceName service{};
        if (kind == 4) {
            service.start = w.position();
            w.pointer(service.start);
        } else {
            service = writeServiceName(w);
        }
        const int length = w.recordHeader(dns::kTypePtr, dns::kClassIn, kServiceTtl);
        const int instance = w.label(fitted("zel-loop-" + std::to_string(kind), 20, '0'));
        switch (kind) {
        case 1: // the pointer names itself
            w.pointer(w.position());
            break;
        case 2: // backwards, yet back to the label that leads here again
            w.pointer(instance);
            break;
        case 3: // the offset lies far past the end of the message
            w.pointer(0x3ff);
            break;
        default:
            w.pointer(service.start);
            break;
        }
        w.endRdata(length);
        int txtLength = 0;
        openTxt(w, instance, &txtLength);
        writeDescription(w, {"master", "ZEL0LP" + std::to_string(kind), kLoopMacPrefix + std::to_string(kind), "loop"});
        w.endRdata(txtLength);
        answers.push_back(w.take());
    }
    return answers;
}

DeviceProfile markupProfile()
{
    DeviceProfile profile;
    profile.role = "<a href=http://evil>x</a>\nrole = master\x1b[31m";
    profile.product = std::string("ZEL<b>\n"); // 7 characters
    profile.mac = std::string("<a href=x>y</a>\n\x7f"); // 17 characters
    profile.version = "<img src=x>\r\nmac = 00:00:00:00:00:00\t\x01\x7f";
    return profile;
}

Datagram buildMarkupAnswer()
{
    const DeviceProfile device = markupProfile();
    DnsWriter w;
    const int txtLength = openStandardAnswer(w, "<img src=x>\n<b>ZEL</b>\x01", '_', "markup");
    writeDescription(w, device);
    w.endRdata(txtLength);
    return w.take();
}

Datagram buildFloodDatagram(std::mt19937 &random, long index, const Datagram *realAnswers, size_t realCount)
{
    std::uniform_int_distribution<int> junkLength(1, 400);
    std::uniform_int_distribution<int> digit(0, 9);
    const int kinds = realCount == 0 ? 5 : 6;
    switch (index % kinds) {
    case 0:
        return randomBytes(random, junkLength(random));
    case 1: {
        // The service name first, then junk: the fixed positions and any
        // record walk see garbage.
        DnsWriter w;
        w.header(dns::kFlagsResponse, 0, 3, 0, 0);
        writeServiceName(w);
        Datagram bytes = w.take();
        const Datagram tail = randomBytes(random, junkLength(random) % 300);
        bytes.insert(bytes.end(), tail.begin(), tail.end());
        return bytes;
    }
    case 2:
    case 3: {
        // A proper answer whose description fails the validity test: a
        // product without the prefix, or a mac without separators.
        std::string number;
        for (int i = 0; i < 4; ++i)
            number += static_cast<char>('0' + digit(random));
        const bool badProduct = index % kinds == 2;
        const DeviceProfile device{"slave", badProduct ? "XEL" + number : "ZEL" + number,
                                   badProduct ? "de:ad:be:ef:" + number.substr(0, 2) + ":" + number.substr(2)
                                              : "deadbeef" + number,
                                   "flood"};
        in_addr none{};
        return buildDeviceAnswer(device, Layout::Standard, none);
    }
    case 4: {
        // Another host asking the same question the tool asks.
        DnsWriter w;
        w.header(0, 1, 0, 0, 0);
        writeServiceName(w);
        w.u16(dns::kTypePtr);
        w.u16(dns::kClassIn);
        return w.take();
    }
    default:
        return realAnswers[static_cast<size_t>(index / kinds) % realCount];
    }
}

} // namespace zelsim
