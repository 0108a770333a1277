#include "response_parser.h"

#include "mdns_wire.h"

namespace zel {

namespace {

// Two debug-stream items: the stream puts one space between items and drops
// the one it leaves after the last.
QString reportLine(QLatin1String first, const QString &second)
{
    return first + u' ' + second;
}

// Qt 6's debug stream prints a string object in double quotes, with '"' and
// '\' behind a backslash and other unprintable characters as \uXXXX. We do the
// same, except for control characters: the stream would write \n or \u0001,
// we write \x0a and \x01 as in the log, so a received value reads alike in
// both places.
QString quoted(const QString &text)
{
    QString out(u'"');
    for (const QChar c : text) {
        const uint code = c.unicode();
        if (c == u'"' || c == u'\\')
            out += u'\\' + QString(c);
        else if (code < 0x20 || code == 0x7f)
            out += escapeControlCharacters(QString(c));
        else if (!c.isPrint())
            out += QStringLiteral("\\u") + QString::number(code, 16).toUpper().rightJustified(4, u'0');
        else
            out += c;
    }
    return out + u'"';
}

// One attempt at reading a device: the four values reported and logged,
// then the record if the description is valid. Shared by the fixed positions
// and the TXT records found by walking the message.
bool reportDescription(const DeviceDescription &description, const QHostAddress &sender,
                       ParseSink &sink)
{
    const struct
    {
        QLatin1String banner;
        QLatin1String logPrefix;
        const QString &value;
    } lines[] = {
        {QLatin1String("role ======================="), QLatin1String("role = "), description.role},
        {QLatin1String("product ===================="), QLatin1String("product = "), description.product},
        {QLatin1String("mac ========================"), QLatin1String("mac = "), description.mac},
        {QLatin1String("version ========================"), QLatin1String("version = "),
         description.version},
    };
    for (const auto &line : lines) {
        const QString value = escapeControlCharacters(line.value);
        sink.report(reportLine(line.banner, value));
        sink.log(line.logPrefix + value);
    }
    if (!isValidDescription(description))
        return false;

    DEVICE_INFO info;
    info.mac = description.mac;
    info.hostAddress = sender;
    info.product = description.product;
    info.version = description.version;
    info.isMaster = description.role == QLatin1String("master");
    sink.device(info);
    return true;
}

// How many bytes of the datagram are there to read: the receive buffer holds
// at most kReceiveBufferSize, a failed receive nothing.
int receivedSize(int length)
{
    return qBound(0, length, kReceiveBufferSize);
}

} // namespace

bool saveDeviceInfo(const uint8_t *data, int length, const QHostAddress &sender, int offset,
                    ParseSink &sink)
{
    return reportDescription(readDescriptionAt(data, receivedSize(length), offset), sender, sink);
}

void parseResponse(const uint8_t *data, int length, const QHostAddress &sender, ParseSink &sink)
{
    // The first label's length is byte 12; a datagram that ends before byte 13
    // (a failed receive too) carries no name at all.
    if (length <= 13)
        return;
    const int size = receivedSize(length);
    const HostName host = readHostName(data, size);
    sink.report(reportLine(QLatin1String("name = "), escapeControlCharacters(host.name)));
    sink.report(reportLine(QLatin1String("domain = "), escapeControlCharacters(host.domain)));
    sink.report(reportLine(QLatin1String("host ====================== "), quoted(host.host)));
    sink.log(QLatin1String("host = ") + escapeControlCharacters(host.host));
    if (!host.host.contains(QLatin1String("zel"), Qt::CaseInsensitive))
        return;

    bool found = saveDeviceInfo(data, length, sender, kFirstDescriptionOffset, sink);
    found = saveDeviceInfo(data, length, sender, kSecondDescriptionOffset, sink) || found;
    if (found)
        return;
    // Responders place the TXT data wherever their names and record order put
    // it; only the product family's own layout has it at the fixed positions.
    // So a well-formed answer that gave nothing there is read record by record.
    const QList<DeviceDescription> descriptions = readTxtDescriptions(data, size);
    for (const DeviceDescription &description : descriptions)
        reportDescription(description, sender, sink);
}

} // namespace zel
