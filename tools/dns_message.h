#pragma once

// Reads a DNS message the strict way, as an independent check of what the
// simulator sends and of what the tool under test should make of it: every
// read is bounded, every compression pointer must point before everything the
// name has read so far (so loops and forward jumps are errors), and any fault
// stops the walk with a reason.

#include <cstdint>
#include <string>
#include <vector>

namespace zelsim {

struct DnsQuestion
{
    std::vector<std::string> labels;
    uint16_t type = 0;
    uint16_t dnsClass = 0;
};

struct DnsRecord
{
    int offset = 0; // where the owner name starts
    std::vector<std::string> labels;
    uint16_t type = 0;
    uint16_t dnsClass = 0;
    uint32_t ttl = 0;
    int rdataOffset = 0;
    int rdataLength = 0;
};

struct DnsMessage
{
    uint16_t id = 0;
    uint16_t flags = 0;
    std::vector<DnsQuestion> questions;
    std::vector<DnsRecord> records; // answers, authorities and additionals in order
    std::string error;              // empty when the whole message was well-formed
    int trailingBytes = 0;          // bytes after the last record

    bool isResponse() const { return (flags & 0x8000) != 0; }
    bool wellFormed() const { return error.empty(); }
};

// Walks the header, the questions and every record. On a fault the message
// holds what was read before it and `error` says what went wrong.
DnsMessage readMessage(const uint8_t *data, int size);

// Reads the name at `*pos` and moves `*pos` past it (past the first pointer
// when the name is compressed). Returns false with a reason on a fault.
bool readName(const uint8_t *data, int size, int *pos, std::vector<std::string> *labels,
              std::string *error);

// The character-strings of a TXT record's data; false when one runs past it.
bool readCharacterStrings(const uint8_t *data, int size, const DnsRecord &record,
                          std::vector<std::string> *strings);

// Labels compared without regard to ASCII case, as DNS names are.
bool sameName(const std::vector<std::string> &labels, const std::vector<std::string> &expected);

std::string joinLabels(const std::vector<std::string> &labels);

// A query (QR clear) that asks for PTR or ANY of _zel_controller._udp.local.
bool isServiceQuery(const DnsMessage &message);

const std::vector<std::string> &serviceName();

} // namespace zelsim
