#pragma once

// The bytes of the mDNS exchange: the query the engine sends and the parts of
// an answer it reads. Plain functions over bytes, free of sockets and widgets.
// Every read of received bytes goes through byteAt(), so no position can reach
// outside what was received.

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>

namespace zel {

// A datagram longer than this is a failed receive; it is also how far the
// fixed-position reads may reach.
constexpr int kReceiveBufferSize = 1024;
constexpr quint16 kMdnsPort = 5353;
constexpr char kMdnsGroup[] = "224.0.0.251";
constexpr char kServiceLabel[] = "_zel_controller";
// Where the device description lies in the answers of the product family.
constexpr int kFirstDescriptionOffset = 91;
constexpr int kSecondDescriptionOffset = 148;

// The 44-byte PTR question for _zel_controller._udp.local, identifier 0.
QByteArray buildQuery();

// A position at or past the end of what was received reads as zero, as the
// zero-filled receive buffer would; nothing outside it is ever touched.
uint8_t byteAt(const uint8_t *data, int size, int pos);

// `length` bytes from `pos`, lower-cased byte by byte (A-Z only), one Latin-1
// character per byte, ending at the first zero byte.
QString readLowerText(const uint8_t *data, int size, int pos, int length);

// Empty when `name` ends with a dot, else `name` unchanged.
QString normalizeHostName(const QString &name);

// The first two labels of the first name, read at fixed positions (byte 12
// holds the first length); a compression pointer is taken as a length.
struct HostName
{
    QString name;   // first label, lower-cased
    QString domain; // second label, lower-cased
    QString host;   // normalizeHostName(name + "." + domain)
};
HostName readHostName(const uint8_t *data, int size);

// Four length-prefixed strings role, product, mac, version. Values are
// lower-cased Latin-1 text; keys are skipped by count.
struct DeviceDescription
{
    QString role;
    QString product;
    QString mac;
    QString version;
};

// The description whose first length byte is at `offset`; bytes past `size`
// read as zero.
DeviceDescription readDescriptionAt(const uint8_t *data, int size, int offset);

// Product contains "zel" in any case and is 7 characters; mac is 17.
bool isValidDescription(const DeviceDescription &description);

// Fallback for answers laid out differently: when the datagram is a
// well-formed DNS response (QR set), every TXT record with a TTL other than 0
// owned by an instance of _zel_controller._udp.local, read by key (role,
// product, mac, version; keys without regard to case). Names may be
// compressed; every pointer must point strictly backwards and every read is
// bounded. A malformed message yields what was found before the fault.
QList<DeviceDescription> readTxtDescriptions(const uint8_t *data, int size);

// Received text made safe for a log line or a report: control characters
// (below 0x20, and 0x7f) become \xNN; everything else is unchanged.
QString escapeControlCharacters(const QString &text);

} // namespace zel
