#pragma once

// Examination of one received datagram: its host text, the device
// descriptions at the two fixed positions and, for answers laid out
// differently, the TXT records read by key. Every step is told to a sink, so
// the engine writes reports, log lines and signals while tests and the fuzzer
// record or discard them.

#include "device_info.h"

#include <QHostAddress>
#include <QString>

#include <cstdint>

namespace zel {

class ParseSink
{
public:
    virtual ~ParseSink() = default;
    // A diagnostic line, formatted as the debug stream formats its items
    // (one space between items, string objects in double quotes).
    virtual void report(const QString &line) = 0;
    // A line for ./log.txt.
    virtual void log(const QString &line) = 0;
    // A valid description became a device record.
    virtual void device(const DEVICE_INFO &info) = 0;
};

// `data` holds the datagram from its first byte; `length` is the receive's
// result (negative for a failed receive). Reads never reach past
// min(length, kReceiveBufferSize).
void parseResponse(const uint8_t *data, int length, const QHostAddress &sender, ParseSink &sink);

// One description attempt at `offset`: four reports and four log lines, then
// the record if the description is valid. True when a record was emitted.
bool saveDeviceInfo(const uint8_t *data, int length, const QHostAddress &sender, int offset,
                    ParseSink &sink);

} // namespace zel
