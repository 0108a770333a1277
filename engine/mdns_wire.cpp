#include "mdns_wire.h"

#include <iterator>

namespace zel {

namespace {

constexpr quint16 kTypePtr = 12;
constexpr quint16 kTypeTxt = 16;
constexpr quint16 kClassIn = 1;
constexpr int kHeaderSize = 12;
// RFC 1035 3.1: a name, its length bytes included, takes at most 255 bytes.
constexpr int kMaxNameLength = 255;

// What the default-locale tolower does: A-Z only, every other byte unchanged.
uint8_t toLowerAscii(uint8_t byte)
{
    return (byte >= 'A' && byte <= 'Z') ? uint8_t(byte - 'A' + 'a') : byte;
}

bool equalsIgnoringCase(const QByteArray &label, const char *text)
{
    return label.compare(QByteArrayView(text), Qt::CaseInsensitive) == 0;
}

// Walks a DNS message front to back. The first read that would pass the end of
// what was received marks the message malformed; every read after that
// returns zero, so the walk just checks ok() once per step.
class MessageReader
{
public:
    MessageReader(const uint8_t *data, int size) : mData(data), mSize(size) {}

    bool ok() const { return !mFailed; }
    int pos() const { return mPos; }

    quint16 u16()
    {
        if (!need(2))
            return 0;
        const quint16 value = quint16(byteAt(mData, mSize, mPos) << 8 | byteAt(mData, mSize, mPos + 1));
        mPos += 2;
        return value;
    }

    quint32 u32()
    {
        const quint32 high = u16();
        return high << 16 | u16();
    }

    void skip(int count)
    {
        if (need(count))
            mPos += count;
    }

    // The labels of the name at the current position; the position moves past
    // the name as it is written here. A compression pointer must point below
    // the start of the name and below every pointer followed before it, so
    // the targets fall strictly and no loop can form.
    QList<QByteArray> name()
    {
        QList<QByteArray> labels;
        int cursor = mPos;
        int limit = mPos;
        int resume = -1;
        int nameLength = 1;
        while (ok() && cursor < mSize) {
            const uint8_t length = byteAt(mData, mSize, cursor);
            if (length == 0) {
                mPos = resume < 0 ? cursor + 1 : resume;
                return labels;
            }
            if ((length & 0xc0) == 0xc0) {
                const int target = (length & 0x3f) << 8 | byteAt(mData, mSize, cursor + 1);
                if (cursor + 1 >= mSize || target >= limit)
                    break;
                if (resume < 0)
                    resume = cursor + 2;
                limit = target;
                cursor = target;
                continue;
            }
            // 0x40 and 0x80 mark label types that were never taken into use.
            nameLength += 1 + length;
            if ((length & 0xc0) != 0 || nameLength > kMaxNameLength || length >= mSize - cursor)
                break;
            QByteArray label(length, Qt::Uninitialized);
            for (int i = 0; i < length; ++i)
                label[i] = char(byteAt(mData, mSize, cursor + 1 + i));
            labels.append(label);
            cursor += 1 + length;
        }
        mFailed = true;
        return {};
    }

private:
    bool need(int count)
    {
        if (count < 0 || count > mSize - mPos)
            mFailed = true;
        return ok();
    }

    const uint8_t *mData;
    int mSize;
    int mPos = 0;
    bool mFailed = false;
};

// <instance>._zel_controller._udp.local, with exactly one instance label.
bool isServiceInstance(const QList<QByteArray> &labels)
{
    return labels.size() == 4 && equalsIgnoringCase(labels[1], kServiceLabel)
        && equalsIgnoringCase(labels[2], "_udp") && equalsIgnoringCase(labels[3], "local");
}

bool keyMatches(const uint8_t *data, int size, int begin, int end, const char *key)
{
    const int keyLength = int(qstrlen(key));
    if (end - begin != keyLength)
        return false;
    for (int i = 0; i < keyLength; ++i) {
        if (toLowerAscii(byteAt(data, size, begin + i)) != uint8_t(key[i]))
            return false;
    }
    return true;
}

// The character-strings of TXT data in [begin, end), read by key as RFC 6763
// section 6 asks: the key is the text before the first '=', compared without
// regard to case; the first occurrence of a key counts; a string without '='
// names its key with an empty value. False when a string runs past the data.
bool readTxtByKey(const uint8_t *data, int size, int begin, int end, DeviceDescription *description)
{
    struct Entry
    {
        const char *key;
        QString DeviceDescription::*value;
    };
    static constexpr Entry kEntries[] = {
        {"role", &DeviceDescription::role},
        {"product", &DeviceDescription::product},
        {"mac", &DeviceDescription::mac},
        {"version", &DeviceDescription::version},
    };
    bool seen[std::size(kEntries)] = {};
    int pos = begin;
    while (pos < end) {
        const int stringBegin = pos + 1;
        const int stringEnd = stringBegin + byteAt(data, size, pos);
        if (stringEnd > end)
            return false;
        int equals = stringBegin;
        while (equals < stringEnd && byteAt(data, size, equals) != '=')
            ++equals;
        for (size_t i = 0; i < std::size(kEntries); ++i) {
            if (!seen[i] && keyMatches(data, size, stringBegin, equals, kEntries[i].key)) {
                seen[i] = true;
                description->*kEntries[i].value =
                    readLowerText(data, size, equals + 1, stringEnd - equals - 1);
            }
        }
        pos = stringEnd;
    }
    return true;
}

} // namespace

QByteArray buildQuery()
{
    // The service label is fixed, so its length is checked once, here.
    static_assert(sizeof kServiceLabel - 1 <= 63, "a DNS label holds at most 63 bytes");
    QByteArray query(kHeaderSize, '\0');
    query[5] = 1; // one question
    for (const char *label : {kServiceLabel, "_udp", "local"}) {
        const int length = int(qstrlen(label));
        query.append(char(length));
        for (int i = 0; i < length; ++i)
            query.append(char(toLowerAscii(uint8_t(label[i]))));
    }
    query.append('\0');
    const char typeAndClass[] = {0, char(kTypePtr), 0, char(kClassIn)};
    query.append(typeAndClass, sizeof typeAndClass);
    return query;
}

uint8_t byteAt(const uint8_t *data, int size, int pos)
{
    return (pos >= 0 && pos < size) ? data[pos] : 0;
}

QString readLowerText(const uint8_t *data, int size, int pos, int length)
{
    QString text;
    for (int i = 0; i < length; ++i) {
        const uint8_t byte = byteAt(data, size, pos + i);
        if (byte == 0)
            break;
        text.append(QChar(char16_t(toLowerAscii(byte)))); // Latin-1: one character per byte
    }
    return text;
}

QString normalizeHostName(const QString &name)
{
    return name.endsWith(u'.') ? QString() : name;
}

HostName readHostName(const uint8_t *data, int size)
{
    constexpr int kFirstLength = kHeaderSize;
    const int nameLength = byteAt(data, size, kFirstLength);
    const int domainLength = byteAt(data, size, kFirstLength + 1 + nameLength);
    HostName host;
    host.name = readLowerText(data, size, kFirstLength + 1, nameLength);
    host.domain = readLowerText(data, size, kFirstLength + 2 + nameLength, domainLength);
    host.host = normalizeHostName(host.name + u'.' + host.domain);
    return host;
}

DeviceDescription readDescriptionAt(const uint8_t *data, int size, int offset)
{
    // Each string starts with its key and '=', skipped by count, not compared:
    // "role=", "product=", "mac=", "version=".
    struct Entry
    {
        int keyLength;
        QString DeviceDescription::*value;
    };
    static constexpr Entry kEntries[] = {
        {5, &DeviceDescription::role},
        {8, &DeviceDescription::product},
        {4, &DeviceDescription::mac},
        {8, &DeviceDescription::version},
    };
    DeviceDescription description;
    int pos = offset;
    for (const Entry &entry : kEntries) {
        const int length = byteAt(data, size, pos);
        description.*entry.value =
            readLowerText(data, size, pos + 1 + entry.keyLength, length - entry.keyLength);
        pos += 1 + length;
    }
    return description;
}

bool isValidDescription(const DeviceDescription &description)
{
    return description.product.contains(QLatin1String("zel"), Qt::CaseInsensitive)
        && description.product.size() == 7 && description.mac.size() == 17;
}

QList<DeviceDescription> readTxtDescriptions(const uint8_t *data, int size)
{
    constexpr uint8_t kResponseFlag = 0x80; // QR, in the first flags byte
    QList<DeviceDescription> found;
    if (size < kHeaderSize || !(byteAt(data, size, 2) & kResponseFlag))
        return found;

    MessageReader reader(data, size);
    reader.skip(4);
    const int questions = reader.u16();
    const int records = reader.u16() + reader.u16() + reader.u16();
    for (int i = 0; i < questions && reader.ok(); ++i) {
        reader.name();
        reader.skip(4); // type, class
    }
    // Each step consumes bytes or fails, so the counts cannot make this spin.
    for (int i = 0; i < records && reader.ok(); ++i) {
        const QList<QByteArray> owner = reader.name();
        const quint16 type = reader.u16();
        reader.skip(2); // class, with the mDNS cache-flush bit
        const quint32 ttl = reader.u32();
        const int dataLength = reader.u16();
        const int dataBegin = reader.pos();
        reader.skip(dataLength);
        if (!reader.ok())
            break;
        // A TTL of 0 is a goodbye: the device is leaving.
        if (type != kTypeTxt || ttl == 0 || !isServiceInstance(owner))
            continue;
        DeviceDescription description;
        if (!readTxtByKey(data, size, dataBegin, dataBegin + dataLength, &description))
            break;
        found.append(description);
    }
    return found;
}

QString escapeControlCharacters(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        const uint code = c.unicode();
        if (code < 0x20 || code == 0x7f)
            escaped += QStringLiteral("\\x%1").arg(code, 2, 16, QLatin1Char('0'));
        else
            escaped += c;
    }
    return escaped;
}

} // namespace zel
