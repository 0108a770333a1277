/*
 * Drives zel::parseResponse with datagrams built from the fixtures, and a sink that records its
 * three outputs: the reports, the event log and the device records. The parser reads a description
 * at the fixed offsets 91 and 148 when the host from the first name starts with the _zel prefix.
 * It reads the TXT records by key a third time when the datagram is a well-formed response, and
 * each attempt logs four lines whether or not a device results. The first table compares records,
 * log lines and the report count; the second compares exact report texts; the third checks that
 * reports read as the debug stream would print the same items.
 */
#include "datagram_builder.h"
#include "mdns_wire.h"
#include "response_parser.h"

#include <QTest>

using namespace fixtures;

namespace {

const QHostAddress kSender(QStringLiteral("10.0.0.7"));
const QByteArray kMac = "00:1A:2B:3C:4D:5E";
const QString kMacLower = QStringLiteral("00:1a:2b:3c:4d:5e");
const QString kServiceHost = QStringLiteral("_zel_controller._udp");

// Turns a device into one line holding every field the parser sets, so tests compare whole records
// as text; the reserved address is added only when set.
QString describe(const DEVICE_INFO &info)
{
    QString text = QStringList{info.mac, info.product, info.version,
                               info.isMaster ? QStringLiteral("master") : QStringLiteral("slave"),
                               info.hostAddress.toString()}
                       .join(u' ');
    if (!info.reservedAddress.isNull())
        text += QStringLiteral(" reserved ") + info.reservedAddress.toString();
    return text;
}

// Matches what describe gives for a device seen from kSender with no reserved address.
QString record(const QString &mac, const QString &product, const QString &version, bool master)
{
    return QStringList{mac, product, version, master ? QStringLiteral("master") : QStringLiteral("slave"),
                       kSender.toString()}
        .join(u' ');
}

// Keeps what the parser says; the log as ./log.txt would hold it, one line
// per line end, so a line break inside a value shows as an extra line.
class RecordingSink final : public zel::ParseSink
{
public:
    void report(const QString &line) override { reports.append(line); }
    // Each line gets its own line end, as in log.txt, so a value carrying a line break shows up as
    // an extra line in logLines.
    void log(const QString &line) override { logText += line + u'\n'; }
    void device(const DEVICE_INFO &info) override { devices.append(describe(info)); }

    QStringList logLines() const
    {
        // The text ends with a line end, so splitting leaves one empty element at the end;
        // removing it gives the lines, and an empty log gives an empty list.
        QStringList lines = logText.split(u'\n');
        lines.removeLast();
        return lines;
    }

    QStringList reports;
    QString logText;
    QStringList devices;
};

QString hostLine(const QString &host)
{
    return QStringLiteral("host = ") + host;
}

QStringList attempt(const QString &role, const QString &product, const QString &mac,
                    const QString &version)
{
    return {QStringLiteral("role = ") + role, QStringLiteral("product = ") + product,
            QStringLiteral("mac = ") + mac, QStringLiteral("version = ") + version};
}

QStringList emptyAttempt()
{
    return attempt({}, {}, {}, {});
}

// An attempt that read whatever lay at a fixed position of a responder's
// answer: four lines, values not checked.
QStringList anyAttempt()
{
    return attempt(QStringLiteral("*"), QStringLiteral("*"), QStringLiteral("*"), QStringLiteral("*"));
}

// An expected line ending in '*' stands for any line that starts with the
// text before it.
QStringList matchWildcards(QStringList actual, const QStringList &expected)
{
    // Only positions present in both lists are patched. An expected "role = *" against an actual
    // "role = slave" is copied over so the comparison passes, while a difference in length still
    // fails it.
    for (int i = 0; i < qMin(actual.size(), expected.size()); ++i) {
        if (expected[i].endsWith(u'*') && actual[i].startsWith(expected[i].chopped(1)))
            actual[i] = expected[i];
    }
    return actual;
}

QByteArray validDescription(const QByteArray &role = "master")
{
    return description(role, "ZEL7000", kMac, "1.0.2");
}

QStringList validAttempt()
{
    // What validDescription yields once the parser lower-cases it: ZEL7000 becomes zel7000, and
    // the mac becomes kMacLower.
    return attempt(QStringLiteral("master"), QStringLiteral("zel7000"), kMacLower, QStringLiteral("1.0.2"));
}

QString validRecord()
{
    return record(kMacLower, QStringLiteral("zel7000"), QStringLiteral("1.0.2"), true);
}

// A responder's answer whose TXT record sits at 104, then `broken`, counted
// as one more record.
QByteArray answerWithBrokenAdditional(const QByteArray &broken)
{
    DatagramBuilder answer = responderAnswer(104, validDescription());
    // responderAnswer(104) holds two answers; counting one additional record makes the parser read
    // the appended bytes as a third record.
    answer.setCounts(0, 2, 0, 1);
    answer.append(broken);
    return answer.bytes();
}

// A PTR answer for the instance "Office", then TXT records with the given
// owners, each holding a valid description.
QByteArray answerWithTxtOwners(const QList<QByteArray> &owners)
{
    // One PTR answer for Office plus one TXT answer per owner; only an owner that names that
    // instance should yield a device.
    DatagramBuilder answer(kResponseFlags, 0, quint16(1 + owners.size()));
    answer.record(serviceName(), kTypePtr, kTtl, label("Office") + pointer(kServiceNameOffset));
    for (const QByteArray &owner : owners)
        answer.record(owner, kTypeTxt, kTtl, validDescription());
    return answer.bytes();
}

} // namespace

class TestResponseParser : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parseResponse_data();
    void parseResponse();
    void reports_data();
    void reports();
    void reportsReadAsTheDebugStreamPrintsThem_data();
    void reportsReadAsTheDebugStreamPrintsThem();
};

void TestResponseParser::parseResponse_data()
{
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<int>("length");
    QTest::addColumn<QStringList>("records");
    QTest::addColumn<QStringList>("log");

    const auto row = [](const char *name, const QByteArray &datagram, const QStringList &records,
                        const QStringList &log) {
        // The length handed to the parser is the datagram's size here; rows that test lengths add
        // their own row with another value.
        QTest::newRow(name) << datagram << int(datagram.size()) << records << log;
    };
    // The host line plus two empty attempts: what a datagram gives whose first name is the service
    // but whose fixed positions hold only zeros.
    const QStringList serviceAndTwoEmpty =
        QStringList{hostLine(kServiceHost)} + emptyAttempt() + emptyAttempt();

    // The query's first name is the service name, so the parser logs the host and reads zeros at
    // 91 and 148, and no device results.
    row("the tool's own query", ownQuery(), {}, serviceAndTwoEmpty);

    // The product family's layouts.
    row("responder answer, TXT at 91", responderAnswer(91, validDescription()).bytes(),
        {validRecord()}, QStringList{hostLine(kServiceHost)} + validAttempt() + anyAttempt());
    // With the SRV record in front, 91 holds other record bytes and logs an unchecked attempt,
    // while the description sits at 148. In the next row, the read at 91 skips as many bytes as
    // each expected key has: "model=ZEL7000" loses five to "=zel7000", and "serial=0042" loses
    // eight to "042".
    row("responder answer, SRV first, TXT at 148", responderAnswer(148, validDescription()).bytes(),
        {validRecord()}, QStringList{hostLine(kServiceHost)} + anyAttempt() + validAttempt());
    // Another family's TXT strings, read by position: keys are skipped by count.
    row("description at 148 after junk at 91",
        fixedLayout(txtData({"model=ZEL7000", "serial=0042"}), validDescription()), {validRecord()},
        QStringList{hostLine(kServiceHost)}
            + attempt(QStringLiteral("=zel7000"), QStringLiteral("042"), {}, {}) + validAttempt());
    // The strings at 91 end in an empty version, yet that device is still listed, and both devices
    // come out in reading order.
    row("valid descriptions at both, 91 first",
        fixedLayout(txtData({"role=master", "product=ZEL7000", "mac=" + kMac, ""}),
                    description("slave", "zel7100", "00:1a:2b:3c:4d:5f", "2.0")),
        {record(kMacLower, QStringLiteral("zel7000"), {}, true),
         record(QStringLiteral("00:1a:2b:3c:4d:5f"), QStringLiteral("zel7100"), QStringLiteral("2.0"), false)},
        QStringList{hostLine(kServiceHost)}
            + attempt(QStringLiteral("master"), QStringLiteral("zel7000"), kMacLower, {})
            + attempt(QStringLiteral("slave"), QStringLiteral("zel7100"),
                      QStringLiteral("00:1a:2b:3c:4d:5f"), QStringLiteral("2.0")));

    // Values and the validity test.
    row("MASTER in capitals", fixedLayout({}, description("MASTER", "ZEL7000", kMac, "V1.0")),
        {record(kMacLower, QStringLiteral("zel7000"), QStringLiteral("v1.0"), true)},
        QStringList{hostLine(kServiceHost)} + emptyAttempt()
            + attempt(QStringLiteral("master"), QStringLiteral("zel7000"), kMacLower, QStringLiteral("v1.0")));
    // The role is compared whole after lower-casing, so master2 is not master and the device is
    // listed as a slave.
    row("role that only begins with master is a slave",
        fixedLayout({}, description("master2", "ZEL7000", kMac, "")),
        {record(kMacLower, QStringLiteral("zel7000"), {}, false)},
        QStringList{hostLine(kServiceHost)} + emptyAttempt()
            + attempt(QStringLiteral("master2"), QStringLiteral("zel7000"), kMacLower, {}));
    // An eight-character product fails the validity test where the seven-character ZEL7000 passes;
    // the attempt is still logged in full.
    row("8-character product rejected", fixedLayout({}, description("master", "ZEL70000", kMac, "1")),
        {},
        QStringList{hostLine(kServiceHost)} + emptyAttempt()
            + attempt(QStringLiteral("master"), QStringLiteral("zel70000"), kMacLower, QStringLiteral("1")));
    row("product without the prefix rejected",
        fixedLayout({}, description("master", "ABC7000", kMac, "1")), {},
        QStringList{hostLine(kServiceHost)} + emptyAttempt()
            + attempt(QStringLiteral("master"), QStringLiteral("abc7000"), kMacLower, QStringLiteral("1")));
    // The same twelve hex digits without colons are rejected.
    row("12-character mac rejected",
        fixedLayout({}, description("master", "ZEL7000", "001A2B3C4D5E", "1")), {},
        QStringList{hostLine(kServiceHost)} + emptyAttempt()
            + attempt(QStringLiteral("master"), QStringLiteral("zel7000"), QStringLiteral("001a2b3c4d5e"),
                      QStringLiteral("1")));
    // Byte 8 is the colon after 00:1A:2B. With a zero there the value ends, so the mac reads
    // 00:1a:2b and the description is rejected.
    const QByteArray macWithZero = QByteArray(kMac).replace(8, 1, QByteArray(1, '\0'));
    row("zero byte inside the mac", fixedLayout({}, description("master", "ZEL7000", macWithZero, "1")), {},
        QStringList{hostLine(kServiceHost)} + emptyAttempt()
            + attempt(QStringLiteral("master"), QStringLiteral("zel7000"), QStringLiteral("00:1a:2b"),
                      QStringLiteral("1")));
    // Read a third time, by key, because the answer is well-formed.
    row("invalid description in a responder answer",
        responderAnswer(91, description("master", "ZEL70000", kMac, "1")).bytes(), {},
        QStringList{hostLine(kServiceHost)}
            + attempt(QStringLiteral("master"), QStringLiteral("zel70000"), kMacLower, QStringLiteral("1"))
            + anyAttempt()
            + attempt(QStringLiteral("master"), QStringLiteral("zel70000"), kMacLower, QStringLiteral("1")));

    // The host text.
    row("second label of length 0",
        fixedLayout({}, validDescription(), nameBytes({"_zel_controller"})), {}, {hostLine({})});
    // A host without the prefix ends parsing after the host line: nothing is read at the fixed
    // positions.
    row("labels without the prefix",
        fixedLayout({}, validDescription(), nameBytes({"_http", "_tcp", "local"})), {},
        {hostLine(QStringLiteral("_http._tcp"))});
    // Labels are lower-cased before the comparison, so the upper-case name gives the same log as
    // the query.
    row("upper-case labels", fixedLayout({}, {}, nameBytes({"_ZEL_Controller", "_UDP", "local"})), {},
        serviceAndTwoEmpty);
    // Tab and 0x7f become \x09 and \x7f, and 0xc9 stays a Latin-1 character that is not
    // lower-cased. A host with the prefix that is not the service name is still read at both fixed
    // positions.
    row("control characters escaped, other bytes kept as Latin-1",
        fixedLayout({}, {}, nameBytes({"_ZEL\tContr\xc9le", "_udp\x7f", "local"})), {},
        QStringList{hostLine(QStringLiteral("_zel\\x09contr") + QChar(0xc9) + QStringLiteral("le._udp\\x7f"))}
            + emptyAttempt() + emptyAttempt());
    // The log escapes the line break, so the value cannot start a mac line of its own, while the
    // device record keeps the value as received.
    row("line break in a value",
        responderAnswer(91, description("slave", "ZEL7000", kMac, "1.0\nmac = 66:66:66:66:66:66")).bytes(),
        {record(kMacLower, QStringLiteral("zel7000"), QStringLiteral("1.0\nmac = 66:66:66:66:66:66"), false)},
        QStringList{hostLine(kServiceHost)}
            + attempt(QStringLiteral("slave"), QStringLiteral("zel7000"), kMacLower,
                      QStringLiteral("1.0\\x0amac = 66:66:66:66:66:66"))
            + anyAttempt());

    // Lengths: only what was received is read, at most the 1024-byte buffer.
    QTest::newRow("14 bytes, byte 12 is 1")
        << QByteArray(12, '\0') + "\x01Z" + label("_zel") << 14 << QStringList() << QStringList{hostLine({})};
    // Fourteen bytes hold only the label Z after the header. The bytes after it read as zero, so
    // the name is "z.", whose trailing dot leaves an empty host, and "_zel" beyond the length is
    // never read. Thirteen bytes, or a failed receive of -1, give no output at all.
    QTest::newRow("13 bytes") << ownQuery() << 13 << QStringList() << QStringList();
    QTest::newRow("failed receive") << ownQuery() << -1 << QStringList() << QStringList();
    // A length of 100 ends before 148, so the valid description there is read as zeros.
    QTest::newRow("bytes past the length read as zero")
        << fixedLayout({}, validDescription()) << 100 << QStringList() << serviceAndTwoEmpty;
    {
        // Four 255-byte strings from 148 reach past the buffer's end: the
        // version holds the 99 bytes up to 1023, then reads zero.
        DatagramBuilder datagram(0, 1, 0);
        datagram.append(serviceName() + QByteArray::fromHex("000c" "0001"));
        datagram.put(148, "\xff" "role=" + QByteArray(250, 'R'));
        datagram.append("\xff" "product=" + QByteArray(247, 'P'));
        datagram.append("\xff" "mac=" + QByteArray(251, 'M'));
        datagram.append("\xff" "version=" + QByteArray(99, 'V'));
        // The 176 filler bytes bring the datagram to 1200, so the next row hands the parser bytes
        // beyond the 1024-byte buffer, and the expected log shows they are not read.
        datagram.append(QByteArray(176, 'X'));
        const QStringList log = QStringList{hostLine(kServiceHost)} + emptyAttempt()
            + attempt(QString(250, u'r'), QString(247, u'p'), QString(251, u'm'), QString(99, u'v'));
        QTest::newRow("description running past the buffer") << datagram.bytes() << 1024 << QStringList() << log;
        QTest::newRow("length above the buffer size") << datagram.bytes() << 1200 << QStringList() << log;
    }

    // Answers laid out differently: the TXT records, read by key.
    const QStringList fallback = QStringList{hostLine(kServiceHost)} + anyAttempt() + anyAttempt();
    // Here both fixed positions hit other record bytes and log unchecked values; only the third,
    // by-key read finds the description.
    row("TXT at 104 found by key", responderAnswer(104, validDescription()).bytes(), {validRecord()},
        fallback + validAttempt());
    row("TXT at 170 after an SRV record", responderAnswer(170, validDescription()).bytes(), {validRecord()},
        fallback + validAttempt());
    // Keys match in any case and any order, values are lower-cased, txtvers is skipped, and the
    // first role and first product win over later ones.
    row("keys in upper case, in another order, first occurrence wins",
        responderAnswer(104, txtData({"txtvers=1", "VERSION=2.1", "Mac=" + kMac, "PRODUCT=ZEL7000",
                                      "Role=Master", "role=slave", "product=other"}))
            .bytes(),
        {record(kMacLower, QStringLiteral("zel7000"), QStringLiteral("2.1"), true)},
        fallback + attempt(QStringLiteral("master"), QStringLiteral("zel7000"), kMacLower, QStringLiteral("2.1")));
    // A string without "=", or with an empty key, supplies nothing. Role and version stay empty,
    // and an empty role counts as slave.
    row("missing keys read as empty values",
        responderAnswer(104, txtData({"product=ZEL7000", "role", "=master", "mac=" + kMac})).bytes(),
        {record(kMacLower, QStringLiteral("zel7000"), {}, false)},
        fallback + attempt({}, QStringLiteral("zel7000"), kMacLower, {}));
    // With TTL 0 the by-key pass adds neither an attempt nor a device.
    row("goodbye with TTL 0 ignored", responderAnswer(104, validDescription(), 0).bytes(), {}, fallback);
    {
        DatagramBuilder query = responderAnswer(104, validDescription());
        // Clearing the flags removes the response bit, which the by-key pass requires.
        query.setFlags(0);
        row("TXT in a datagram that is not a response ignored", query.bytes(), {}, fallback);
    }
    // Only a TXT owner that names the PTR's instance counts. Another service's name, the service
    // name itself, and a longer name ending in Office and the service are all skipped.
    row("TXT records of other owners ignored",
        answerWithTxtOwners({nameBytes({"Printer", "_ipp", "_tcp", "local"}), pointer(kServiceNameOffset),
                             label("Rack 4") + label("Office") + pointer(kServiceNameOffset)}),
        {}, fallback);
    // Name comparison ignores case, so the upper-case instance and service labels still match.
    row("instance and service names in another case",
        answerWithTxtOwners({nameBytes({"Office", "_ZEL_CONTROLLER", "_UDP", "LOCAL"})}), {validRecord()},
        fallback + validAttempt());

    // Malformed answers: no crash, no record from the broken part.
    {
        // The TXT owner name is a pointer to itself.
        DatagramBuilder answer(kResponseFlags, 0, 2);
        answer.record(serviceName(), kTypePtr, kTtl, label("Office") + pointer(kServiceNameOffset));
        // answer.size() is where the owner is about to be appended, so the pointer targets its own
        // offset.
        answer.record(pointer(answer.size()), kTypeTxt, kTtl, validDescription());
        row("compression pointer to itself", answer.bytes(), {}, fallback);
    }
    // The instance name points forward to the TXT owner, and the owner points back to the
    // instance.
    row("compression loop", compressionLoopAnswer(validDescription()), {}, fallback);
    {
        // Each pointer leads backwards from where it is read, but to the start
        // of its own name, so following them would never end.
        DatagramBuilder answer(kResponseFlags, 0, 2);
        answer.record(serviceName(), kTypePtr, kTtl, label("Office") + pointer(kServiceNameOffset));
        const int txtOwner = answer.size();
        // txtOwner is taken before the record is added, so the pointer leads back to the Office
        // label that starts this very name.
        answer.record(label("Office") + pointer(txtOwner), kTypeTxt, kTtl, validDescription());
        row("compression pointer to the start of its own name", answer.bytes(), {}, fallback);
    }
    // 0x3fff lies far past the end of this short datagram.
    row("compression pointer past the end", answerWithTxtOwners({pointer(0x3fff)}), {}, fallback);
    {
        DatagramBuilder answer(kResponseFlags, 0, 2);
        const int instanceName =
            answer.record(serviceName(), kTypePtr, kTtl, label("Office") + pointer(kServiceNameOffset));
        // A hand-written TXT fixed part whose data length is larger than the description appended
        // after it.
        answer.append(pointer(instanceName) + QByteArray::fromHex("0010" "8001" "00001194" "00c8"));
        answer.append(validDescription());
        row("record data running past the end", answer.bytes(), {}, fallback);
    }
    {
        // The first TXT record's string claims 64 bytes; the walk stops there.
        DatagramBuilder answer(kResponseFlags, 0, 3);
        const int instanceName =
            answer.record(serviceName(), kTypePtr, kTtl, label("Office") + pointer(kServiceNameOffset));
        answer.record(pointer(instanceName), kTypeTxt, kTtl, "\x40" "role=master");
        // This valid record comes after the broken one and is never reached, so no device results.
        answer.record(pointer(instanceName), kTypeTxt, kTtl, validDescription());
        row("TXT string running past its record", answer.bytes(), {}, fallback);
    }
    // What was read before a malformed record stands.
    row("record before a pointer past the end", answerWithBrokenAdditional(pointer(0x3fff)),
        {validRecord()}, fallback + validAttempt());
    // Only the length byte and three letters of Office are kept, so the label claims more bytes
    // than remain.
    row("record before a label running past the end", answerWithBrokenAdditional(label("Office").left(4)),
        {validRecord()}, fallback + validAttempt());
}

void TestResponseParser::parseResponse()
{
    QFETCH(QByteArray, datagram);
    QFETCH(int, length);
    QFETCH(QStringList, records);
    QFETCH(QStringList, log);

    RecordingSink sink;
    // The length goes in apart from the data, so rows can claim fewer bytes than the datagram
    // holds, -1, or more than the buffer.
    zel::parseResponse(reinterpret_cast<const uint8_t *>(datagram.constData()), length, kSender, sink);

    QCOMPARE(sink.devices, records);
    QCOMPARE(matchWildcards(sink.logLines(), log), log);
    // Every log line has its report, and the two labels are reported too.
    QCOMPARE(sink.reports.size(), log.isEmpty() ? 0 : log.size() + 2);
}

void TestResponseParser::reports_data()
{
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<QStringList>("reports");

    // Reports of an empty attempt: each label text with the separating space and no value.
    const QStringList emptyReports = {
        QStringLiteral("role ======================= "), QStringLiteral("product ==================== "),
        QStringLiteral("mac ======================== "), QStringLiteral("version ======================== ")};
    // The name and domain labels come first, then the host in quotes, then the attempts at 91 and
    // at 148.
    QTest::newRow("the tool's own query")
        << ownQuery()
        << QStringList{QStringLiteral("name =  _zel_controller"), QStringLiteral("domain =  _udp"),
                       QStringLiteral("host ======================  \"_zel_controller._udp\"")}
               + emptyReports + emptyReports;
    // Control characters are escaped in the reports as in the log, both in the name label and in
    // the version's carriage return and line feed.
    QTest::newRow("control characters escaped")
        << fixedLayout({}, description("master", "ZEL7000", kMac, "1.0\r\n"),
                       nameBytes({"_zel\ncontroller", "_udp", "local"}))
        << QStringList{QStringLiteral("name =  _zel\\x0acontroller"), QStringLiteral("domain =  _udp"),
                       QStringLiteral("host ======================  \"_zel\\x0acontroller._udp\"")}
               + emptyReports
               + QStringList{QStringLiteral("role ======================= master"),
                             QStringLiteral("product ==================== zel7000"),
                             QStringLiteral("mac ======================== ") + kMacLower,
                             QStringLiteral("version ======================== 1.0\\x0d\\x0a")};
}

void TestResponseParser::reports()
{
    QFETCH(QByteArray, datagram);
    QFETCH(QStringList, reports);

    RecordingSink sink;
    zel::parseResponse(reinterpret_cast<const uint8_t *>(datagram.constData()), int(datagram.size()),
                       kSender, sink);
    QCOMPARE(sink.reports, reports);
}

namespace {

QStringList gCapturedMessages;

void captureMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    // Keeps the formatted text of each message instead of printing it.
    gCapturedMessages.append(message);
}

} // namespace

void TestResponseParser::reportsReadAsTheDebugStreamPrintsThem_data()
{
    QTest::addColumn<QByteArray>("nameLabel");
    QTest::addColumn<QByteArray>("role");
    QTest::addColumn<QByteArray>("version");

    QTest::newRow("plain") << QByteArray("_zel_controller") << QByteArray("Master") << QByteArray("1.0.2");
    QTest::newRow("quote and backslash") << QByteArray("_zel\"quoted\\path") << QByteArray("ma\"st\\er")
                                         << QByteArray("\"1\"");
    QTest::newRow("Latin-1 letters and unprintable characters")
        << QByteArray("_zel\xc9\x85\xad\xa0z") << QByteArray("ma\xeetre") << QByteArray("\xa9 2024");
}

// Reports are built as text, not through the debug stream; for everything
// but control characters they must read exactly as the stream prints items.
void TestResponseParser::reportsReadAsTheDebugStreamPrintsThem()
{
    QFETCH(QByteArray, nameLabel);
    QFETCH(QByteArray, role);
    QFETCH(QByteArray, version);

    RecordingSink sink;
    // With the description at 91, the first seven reports are the name, domain and host lines and
    // that attempt's four values. Only these are mirrored below, so the empty attempt at 148 goes
    // unchecked.
    const QByteArray datagram =
        fixedLayout(description(role, "ZEL7000", kMac, version), {}, nameBytes({nameLabel, "_udp", "local"}));
    zel::parseResponse(reinterpret_cast<const uint8_t *>(datagram.constData()), int(datagram.size()), kSender,
                       sink);

    // The received bytes as the program's items: byte strings, one Latin-1
    // character per byte, lower-cased A-Z.
    const auto text = [](const QByteArray &bytes) { return QString::fromLatin1(bytes.toLower()); };
    gCapturedMessages.clear();
    // The previous handler is restored right after, so only these seven messages are captured.
    const QtMessageHandler previous = qInstallMessageHandler(captureMessage);
    qWarning() << "name = " << text(nameLabel).toUtf8().constData();
    qWarning() << "domain = " << "_udp";
    // The host goes in as a QString, which the stream prints in quotes with escapes; the other
    // values are UTF-8 C strings printed as they stand. That is why only the host report carries
    // quotes.
    qWarning() << "host ====================== " << text(nameLabel + "._udp");
    qWarning() << "role =======================" << text(role).toUtf8().constData();
    qWarning() << "product ====================" << "zel7000";
    qWarning() << "mac ========================" << kMacLower.toUtf8().constData();
    qWarning() << "version ========================" << text(version).toUtf8().constData();
    qInstallMessageHandler(previous);

    QCOMPARE(sink.reports.mid(0, gCapturedMessages.size()), gCapturedMessages);
}

QTEST_APPLESS_MAIN(TestResponseParser)
#include "tst_response_parser.moc"
