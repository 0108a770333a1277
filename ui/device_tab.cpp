#include "device_tab.h"

#include "device_item.h"
#include "qmdns.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QListWidget>
#include <QScrollArea>

DeviceTab::DeviceTab(QWidget *parent)
    : QWidget(parent)
{
    mEngine = qMDNS::instance();

    mListWidget = new QListWidget;
    mListWidget->resize(698, 298);
    // A visible list re-places every row widget on each insertion, which makes
    // listing n new devices cost n squared; laying the list out in batches
    // keeps a thousand new rows to a third of the time.
    mListWidget->setLayoutMode(QListView::Batched);

    mScrollArea = new QScrollArea(this);
    mScrollArea->setGeometry(0, 0, 700, 300);
    mScrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mScrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mScrollArea->setWidget(mListWidget);

    connect(mEngine, &qMDNS::refreshSignal, this, &DeviceTab::refresh);

    resize(700, 300);
}

DeviceTab::~DeviceTab() = default;

void DeviceTab::setScanState(int state)
{
    mScanState = state;
}

void DeviceTab::refresh(DEVICE_INFO info)
{
    if (mScanState == 0)
        return;

    const auto known = mItemIndex.constFind(info.mac);
    if (known == mItemIndex.constEnd()) {
        addRow(info);
    } else {
        auto *row = static_cast<DeviceItem *>(mListWidget->itemWidget(known.value()));
        // A device answers every second, mostly with the same record.
        if (!row->showsDeviceInfo(info))
            row->setDeviceInfo(info);
    }
    emit refreshTotalCount(mListWidget->count());
}

void DeviceTab::addRow(const DEVICE_INFO &info)
{
    auto *row = new DeviceItem(this);
    row->setDeviceInfo(info);

    // The item's text is only the search key; it lies under the row widget in
    // tiny white letters, out of sight.
    auto *item = new QListWidgetItem(info.mac);
    item->setFont(QFont(QStringLiteral("Times"), 1, QFont::Normal, false));
    item->setForeground(QBrush(QColor(255, 255, 255, 255)));
    item->setSizeHint(QSize(680, 60));
    mListWidget->insertItem(mListWidget->count(), item);
    mListWidget->setItemWidget(item, row);

    mItemIndex.insert(info.mac, item);
}

void DeviceTab::clearList()
{
    mListWidget->clear();
    mItemIndex.clear();
    emit refreshTotalCount(0);
}
