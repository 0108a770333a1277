#include "physical_netcard.h"

#include <QDir>
#include <QFileInfo>

#ifdef Q_OS_WIN
#include <QSettings>
#endif

namespace {

const char kAdapterClassKey[] =
    "HKEY_LOCAL_MACHINE/SYSTEM/CurrentControlSet/Control/Class/{4D36E972-E325-11CE-BFC1-08002BE10318}/";
// Only the first twelve adapter sub-keys are examined; later ones never make
// an interface physical.
const int kAdapterSubKeyCount = 12;

// Name of the bus a sysfs device directory belongs to ("pci", "virtio",
// "usb", ...), or "" when it has no subsystem link.
QString subsystemOf(const QString &deviceDir)
{
    const QFileInfo subsystem(deviceDir + QStringLiteral("/subsystem"));
    if (!subsystem.exists())
        return QString();
    const QFileInfo bus(subsystem.canonicalFilePath());
    return bus.isDir() ? bus.fileName() : QString();
}

#ifdef Q_OS_WIN
class SettingsAdapterRegistryReader final : public AdapterRegistryReader
{
public:
    QString value(const QString &keyPath, const QString &valueName) const override
    {
        const QSettings key(keyPath, QSettings::NativeFormat);
        return key.value(valueName).toString();
    }
};
#endif

} // namespace

QString adapterRegistryKeyPath(int n)
{
    return QDir::toNativeSeparators(QString::fromLatin1(kAdapterClassKey))
        + QString::number(n).rightJustified(4, QLatin1Char('0'));
}

bool isPhysicalInRegistry(const QString &systemName, const AdapterRegistryReader &reader)
{
    for (int n = 0; n < kAdapterSubKeyCount; ++n) {
        const QString keyPath = adapterRegistryKeyPath(n);
        const QString instanceId = reader.value(keyPath, QStringLiteral("NetCfgInstanceId"));
        const QString deviceId = reader.value(keyPath, QStringLiteral("MatchingDeviceId"));
        if (instanceId == systemName && deviceId.startsWith(QLatin1String("pci"), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

bool isPciNetCardInSysfs(const QString &systemName, const QString &sysfsRoot)
{
    // The name becomes a path component: anything that could leave
    // class/net is refused before a path is built from it.
    if (systemName.isEmpty() || systemName.contains(QLatin1Char('/'))
        || systemName == QLatin1String(".") || systemName == QLatin1String(".."))
        return false;

    const QFileInfo deviceLink(sysfsRoot + QStringLiteral("/class/net/") + systemName
                               + QStringLiteral("/device"));
    if (!deviceLink.exists())
        return false;
    const QString deviceDir = deviceLink.canonicalFilePath();

    const QString bus = subsystemOf(deviceDir);
    if (bus == QLatin1String("pci"))
        return true;
    // A virtio-net adapter sits on the virtio bus below the PCI function that
    // carries it; the virtual machine offers it as a PCI card.
    if (bus == QLatin1String("virtio"))
        return subsystemOf(QFileInfo(deviceDir).absolutePath()) == QLatin1String("pci");
    return false;
}

bool isPhysicalNetCardOnThisPlatform(const QString &systemName)
{
#ifdef Q_OS_WIN
    return isPhysicalInRegistry(systemName, SettingsAdapterRegistryReader());
#else
    return isPciNetCardInSysfs(systemName, QStringLiteral("/sys"));
#endif
}
