#pragma once

// Datagrams for the parser tests and the fuzzer's seed corpus: the tool's own
// query, answers laid out as the product family and as other mDNS responders
// lay them out, and a few broken ones.

#include <QByteArray>
#include <QList>

#include <initializer_list>

namespace fixtures {

constexpr quint16 kResponseFlags = 0x8400; // QR and AA, as mDNS responders answer
constexpr quint16 kTypeA = 1;
constexpr quint16 kTypePtr = 12;
constexpr quint16 kTypeTxt = 16;
constexpr quint16 kTypeSrv = 33;
constexpr quint32 kTtl = 4500;
// Offsets into every datagram that starts with the service name as its first name.
constexpr int kServiceNameOffset = 12;
constexpr int kLocalLabelOffset = 33;

QByteArray label(const QByteArray &text);
QByteArray nameBytes(std::initializer_list<QByteArray> labels);
// _zel_controller._udp.local, uncompressed.
QByteArray serviceName();
QByteArray pointer(int offset);
QByteArray txtData(std::initializer_list<QByteArray> strings);
// The product family's TXT data: role, product, mac, version in this order.
QByteArray description(const QByteArray &role, const QByteArray &product, const QByteArray &mac,
                       const QByteArray &version);

// Appends the pieces of a DNS message and tells where each one landed.
class DatagramBuilder
{
public:
    explicit DatagramBuilder(quint16 flags = kResponseFlags, quint16 questions = 0,
                             quint16 answers = 0);

    void setFlags(quint16 flags);
    void setCounts(quint16 questions, quint16 answers, quint16 authority, quint16 additional);
    int append(const QByteArray &bytes);
    // Owner, type, class IN, TTL, data length, data; returns where the data starts.
    int record(const QByteArray &owner, quint16 type, quint32 ttl, const QByteArray &data);
    // Zero bytes up to `offset`, then `bytes` there.
    int put(int offset, const QByteArray &bytes);
    int size() const { return int(mBytes.size()); }
    QByteArray bytes() const { return mBytes; }

private:
    void writeU16(int offset, quint16 value);

    QByteArray mBytes;
};

// The annotated 44 bytes the tool sends.
QByteArray ownQuery();

// A responder's answer to that query with `txt` as TXT data at `txtOffset`
// (91, 104, 148 or 170): a PTR record to the instance, for 148 and 170 an SRV
// record, then the TXT record, names compressed as responders do.
DatagramBuilder responderAnswer(int txtOffset, const QByteArray &txt, quint32 txtTtl = kTtl);

// A responder's answer whose TXT owner points back at the instance name,
// whose own pointer leads forward to the TXT owner again.
QByteArray compressionLoopAnswer(const QByteArray &txt);

// The product family's fixed layout: a question for `firstName`, then
// whatever is given at 91 and at 148 (nothing when empty). Not marked as a
// response, so only the fixed positions are read.
QByteArray fixedLayout(const QByteArray &at91, const QByteArray &at148,
                       const QByteArray &firstName = serviceName());

} // namespace fixtures
