/*
 * Tests buildNetCardInventory by feeding it hand-made interface descriptions and checking four
 * outputs against each data row: the row names, each row's index into the input list, the one
 * address shown per row (netCardIpList), and each row's running ipList. The helpers build inputs
 * of the two kinds, physical and other. walk_data's rows pin down the walk's rules: ordering by
 * kind, loopback and IPv6 handling, fallback addresses, and when a repeated or missing address
 * stops the walk. walk then also checks that every row copies its kind and readable name from the
 * interface it came from.
 */
#include "netcard_inventory.h"

#include <QTest>

// Lets QList<InterfaceDescription> serve as a QTest data column in walk_data.
Q_DECLARE_METATYPE(InterfaceDescription)

namespace {

InterfaceDescription interfaceOf(const QString &name, bool isPhysical, const QStringList &addresses)
{
    InterfaceDescription description;
    // System and readable names differ, as on Windows, so the rows show
    // which one they took.
    description.systemName = QStringLiteral("{%1}").arg(name);
    description.readableName = name;
    description.isPhysical = isPhysical;
    for (const QString &address : addresses)
        description.addresses.append(QHostAddress(address));
    return description;
}

InterfaceDescription physical(const QString &name, const QStringList &addresses)
{
    return interfaceOf(name, true, addresses);
}

InterfaceDescription other(const QString &name, const QStringList &addresses)
{
    return interfaceOf(name, false, addresses);
}

} // namespace

class NetCardInventoryTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void walk_data();
    void walk();
};

void NetCardInventoryTest::walk_data()
{
    QTest::addColumn<QList<InterfaceDescription>>("interfaces");
    QTest::addColumn<QStringList>("rowNames");
    QTest::addColumn<QList<int>>("interfaceIndexes");
    QTest::addColumn<QStringList>("netCardIpList");
    QTest::addColumn<QList<QStringList>>("ipLists");

    // Holds both an IPv6 and an IPv4 loopback address, so an interface with only these must give
    // no row.
    const QStringList loopback = {QStringLiteral("::1"), QStringLiteral("127.0.0.1")};

    QTest::newRow("physical first in reverse order, then the others in order")
        << QList<InterfaceDescription>{physical("P1", {"192.168.1.5"}), other("V", {"192.168.56.1"}),
                                       physical("P2", {"10.0.0.7"})}
        << QStringList{"P2", "P1", "V"} << QList<int>{2, 0, 1}
        << QStringList{"10.0.0.7", "192.168.1.5", "192.168.56.1"}
        << QList<QStringList>{{"192.168.1.5", "10.0.0.7"}, {"192.168.1.5"}, {"192.168.56.1"}};

    // Each row's ipList grows with every earlier interface of the same kind: A {1}, B {1, 2}, C
    // {1, 2, 3}.
    QTest::newRow("others keep the platform order")
        << QList<InterfaceDescription>{other("A", {"10.0.0.1"}), other("B", {"10.0.0.2"}),
                                       other("C", {"10.0.0.3"})}
        << QStringList{"A", "B", "C"} << QList<int>{0, 1, 2}
        << QStringList{"10.0.0.1", "10.0.0.2", "10.0.0.3"}
        << QList<QStringList>{{"10.0.0.1"}, {"10.0.0.1", "10.0.0.2"}, {"10.0.0.1", "10.0.0.2", "10.0.0.3"}};

    QTest::newRow("loopback skipped without ending the walk")
        << QList<InterfaceDescription>{other("lo", loopback), other("V", {"10.1.1.1"})}
        << QStringList{"V"} << QList<int>{1} << QStringList{"10.1.1.1"}
        << QList<QStringList>{{"10.1.1.1"}};

    QTest::newRow("loopback's other addresses stay in the running list")
        << QList<InterfaceDescription>{other("lo", {"127.0.0.1", "10.9.9.9"}), other("V", {"10.1.1.1"})}
        << QStringList{"V"} << QList<int>{1} << QStringList{"10.1.1.1"}
        << QList<QStringList>{{"10.9.9.9", "10.1.1.1"}};

    QTest::newRow("no own address takes the last of its kind from an unlisted one")
        << QList<InterfaceDescription>{other("lo", {"127.0.0.1", "10.9.9.9"}), other("V", {"fe80::1"})}
        << QStringList{"V"} << QList<int>{1} << QStringList{"10.9.9.9"}
        << QList<QStringList>{{"10.9.9.9"}};

    QTest::newRow("repeated address ends the walk, whatever the kinds")
        << QList<InterfaceDescription>{physical("P", {"10.0.0.1"}), other("V", {"10.0.0.1"}),
                                       other("W", {"10.0.0.2"})}
        << QStringList{"P"} << QList<int>{0} << QStringList{"10.0.0.1"}
        << QList<QStringList>{{"10.0.0.1"}};

    QTest::newRow("IPv6-only physical after a listed physical ends the walk")
        << QList<InterfaceDescription>{physical("P1", {"10.0.0.1"}), physical("P2", {"fe80::2"}),
                                       other("V", {"10.0.0.9"})}
        << QStringList{"P1"} << QList<int>{0} << QStringList{"10.0.0.1"}
        << QList<QStringList>{{"10.0.0.1"}};

    // Same outcome as an IPv6-only interface: P2 gets no row and V is never reached.
    QTest::newRow("0.0.0.0 counts as no address")
        << QList<InterfaceDescription>{physical("P1", {"10.0.0.1"}), physical("P2", {"0.0.0.0"}),
                                       other("V", {"10.0.0.9"})}
        << QStringList{"P1"} << QList<int>{0} << QStringList{"10.0.0.1"}
        << QList<QStringList>{{"10.0.0.1"}};

    // The IPv6 address is left out of ipList, and the shown address is the last IPv4 one.
    QTest::newRow("two addresses on one interface show the last")
        << QList<InterfaceDescription>{other("V", {"10.0.0.1", "fe80::1", "10.0.0.2"})}
        << QStringList{"V"} << QList<int>{0} << QStringList{"10.0.0.2"}
        << QList<QStringList>{{"10.0.0.1", "10.0.0.2"}};

    QTest::newRow("repeats within the running list are kept")
        << QList<InterfaceDescription>{other("V", {"10.0.0.1"}), other("W", {"10.0.0.1", "10.0.0.3"})}
        << QStringList{"V", "W"} << QList<int>{0, 1} << QStringList{"10.0.0.1", "10.0.0.3"}
        << QList<QStringList>{{"10.0.0.1"}, {"10.0.0.1", "10.0.0.1", "10.0.0.3"}};

    // V and P0 have no usable address while their kind's list is still empty, so both are dropped
    // without stopping the walk; the rows point at inputs 2 and 3.
    QTest::newRow("no address while its kind has none is left out, the walk goes on")
        << QList<InterfaceDescription>{other("V", {"fe80::1"}), physical("P0", {"0.0.0.0"}),
                                       physical("P", {"10.0.0.1"}), other("W", {"10.0.0.2"})}
        << QStringList{"P", "W"} << QList<int>{2, 3} << QStringList{"10.0.0.1", "10.0.0.2"}
        << QList<QStringList>{{"10.0.0.1"}, {"10.0.0.2"}};

    // A mapped address does not count as IPv4, so V has no address and gives no row.
    QTest::newRow("IPv4-mapped IPv6 address is not an IPv4 address")
        << QList<InterfaceDescription>{other("V", {"::ffff:10.0.0.5"})}
        << QStringList{} << QList<int>{} << QStringList{} << QList<QStringList>{};

    QTest::newRow("no interfaces") << QList<InterfaceDescription>{} << QStringList{} << QList<int>{}
                                   << QStringList{} << QList<QStringList>{};
}

void NetCardInventoryTest::walk()
{
    QFETCH(QList<InterfaceDescription>, interfaces);
    QFETCH(QStringList, rowNames);
    QFETCH(QList<int>, interfaceIndexes);
    QFETCH(QStringList, netCardIpList);
    QFETCH(QList<QStringList>, ipLists);

    const NetCardInventory inventory = buildNetCardInventory(interfaces);

    QStringList names;
    QList<QStringList> lists;
    // Gathers names and running lists in row order so each can be compared as a whole.
    for (const NETCARD_INFO &card : inventory.netCardList) {
        names.append(card.name);
        lists.append(card.ipList);
    }
    QCOMPARE(names, rowNames);
    QCOMPARE(inventory.interfaceIndexes, interfaceIndexes);
    QCOMPARE(inventory.netCardIpList, netCardIpList);
    QCOMPARE(lists, ipLists);
    // interfaceIndexes maps each row back to its input; the name must be the readable name, not
    // the braced system name.
    for (int row = 0; row < inventory.netCardList.size(); ++row) {
        const InterfaceDescription &source = interfaces.at(inventory.interfaceIndexes.at(row));
        QCOMPARE(inventory.netCardList.at(row).isPhysical, source.isPhysical);
        QCOMPARE(inventory.netCardList.at(row).name, source.readableName);
    }
}

// Runs with a QCoreApplication and no GUI.
QTEST_GUILESS_MAIN(NetCardInventoryTest)
#include "tst_netcard_inventory.moc"
