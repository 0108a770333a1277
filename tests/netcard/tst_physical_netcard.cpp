/*
 * Tests two checks of whether a network card is physical. The registry check,
 * isPhysicalInRegistry, reads through an AdapterRegistryReader; FakeAdapterRegistry stands in for
 * it as a map, so lookups run without a real registry. adapterRegistryKeyPath is checked to build
 * the four-digit subkey paths that the check walks. The sysfs check, isPciNetCardInSysfs, runs
 * against a small copy of the sysfs tree that initTestCase builds once in a temporary directory;
 * that tree must exist before the sysfs() rows run.
 */
#include "physical_netcard.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Describes one adapter subkey. A null QString field leaves that value out of the fake registry,
// so a missing value can be tested.
struct AdapterEntry
{
    QString subKey;
    QString instanceId;
    QString matchingDeviceId;
};

QString keyPathOf(const QString &subKey)
{
    // Forward slashes become backslashes on Windows and stay as they are elsewhere. The expected
    // path therefore matches adapterRegistryKeyPath's native form on either platform.
    return QDir::toNativeSeparators(QStringLiteral(
               "HKEY_LOCAL_MACHINE/SYSTEM/CurrentControlSet/Control/Class/{4D36E972-E325-11CE-BFC1-08002BE10318}/"))
        + subKey;
}

// The registry as a map from (key path, value name) to text; what is not in
// it reads as "", as a missing key or value does.
class FakeAdapterRegistry final : public AdapterRegistryReader
{
public:
    explicit FakeAdapterRegistry(const QList<AdapterEntry> &entries)
    {
        for (const AdapterEntry &entry : entries) {
            const QString keyPath = keyPathOf(entry.subKey);
            // The constructor tests isNull, not isEmpty: only a field left as QString() is
            // skipped, and an empty string would still be stored.
            if (!entry.instanceId.isNull())
                mValues.insert(keyPath + QStringLiteral("|NetCfgInstanceId"), entry.instanceId);
            if (!entry.matchingDeviceId.isNull())
                mValues.insert(keyPath + QStringLiteral("|MatchingDeviceId"), entry.matchingDeviceId);
        }
    }

    QString value(const QString &keyPath, const QString &valueName) const override
    {
        // Joins the key path and value name with '|', as the constructor stored them. QHash::value
        // returns an empty QString for an absent entry, which mirrors a missing registry value.
        return mValues.value(keyPath + QLatin1Char('|') + valueName);
    }

private:
    QHash<QString, QString> mValues;
};

const QString kGuid = QStringLiteral("{8C6A3B4E-1D2F-4A5B-9C7D-0E1F2A3B4C5D}");

} // namespace

Q_DECLARE_METATYPE(AdapterEntry)

class PhysicalNetCardTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void keyPath_data();
    void keyPath();
    void registry_data();
    void registry();
    void sysfs_data();
    void sysfs();

private:
    QTemporaryDir mSysfs;
    bool buildSysfs();
};

void PhysicalNetCardTest::initTestCase()
{
    // The temporary directory and the tree inside it live as long as the test object, so every
    // sysfs() row sees the same tree.
    QVERIFY(mSysfs.isValid());
    QVERIFY(buildSysfs());
}

void PhysicalNetCardTest::keyPath_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("subKey");
    // The index is written as four zero-padded digits: 9 becomes "0009". 11 is the last index the
    // check examines; registry_data shows an entry under 0012 being ignored.
    QTest::newRow("first") << 0 << "0000";
    QTest::newRow("one digit") << 9 << "0009";
    QTest::newRow("two digits") << 10 << "0010";
    QTest::newRow("last examined") << 11 << "0011";
}

void PhysicalNetCardTest::keyPath()
{
    QFETCH(int, n);
    QFETCH(QString, subKey);
    QCOMPARE(adapterRegistryKeyPath(n), keyPathOf(subKey));
}

void PhysicalNetCardTest::registry_data()
{
    QTest::addColumn<QList<AdapterEntry>>("entries");
    QTest::addColumn<QString>("systemName");
    QTest::addColumn<bool>("physical");

    const QString pci = QStringLiteral("pci\\ven_8086&dev_100e");
    // A match needs one subkey in 0000–0011 whose NetCfgInstanceId equals the name exactly and
    // whose MatchingDeviceId starts with "pci" in any letter case.
    QTest::newRow("match in 0000") << QList<AdapterEntry>{{"0000", kGuid, pci}} << kGuid << true;
    QTest::newRow("match in 0011") << QList<AdapterEntry>{{"0011", kGuid, pci}} << kGuid << true;
    QTest::newRow("entry in 0012 ignored") << QList<AdapterEntry>{{"0012", kGuid, pci}} << kGuid << false;
    // The scan continues past keys that fail. 0000 has another id, and 0001 has the right id but a
    // USB device id; only 0007 meets both conditions.
    QTest::newRow("match after other adapters")
        << QList<AdapterEntry>{{"0000", "{other}", pci}, {"0001", kGuid, "usb\\vid_0b95"}, {"0007", kGuid, pci}}
        << kGuid << true;
    // The instance id is compared case-sensitively, while the device-id prefix is not, as the next
    // row shows.
    QTest::newRow("instance id differs in letter case")
        << QList<AdapterEntry>{{"0003", kGuid.toLower(), pci}} << kGuid << false;
    QTest::newRow("device id PCI in capitals")
        << QList<AdapterEntry>{{"0003", kGuid, "PCI\\VEN_10EC&DEV_8168"}} << kGuid << true;
    QTest::newRow("usb device id") << QList<AdapterEntry>{{"0003", kGuid, "usb\\vid_0b95&pid_1790"}} << kGuid
                                   << false;
    // "pci" appears inside this device id but not at its start, so the key does not count.
    QTest::newRow("pci only inside the device id")
        << QList<AdapterEntry>{{"0003", kGuid, "root\\pci_bridge"}} << kGuid << false;
    // Both conditions must hold under the same subkey; meeting them under different subkeys is not
    // enough.
    QTest::newRow("id and pci device id under different keys")
        << QList<AdapterEntry>{{"0003", kGuid, "usb\\vid_0b95"}, {"0004", "{other}", pci}} << kGuid << false;
    QTest::newRow("device id missing") << QList<AdapterEntry>{{"0003", kGuid, QString()}} << kGuid << false;
    QTest::newRow("instance id missing") << QList<AdapterEntry>{{"0003", QString(), pci}} << kGuid << false;
    // An empty name against an empty registry is not physical, even though every lookup there also
    // returns an empty string.
    QTest::newRow("empty registry, empty name") << QList<AdapterEntry>{} << QString() << false;
}

void PhysicalNetCardTest::registry()
{
    QFETCH(QList<AdapterEntry>, entries);
    QFETCH(QString, systemName);
    QFETCH(bool, physical);
    // The fake is a temporary that lives only for the duration of the call.
    QCOMPARE(isPhysicalInRegistry(systemName, FakeAdapterRegistry(entries)), physical);
}

// A small copy of the Linux sysfs layout: class/net entries pointing at
// device directories whose subsystem links point into bus/.
bool PhysicalNetCardTest::buildSysfs()
{
    const QString root = mSysfs.path();
    // mkpath creates every missing parent directory. Each link target is relative and resolves
    // from the directory that holds the link.
    const auto dir = [&root](const QString &path) { return QDir(root).mkpath(path); };
    const auto link = [&root](const QString &target, const QString &path) {
        return QFile::link(target, root + QLatin1Char('/') + path);
    };
    // The && chain stops at the first step that fails, for example where symbolic links cannot be
    // created, and initTestCase's QVERIFY then reports it.
    return dir("bus/pci") && dir("bus/virtio") && dir("bus/usb") && dir("bus/platform")
        // A PCI card: class/net/eth0 as a plain directory.
        && dir("devices/pci0000:00/0000:00:03.0") && link("../../../bus/pci", "devices/pci0000:00/0000:00:03.0/subsystem")
        && dir("class/net/eth0") && link("../../../devices/pci0000:00/0000:00:03.0", "class/net/eth0/device")
        // A PCI card in the kernel's own layout: class/net/ens5 is a link.
        && dir("devices/pci0000:00/0000:00:05.0/net/ens5")
        && link("../../../bus/pci", "devices/pci0000:00/0000:00:05.0/subsystem")
        && link("../../../0000:00:05.0", "devices/pci0000:00/0000:00:05.0/net/ens5/device")
        && link("../../devices/pci0000:00/0000:00:05.0/net/ens5", "class/net/ens5")
        // virtio-net on a PCI function.
        && dir("devices/pci0000:00/0000:00:04.0/virtio1/net/ens4")
        && link("../../../bus/pci", "devices/pci0000:00/0000:00:04.0/subsystem")
        && link("../../../../bus/virtio", "devices/pci0000:00/0000:00:04.0/virtio1/subsystem")
        && link("../../../virtio1", "devices/pci0000:00/0000:00:04.0/virtio1/net/ens4/device")
        && link("../../devices/pci0000:00/0000:00:04.0/virtio1/net/ens4", "class/net/ens4")
        // virtio-net on a memory-mapped transport.
        && dir("devices/platform/virtio-mmio.0/virtio2")
        && link("../../../bus/platform", "devices/platform/virtio-mmio.0/subsystem")
        && link("../../../../bus/virtio", "devices/platform/virtio-mmio.0/virtio2/subsystem")
        && dir("class/net/mmio0") && link("../../../devices/platform/virtio-mmio.0/virtio2", "class/net/mmio0/device")
        // A USB adapter behind a PCI host controller.
        && dir("devices/pci0000:00/0000:00:14.0/usb1/1-1/1-1:1.0")
        && link("../../../bus/pci", "devices/pci0000:00/0000:00:14.0/subsystem")
        && link("../../../../../../bus/usb", "devices/pci0000:00/0000:00:14.0/usb1/1-1/1-1:1.0/subsystem")
        && dir("class/net/usb0")
        && link("../../../devices/pci0000:00/0000:00:14.0/usb1/1-1/1-1:1.0", "class/net/usb0/device")
        // A virtual interface and a device link that leads nowhere.
        && dir("devices/virtual/net/veth0") && link("../../devices/virtual/net/veth0", "class/net/veth0")
        && dir("devices/nosubsystem") && dir("class/net/bare") && link("../../../devices/nosubsystem", "class/net/bare/device")
        && dir("class/net/gone") && link("../../../devices/removed", "class/net/gone/device")
        // PCI devices reachable only through names that leave class/net.
        && dir("class/x") && link("../../devices/pci0000:00/0000:00:03.0", "class/x/device")
        && link("../devices/pci0000:00/0000:00:03.0", "class/device")
        && link("../../devices/pci0000:00/0000:00:03.0", "class/net/device");
}

void PhysicalNetCardTest::sysfs_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("physical");

    QTest::newRow("pci card") << "eth0" << true;
    QTest::newRow("pci card, class entry is a link") << "ens5" << true;
    // ens4's device is a virtio device, and its parent's subsystem is pci, so it counts. mmio0's
    // virtio device hangs off the platform bus, so it does not.
    QTest::newRow("virtio on pci") << "ens4" << true;
    QTest::newRow("virtio on mmio") << "mmio0" << false;
    // usb0's device has the usb subsystem. A PCI controller higher up its path does not make it
    // count.
    QTest::newRow("usb behind a pci controller") << "usb0" << false;
    QTest::newRow("virtual, no device link") << "veth0" << false;
    QTest::newRow("device without subsystem") << "bare" << false;
    QTest::newRow("dangling device link") << "gone" << false;
    QTest::newRow("unknown name") << "nosuch" << false;
    // A name that is not a single path component is rejected: one containing a slash, ".", "..",
    // or the empty name. This holds even though class/x/device, class/device and class/net/device
    // all lead to the PCI card.
    QTest::newRow("name leaving class/net") << "../x" << false;
    QTest::newRow("name with a slash") << "eth0/../eth0" << false;
    QTest::newRow("dot dot") << ".." << false;
    QTest::newRow("dot") << "." << false;
    QTest::newRow("empty name") << "" << false;
}

void PhysicalNetCardTest::sysfs()
{
    QFETCH(QString, name);
    QFETCH(bool, physical);
    // The tree's root is passed in, so the check reads the test tree rather than the machine's own
    // sysfs.
    QCOMPARE(isPciNetCardInSysfs(name, mSysfs.path()), physical);
}

QTEST_GUILESS_MAIN(PhysicalNetCardTest)
#include "tst_physical_netcard.moc"
