#include "mdns_wire.h"
#include "response_parser.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Keeps nothing, but reads every character it is handed, so the sanitizers
// check the strings, and stops at the first line or record that breaks the
// parser's promises: no control character reaches the log or a report, and
// only valid descriptions become records.
class CheckingSink final : public zel::ParseSink
{
public:
    void report(const QString &line) override { checkLine("report", line); }
    void log(const QString &line) override { checkLine("log", line); }

    void device(const DEVICE_INFO &info) override
    {
        if (info.mac.size() != 17 || info.product.size() != 7
            || !info.product.contains(QLatin1String("zel"), Qt::CaseInsensitive)
            || !info.reservedAddress.isNull())
            fail("record", info.mac + u' ' + info.product);
        mTouched += sum(info.version);
    }

    unsigned touched() const { return mTouched; }

private:
    static unsigned sum(const QString &text)
    {
        unsigned total = 0;
        for (const QChar c : text)
            total += c.unicode();
        return total;
    }

    void checkLine(const char *channel, const QString &line)
    {
        for (const QChar c : line) {
            if (c.unicode() < 0x20 || c.unicode() == 0x7f)
                fail(channel, line);
        }
        mTouched += sum(line);
    }

    [[noreturn]] static void fail(const char *what, const QString &text)
    {
        std::fprintf(stderr, "broken %s: %s\n", what, text.toUtf8().toHex().constData());
        std::abort();
    }

    unsigned mTouched = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QHostAddress sender(QStringLiteral("10.0.0.7"));
    // Exactly the received bytes on the heap, nothing after them: a read past
    // the datagram's length is an address error, not a quiet zero.
    const size_t length = std::min(size, size_t(zel::kReceiveBufferSize));
    const std::vector<uint8_t> datagram(data, data + length);
    CheckingSink sink;
    zel::parseResponse(datagram.data(), int(length), sender, sink);
    volatile unsigned touched = sink.touched();
    (void)touched;
    return 0;
}
