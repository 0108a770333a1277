#pragma once

// The walk that decides which interfaces are offered, in which order, and
// which IPv4 address stands for each. A pure function over plain interface
// descriptions, so any platform order can be fed to it.

#include "netcard_info.h"

#include <QHostAddress>
#include <QList>
#include <QNetworkInterface>
#include <QString>
#include <QStringList>

#include <functional>

struct InterfaceDescription
{
    QString systemName;   // QNetworkInterface::name()
    QString readableName; // QNetworkInterface::humanReadableName()
    QList<QHostAddress> addresses;
    bool isPhysical = false;
};

struct NetCardInventory
{
    QStringList netCardIpList;      // the address that stands for each row
    QList<int> interfaceIndexes;    // row i lists input interface interfaceIndexes[i]
    QList<NETCARD_INFO> netCardList;
};

// Physical interfaces first, in reverse platform order, then the others in
// platform order. Loopback interfaces are skipped; an address already listed
// ends the walk; an interface with no IPv4 address while its kind has none yet
// is left out.
NetCardInventory buildNetCardInventory(const QList<InterfaceDescription> &interfaces);

// Plain descriptions of `interfaces`, in their order, each with the verdict
// of `isPhysical` on its system name.
QList<InterfaceDescription> describeInterfaces(const QList<QNetworkInterface> &interfaces,
                                               const std::function<bool(const QString &)> &isPhysical);
