#pragma once

// Whether an interface is a PCI-attached network adapter. On Windows the
// adapter registry says so; on Linux, sysfs.

#include <QString>

// Reads one text value of a registry key; a missing key or value reads as "".
class AdapterRegistryReader
{
public:
    virtual ~AdapterRegistryReader() = default;
    virtual QString value(const QString &keyPath, const QString &valueName) const = 0;
};

// Key of adapter sub-key n (0 to 11), native separators, e.g. ...\0003.
QString adapterRegistryKeyPath(int n);

// True when one of the sub-keys 0000 to 0011 has NetCfgInstanceId equal to
// `systemName` (case-sensitive) and a MatchingDeviceId that begins with "pci"
// in any case.
bool isPhysicalInRegistry(const QString &systemName, const AdapterRegistryReader &reader);

// True when SYSFS/class/net/NAME/device is a PCI device, or a virtio device
// whose parent is one.
bool isPciNetCardInSysfs(const QString &systemName, const QString &sysfsRoot = QStringLiteral("/sys"));

// The test of the platform the program runs on.
bool isPhysicalNetCardOnThisPlatform(const QString &systemName);
