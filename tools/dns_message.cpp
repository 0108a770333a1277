/*
 * Parses DNS messages read from the socket into questions and records without trusting any length
 * or pointer, and recognises the service query the simulator answers. readMessage walks the
 * header, then each question and record through readName, and records where each record's data
 * lies. readCharacterStrings later splits the data of a TXT record. A fault stops the walk with a
 * text reason in the message.
 */
#include "dns_message.h"

#include "dns_constants.h"

#include <cctype>

namespace zelsim {

namespace {

constexpr int kMaxNameLength = 255;

// Big-endian: bytes 0x12 0x34 give 0x1234. It does no bounds check, so callers check pos + 2 (or +
// 4) against size first.
uint16_t u16At(const uint8_t *data, int pos)
{
    return static_cast<uint16_t>((data[pos] << 8) | data[pos + 1]);
}

uint32_t u32At(const uint8_t *data, int pos)
{
    return (static_cast<uint32_t>(u16At(data, pos)) << 16) | u16At(data, pos + 2);
}

} // namespace

// Built on the first call and shared after that.
const std::vector<std::string> &serviceName()
{
    static const std::vector<std::string> name{"_zel_controller", "_udp", "local"};
    return name;
}

// wireLength starts at 1 for the closing zero byte, and each label adds its length byte and text,
// up to the 255-byte limit. *pos moves only for the name's own bytes: past the zero byte if the
// name is not compressed, or past the first pointer.
bool readName(const uint8_t *data, int size, int *pos, std::vector<std::string> *labels,
              std::string *error)
{
    labels->clear();
    int cursor = *pos;
    int lowestVisited = cursor;
    int wireLength = 1;
    bool jumped = false;
    for (;;) {
        if (cursor >= size) {
            *error = "name runs past the end at " + std::to_string(cursor);
            return false;
        }
        const uint8_t length = data[cursor];
        if (length == 0) {
            if (!jumped)
                *pos = cursor + 1;
            return true;
        }
        if ((length & 0xc0) == 0xc0) {
            if (cursor + 1 >= size) {
                *error = "compression pointer cut off at " + std::to_string(cursor);
                return false;
            }
            // The low 14 bits are the offset: 0xC0 0x0C points to byte 12.
            const int target = ((length & 0x3f) << 8) | data[cursor + 1];
            if (target >= size) {
                *error = "compression pointer past the end at " + std::to_string(cursor) + " to "
                         + std::to_string(target);
                return false;
            }
            // Each jump must go strictly below the previous target and below the name's start, so
            // a chain of jumps always ends. For example, a pointer at 40 to 40 fails here.
            if (target >= lowestVisited) {
                *error = "compression loop or forward pointer at " + std::to_string(cursor) + " to "
                         + std::to_string(target);
                return false;
            }
            if (!jumped)
                *pos = cursor + 2;
            jumped = true;
            lowestVisited = target;
            cursor = target;
            continue;
        }
        if ((length & 0xc0) != 0) {
            *error = "reserved label type at " + std::to_string(cursor);
            return false;
        }
        if (cursor + 1 + length > size) {
            *error = "label runs past the end at " + std::to_string(cursor);
            return false;
        }
        wireLength += 1 + length;
        if (wireLength > kMaxNameLength) {
            *error = "name longer than 255 bytes";
            return false;
        }
        labels->emplace_back(reinterpret_cast<const char *>(data + cursor + 1), length);
        cursor += 1 + length;
    }
}

DnsMessage readMessage(const uint8_t *data, int size)
{
    DnsMessage message;
    if (size < dns::kHeaderSize) {
        message.error = "shorter than a header";
        return message;
    }
    message.id = u16At(data, 0);
    message.flags = u16At(data, 2);
    const int questions = u16At(data, 4);
    // All three record sections are read as one list, in order.
    const int records = u16At(data, 6) + u16At(data, 8) + u16At(data, 10);
    int pos = dns::kHeaderSize;
    for (int i = 0; i < questions; ++i) {
        DnsQuestion question;
        if (!readName(data, size, &pos, &question.labels, &message.error))
            return message;
        if (pos + 4 > size) {
            message.error = "question cut off";
            return message;
        }
        question.type = u16At(data, pos);
        question.dnsClass = u16At(data, pos + 2);
        pos += 4;
        message.questions.push_back(std::move(question));
    }
    for (int i = 0; i < records; ++i) {
        DnsRecord record;
        // The owner name's offset is kept so a reader can locate the record by its position, as
        // the hostile answers expect.
        record.offset = pos;
        if (!readName(data, size, &pos, &record.labels, &message.error))
            return message;
        if (pos + 10 > size) {
            message.error = "record header cut off at " + std::to_string(pos);
            return message;
        }
        record.type = u16At(data, pos);
        record.dnsClass = u16At(data, pos + 2);
        record.ttl = u32At(data, pos + 4);
        record.rdataLength = u16At(data, pos + 8);
        record.rdataOffset = pos + 10;
        // On any fault, message keeps the questions and records read so far.
        if (record.rdataOffset + record.rdataLength > size) {
            message.error = "record data runs past the end at " + std::to_string(record.rdataOffset);
            return message;
        }
        pos = record.rdataOffset + record.rdataLength;
        message.records.push_back(std::move(record));
    }
    // A nonzero count means bytes beyond what the header's counts describe.
    message.trailingBytes = size - pos;
    return message;
}

// Fails when the record's data runs past size or a string runs past the data. Empty data gives no
// strings and succeeds. A zero length byte gives an empty string.
bool readCharacterStrings(const uint8_t *data, int size, const DnsRecord &record,
                          std::vector<std::string> *strings)
{
    strings->clear();
    const int end = record.rdataOffset + record.rdataLength;
    if (end > size)
        return false;
    int pos = record.rdataOffset;
    while (pos < end) {
        const int length = data[pos];
        if (pos + 1 + length > end)
            return false;
        strings->emplace_back(reinterpret_cast<const char *>(data + pos + 1), length);
        pos += 1 + length;
    }
    return true;
}

bool sameName(const std::vector<std::string> &labels, const std::vector<std::string> &expected)
{
    if (labels.size() != expected.size())
        return false;
    for (size_t i = 0; i < labels.size(); ++i) {
        if (labels[i].size() != expected[i].size())
            return false;
        for (size_t c = 0; c < labels[i].size(); ++c) {
            // The cast to unsigned char keeps bytes of 0x80 and above a valid argument for
            // tolower.
            if (std::tolower(static_cast<unsigned char>(labels[i][c]))
                != std::tolower(static_cast<unsigned char>(expected[i][c])))
                return false;
        }
    }
    return true;
}

// Labels are joined with dots as they are, with no escaping. No labels give an empty string.
std::string joinLabels(const std::vector<std::string> &labels)
{
    std::string joined;
    for (const std::string &text : labels) {
        if (!joined.empty())
            joined += '.';
        joined += text;
    }
    return joined;
}

// Responses never count. A query counts if any one of its questions matches.
bool isServiceQuery(const DnsMessage &message)
{
    if (message.isResponse())
        return false;
    for (const DnsQuestion &question : message.questions) {
        const bool wantedType = question.type == dns::kTypePtr || question.type == dns::kTypeAny;
        // The top bit of a question's class asks for a unicast reply
        // (RFC 6762 section 5.4); the simulator multicasts all the same.
        const bool internet = (question.dnsClass & 0x7fff) == dns::kClassIn;
        if (wantedType && internet && sameName(question.labels, serviceName()))
            return true;
    }
    return false;
}

} // namespace zelsim
