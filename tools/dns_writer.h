#pragma once

// Builds DNS messages byte by byte and remembers where each part landed, so
// answers can use name compression the way real responders do and tests can
// state exact offsets. Also writes deliberately broken messages: nothing here
// checks that the result is well-formed.

#include "dns_constants.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zelsim {

class DnsWriter
{
public:
    void header(uint16_t flags, uint16_t questions, uint16_t answers, uint16_t authorities,
                uint16_t additionals);

    int position() const { return static_cast<int>(mBytes.size()); }

    void u8(uint8_t value);
    void u16(uint16_t value);
    void u32(uint32_t value);
    void raw(const std::string &bytes);
    // Overwrites two bytes already written.
    void patchU16(int pos, uint16_t value);

    // One label: its length byte and its bytes. Returns where it starts.
    int label(const std::string &text);
    // Labels followed by the root; returns where the name starts.
    int name(const std::vector<std::string> &labels);
    // A compression pointer to `offset` (RFC 1035 section 4.1.4).
    void pointer(int offset);

    // Type, class, TTL and a placeholder length; returns the length's
    // position for endRdata().
    int recordHeader(uint16_t type, uint16_t dnsClass, uint32_t ttl);
    // Sets the record's data length to what was written since recordHeader().
    void endRdata(int lengthPos);

    // One character-string: a length byte, then the bytes (at most 255).
    void characterString(const std::string &text);

    void padTo(int size, uint8_t filler);
    std::vector<uint8_t> take() { return std::move(mBytes); }
    const std::vector<uint8_t> &bytes() const { return mBytes; }

private:
    std::vector<uint8_t> mBytes;
};

} // namespace zelsim
