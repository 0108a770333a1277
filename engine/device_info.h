#pragma once

#include <QHostAddress>
#include <QString>

// One discovered device, as the engine announces it and the device list shows it.
// A plain value: every holder owns its own copy.
struct DEVICE_INFO
{
    QString mac;                  // lower-cased, 17 characters; the device's identity
    QHostAddress hostAddress;     // source address of the answer
    QHostAddress reservedAddress; // never set; carried along for compatibility
    QString product;              // lower-cased, 7 characters, contains "zel"
    QString version;              // lower-cased, untested
    bool isMaster = false;        // role value was "master"
};
