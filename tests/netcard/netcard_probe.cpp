// Prints the rows the selection dialog would offer on this machine, one per
// line: the row's name and the address that stands for it, tab-separated.
#include "netcard_inventory.h"
#include "physical_netcard.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const NetCardInventory inventory = buildNetCardInventory(
        describeInterfaces(QNetworkInterface::allInterfaces(), isPhysicalNetCardOnThisPlatform));
    QTextStream out(stdout);
    for (int row = 0; row < inventory.netCardList.size(); ++row)
        out << inventory.netCardList.at(row).name << '\t' << inventory.netCardIpList.at(row) << '\n';
    return 0;
}
