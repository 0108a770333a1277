/*
 * Builds a DNS message by appending big-endian fields to mBytes. recordHeader writes a zero length
 * and returns its position, and endRdata must be called after the record's data to patch in the
 * real length. label and name return their start offsets so later names can point back to them
 * with pointer().
 */
#include "dns_writer.h"

#include <stdexcept>

namespace zelsim {

void DnsWriter::header(uint16_t flags, uint16_t questions, uint16_t answers, uint16_t authorities,
                       uint16_t additionals)
{
    u16(0); // mDNS messages carry identifier 0 (RFC 6762 section 18.1)
    u16(flags);
    u16(questions);
    u16(answers);
    u16(authorities);
    u16(additionals);
}

void DnsWriter::u8(uint8_t value)
{
    mBytes.push_back(value);
}

void DnsWriter::u16(uint16_t value)
{
    u8(static_cast<uint8_t>(value >> 8));
    u8(static_cast<uint8_t>(value));
}

void DnsWriter::u32(uint32_t value)
{
    u16(static_cast<uint16_t>(value >> 16));
    u16(static_cast<uint16_t>(value));
}

void DnsWriter::raw(const std::string &bytes)
{
    mBytes.insert(mBytes.end(), bytes.begin(), bytes.end());
}

void DnsWriter::patchU16(int pos, uint16_t value)
{
    mBytes.at(static_cast<size_t>(pos)) = static_cast<uint8_t>(value >> 8);
    mBytes.at(static_cast<size_t>(pos) + 1) = static_cast<uint8_t>(value);
}

// Throws std::length_error over 63 bytes, because larger lengths would collide with the pointer
// and reserved bit patterns.
int DnsWriter::label(const std::string &text)
{
    if (text.size() > 63)
        throw std::length_error("DNS label longer than 63 bytes: " + text);
    const int start = position();
    u8(static_cast<uint8_t>(text.size()));
    raw(text);
    return start;
}

int DnsWriter::name(const std::vector<std::string> &labels)
{
    const int start = position();
    for (const std::string &text : labels)
        label(text);
    u8(0);
    return start;
}

void DnsWriter::pointer(int offset)
{
    // Only the low 14 bits of the offset fit; anything higher is masked away.
    u16(static_cast<uint16_t>(0xc000 | (offset & 0x3fff)));
}

int DnsWriter::recordHeader(uint16_t type, uint16_t dnsClass, uint32_t ttl)
{
    u16(type);
    u16(dnsClass);
    u32(ttl);
    const int lengthPos = position();
    u16(0);
    return lengthPos;
}

void DnsWriter::endRdata(int lengthPos)
{
    // The length counts the bytes after the two length bytes. For example, lengthPos 50 and
    // position 58 give 6.
    patchU16(lengthPos, static_cast<uint16_t>(position() - lengthPos - 2));
}

void DnsWriter::characterString(const std::string &text)
{
    if (text.size() > 255)
        throw std::length_error("DNS character-string longer than 255 bytes");
    u8(static_cast<uint8_t>(text.size()));
    raw(text);
}

// Only grows the message; a message already at or past size is left unchanged.
void DnsWriter::padTo(int size, uint8_t filler)
{
    if (position() < size)
        mBytes.resize(static_cast<size_t>(size), filler);
}

} // namespace zelsim
