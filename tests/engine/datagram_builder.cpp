/*
 * Builds DNS messages byte by byte for the parser tests. Free functions make labels, names,
 * compression pointers and TXT strings, and DatagramBuilder appends them after a 12-byte header
 * whose flags and counts it writes big-endian in place. Each append returns the offset where its
 * bytes landed, and later pointers are built from those offsets, so the order of calls fixes the
 * layout. responderAnswer, compressionLoopAnswer and fixedLayout assemble whole datagrams and stop
 * the run with qFatal when a piece does not land where the parser tests expect it.
 */
#include "datagram_builder.h"

#include <QtGlobal>

namespace fixtures {

namespace {

// Long enough for every layout; cut to the length a layout needs.
constexpr char kInstanceText[] = "ZEL Controller 001A2B3C4D5E - rack 4, port 48";
constexpr char kHostText[] = "zel-controller-001a2b3c4d5e-rack-4-port-48-building-7-floor-2";

} // namespace

QByteArray label(const QByteArray &text)
{
    return char(text.size()) + text;
}

QByteArray nameBytes(std::initializer_list<QByteArray> labels)
{
    QByteArray bytes;
    for (const QByteArray &text : labels)
        bytes += label(text);
    return bytes + '\0';
}

QByteArray serviceName()
{
    return nameBytes({"_zel_controller", "_udp", "local"});
}

QByteArray pointer(int offset)
{
    // The top two bits of the first byte mark a compression pointer, and the other 14 bits carry
    // the offset, high part first: pointer(33) gives c0 21, and pointer(0x3fff) gives ff ff.
    return QByteArray(1, char(0xc0 | offset >> 8)) + char(offset & 0xff);
}

QByteArray txtData(std::initializer_list<QByteArray> strings)
{
    QByteArray bytes;
    for (const QByteArray &text : strings)
        bytes += label(text);
    return bytes;
}

QByteArray description(const QByteArray &role, const QByteArray &product, const QByteArray &mac,
                       const QByteArray &version)
{
    return txtData({"role=" + role, "product=" + product, "mac=" + mac, "version=" + version});
}

DatagramBuilder::DatagramBuilder(quint16 flags, quint16 questions, quint16 answers)
    : mBytes(12, '\0')
{
    setFlags(flags);
    setCounts(questions, answers, 0, 0);
}

void DatagramBuilder::setFlags(quint16 flags)
{
    writeU16(2, flags);
}

void DatagramBuilder::setCounts(quint16 questions, quint16 answers, quint16 authority,
                                quint16 additional)
{
    writeU16(4, questions);
    writeU16(6, answers);
    writeU16(8, authority);
    writeU16(10, additional);
}

int DatagramBuilder::append(const QByteArray &bytes)
{
    const int offset = size();
    mBytes += bytes;
    return offset;
}

int DatagramBuilder::record(const QByteArray &owner, quint16 type, quint32 ttl,
                            const QByteArray &data)
{
    append(owner);
    // The fixed part is first reserved as zeros and then filled through its offset, because
    // writeU16 only overwrites bytes that already exist.
    const int fixed = append(QByteArray(10, '\0'));
    writeU16(fixed, type);
    writeU16(fixed + 2, 0x8001); // IN, with the cache-flush bit responders set
    // The 32-bit TTL goes out as two big-endian halves, so 4500 becomes 0000 then 1194.
    writeU16(fixed + 4, quint16(ttl >> 16));
    writeU16(fixed + 6, quint16(ttl));
    writeU16(fixed + 8, quint16(data.size()));
    return append(data);
}

int DatagramBuilder::put(int offset, const QByteArray &bytes)
{
    // Gaps are only ever filled forward: a put before the current end would overwrite earlier
    // bytes, so the run stops instead.
    if (offset < size())
        qFatal("fixture: %d bytes already written, cannot put at %d", size(), offset);
    mBytes.append(offset - size(), '\0');
    return append(bytes);
}

void DatagramBuilder::writeU16(int offset, quint16 value)
{
    mBytes[offset] = char(value >> 8);
    mBytes[offset + 1] = char(value & 0xff);
}

QByteArray ownQuery()
{
    return QByteArray::fromHex(
        "0000" "0000" "0001" "0000" "0000" "0000" // id 0, flags 0, one question
        "0f5f7a656c5f636f6e74726f6c6c6572"        // "_zel_controller"
        "045f756470" "056c6f63616c" "00"          // "_udp" "local"
        "000c" "0001");                           // PTR, IN
}

DatagramBuilder responderAnswer(int txtOffset, const QByteArray &txt, quint32 txtTtl)
{
    // Instance name length and SRV target host label length for each layout.
    int instanceLength = 26;
    int srvHostLength = 0;
    // Each offset follows from the sizes. The header is 12, the service name 28, the PTR fixed
    // part 10, and the PTR data is the instance label plus a 2-byte pointer; the TXT record then
    // adds a 2-byte owner pointer and 10 fixed bytes. A 26-byte instance gives 12+28+10+27+2+2+10
    // = 91, and a 39-byte one adds 13 for 104. An SRV record with a 36-byte host adds 2+10+6+37+2
    // = 57 for 148, and a 58-byte host adds 22 more for 170.
    switch (txtOffset) {
    case 91:
        break;
    case 104:
        instanceLength = 39;
        break;
    case 148:
        srvHostLength = 36;
        break;
    case 170:
        srvHostLength = 58;
        break;
    default:
        qFatal("fixture: no responder layout puts the TXT data at %d", txtOffset);
    }
    DatagramBuilder answer(kResponseFlags, 0, srvHostLength ? 3 : 2);
    const QByteArray instance = QByteArray(kInstanceText).left(instanceLength);
    const int instanceName = answer.record(serviceName(), kTypePtr, kTtl,
                                           label(instance) + pointer(kServiceNameOffset));
    if (srvHostLength) {
        const QByteArray host = QByteArray(kHostText).left(srvHostLength);
        const QByteArray srv = QByteArray::fromHex("0000" "0000" "01bb") // priority, weight, port 443
            + label(host) + pointer(kLocalLabelOffset);
        answer.record(pointer(instanceName), kTypeSrv, kTtl, srv);
    }
    const int placed = answer.record(pointer(instanceName), kTypeTxt, txtTtl, txt);
    // Checking both the landing offset and the instance length stops the run if the text is too
    // short to cut to the layout's length.
    if (placed != txtOffset || instance.size() != instanceLength)
        qFatal("fixture: TXT data landed at %d, not %d", placed, txtOffset);
    return answer;
}

QByteArray compressionLoopAnswer(const QByteArray &txt)
{
    DatagramBuilder answer(kResponseFlags, 0, 2);
    const QByteArray instance = label("Office");
    // With the service name at 12 taking 28 bytes and the 10-byte fixed part, the PTR data starts
    // at 50. Office as a label is 7 bytes, and with its 2-byte pointer the TXT owner lands at 59:
    // the instance name points forward to 59, and the owner at 59 points back to 50.
    const int ptrData = kServiceNameOffset + int(serviceName().size()) + 10;
    const int txtOwner = ptrData + int(instance.size()) + 2;
    const int instanceName = answer.record(serviceName(), kTypePtr, kTtl, instance + pointer(txtOwner));
    if (answer.size() != txtOwner || instanceName != ptrData)
        qFatal("fixture: TXT owner at %d, not %d", answer.size(), txtOwner);
    answer.record(pointer(instanceName), kTypeTxt, kTtl, txt);
    return answer.bytes();
}

QByteArray fixedLayout(const QByteArray &at91, const QByteArray &at148, const QByteArray &firstName)
{
    // Flags 0 and one question make the datagram read as a query. With the default service name
    // the question ends at 44, so put() fills 44 to 90 with zeros before the piece at 91.
    DatagramBuilder datagram(0, 1, 0);
    datagram.append(firstName + QByteArray::fromHex("000c" "0001"));
    if (!at91.isEmpty())
        datagram.put(91, at91);
    if (!at148.isEmpty())
        datagram.put(148, at148);
    return datagram.bytes();
}

} // namespace fixtures
