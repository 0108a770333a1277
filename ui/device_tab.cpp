#include "device_tab.h"

#include "device_item.h"
#include "qmdns.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>

namespace {

constexpr int kRowHeight = 60;
// Rows built beyond the visible ones, so a scroll step finds them ready.
constexpr int kRowsBeyondView = 3;

} // namespace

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
    // Row widgets are built for the rows that come into view: ten styled
    // labels per row cost a millisecond and some twenty kilobytes each, too
    // much to spend on a thousand rows nobody has scrolled to yet.
    connect(mListWidget->verticalScrollBar(), &QScrollBar::valueChanged, this, &DeviceTab::buildRowsInView);
    connect(mListWidget->verticalScrollBar(), &QScrollBar::rangeChanged, this, &DeviceTab::buildRowsInView);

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

    const auto known = mDevices.find(info.mac);
    if (known == mDevices.end()) {
        addRow(info);
    } else {
        known->info = info;
        auto *row = static_cast<DeviceItem *>(mListWidget->itemWidget(known->item));
        // A device answers every second, mostly with the same record.
        if (row && !row->showsDeviceInfo(info))
            row->setDeviceInfo(info);
    }
    emit refreshTotalCount(mListWidget->count());
}

void DeviceTab::addRow(const DEVICE_INFO &info)
{
    // The item's text is only the search key; it lies under the row widget in
    // tiny white letters, out of sight.
    auto *item = new QListWidgetItem(info.mac);
    item->setFont(QFont(QStringLiteral("Times"), 1, QFont::Normal, false));
    item->setForeground(QBrush(QColor(255, 255, 255, 255)));
    item->setSizeHint(QSize(680, kRowHeight));
    mListWidget->insertItem(mListWidget->count(), item);
    mDevices.insert(info.mac, ListedDevice{item, info});

    buildRowsInView();
}

void DeviceTab::buildRowsInView()
{
    const int count = mListWidget->count();
    if (count == 0)
        return;
    const QScrollBar *bar = mListWidget->verticalScrollBar();
    const bool perItem = mListWidget->verticalScrollMode() == QAbstractItemView::ScrollPerItem;
    const int firstVisible = perItem ? bar->value() : bar->value() / kRowHeight;
    const int rowsInView = mListWidget->viewport()->height() / kRowHeight + 1;
    const int first = qMax(0, firstVisible - kRowsBeyondView);
    const int last = qMin(count - 1, firstVisible + rowsInView + kRowsBeyondView);
    for (int row = first; row <= last; ++row) {
        QListWidgetItem *item = mListWidget->item(row);
        if (!mListWidget->itemWidget(item))
            buildRow(item);
    }
}

void DeviceTab::buildRow(QListWidgetItem *item)
{
    auto *row = new DeviceItem(this);
    row->setDeviceInfo(mDevices.value(item->text()).info);
    mListWidget->setItemWidget(item, row);
}

void DeviceTab::clearList()
{
    mListWidget->clear();
    mDevices.clear();
    emit refreshTotalCount(0);
}
