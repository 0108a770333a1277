#pragma once

#include "device_info.h"

#include <QHash>
#include <QString>
#include <QWidget>

class DeviceItem;
class QListWidget;
class QListWidgetItem;
class QScrollArea;
class qMDNS;

// The list of discovered devices: one row per MAC address, in order of first
// arrival. Takes the engine's records while the main window is scanning and
// reports the number of rows after every change.
class DeviceTab : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DeviceTab)

public:
    explicit DeviceTab(QWidget *parent = nullptr);
    ~DeviceTab() override;

    // 0 idle (records are ignored), 1 scanning.
    void setScanState(int state);

Q_SIGNALS:
    void refreshTotalCount(int);

public Q_SLOTS:
    void clearList();
    void refresh(DEVICE_INFO info);

private:
    void addRow(const DEVICE_INFO &info);
    // Gives every row in or near the visible part of the list its row widget.
    void buildRowsInView();
    void buildRow(QListWidgetItem *item);

    qMDNS *mEngine = nullptr;
    QListWidget *mListWidget = nullptr;
    QScrollArea *mScrollArea = nullptr;
    int mScanState = 0;
    struct ListedDevice
    {
        QListWidgetItem *item = nullptr;
        DEVICE_INFO info; // the latest record, for a row widget built later
    };
    // Entry of each listed MAC: finds what a search of the list by item text
    // (exact, first match) would find, without walking a thousand rows per
    // record. Holds exactly the list's items.
    QHash<QString, ListedDevice> mDevices;
};
