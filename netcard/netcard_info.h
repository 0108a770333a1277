#pragma once

#include <QString>
#include <QStringList>

// One interface offered for choice: one row of the selection dialog.
struct NETCARD_INFO
{
    QString name;       // human-readable name, the row text
    bool isPhysical = false;
    QStringList ipList; // IPv4 texts; the last one stands for the interface
};
