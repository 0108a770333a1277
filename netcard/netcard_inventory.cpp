#include "netcard_inventory.h"

#include "physical_netcard.h"

#include <QNetworkAddressEntry>
#include <QNetworkInterface>

NetCardInventory buildNetCardInventory(const QList<InterfaceDescription> &interfaces)
{
    NetCardInventory inventory;
    // One running list per kind for the whole walk: an interface without an
    // IPv4 address of its own stands for the last address of its kind.
    QStringList physicalAddresses;
    QStringList otherAddresses;

    for (int index = 0; index < interfaces.size(); ++index) {
        const InterfaceDescription &candidate = interfaces.at(index);
        NETCARD_INFO card;
        card.name = candidate.readableName;
        card.isPhysical = candidate.isPhysical;
        QStringList &addresses = candidate.isPhysical ? physicalAddresses : otherAddresses;

        bool isLoopback = false;
        for (const QHostAddress &address : candidate.addresses) {
            if (address == QHostAddress(QHostAddress::LocalHost))
                isLoopback = true;
            // Only plain IPv4; an IPv4-mapped IPv6 address is passed over too.
            else if (address.protocol() == QAbstractSocket::IPv4Protocol && address.toIPv4Address() != 0)
                addresses.append(address.toString());
        }
        card.ipList = addresses;

        if (isLoopback)
            continue;
        // Nothing of its kind to stand for it yet: offering it would leave the
        // socket set-up without an address, so it is not offered at all.
        if (addresses.isEmpty())
            continue;
        const QString address = addresses.last();
        if (inventory.netCardIpList.contains(address))
            break;

        if (candidate.isPhysical) {
            inventory.netCardIpList.prepend(address);
            inventory.interfaceIndexes.prepend(index);
            inventory.netCardList.prepend(card);
        } else {
            inventory.netCardIpList.append(address);
            inventory.interfaceIndexes.append(index);
            inventory.netCardList.append(card);
        }
    }
    return inventory;
}

QList<InterfaceDescription> describeInterfaces(const QList<QNetworkInterface> &interfaces,
                                               const std::function<bool(const QString &)> &isPhysical)
{
    QList<InterfaceDescription> descriptions;
    descriptions.reserve(interfaces.size());
    for (const QNetworkInterface &networkInterface : interfaces) {
        InterfaceDescription description;
        description.systemName = networkInterface.name();
        description.readableName = networkInterface.humanReadableName();
        const QList<QNetworkAddressEntry> entries = networkInterface.addressEntries();
        for (const QNetworkAddressEntry &entry : entries)
            description.addresses.append(entry.ip());
        description.isPhysical = isPhysical(description.systemName);
        descriptions.append(description);
    }
    return descriptions;
}
