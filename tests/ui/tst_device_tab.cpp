/*
 * Tests DeviceTab, which lists discovered devices as one QListWidget row per MAC inside a scroll
 * area. Records arrive through refresh() or through the qMDNS singleton's refreshSignal, and they
 * are taken only after setScanState(1) and before setScanState(0). Each record taken emits
 * refreshTotalCount with the current row count; clearList empties the list and emits 0. init
 * builds a fresh tab before every test function and cleanup deletes it, so no rows or scan state
 * carry over. Each row shows a DeviceItem widget, and rowLabel waits for that widget to exist
 * before reading its labels.
 */
#include "device_item.h"
#include "device_tab.h"
#include "qmdns.h"

#include <QLabel>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

namespace {

// The address and version default so tests set only what they check. isMaster is always false
// here.
DEVICE_INFO record(const QString &mac, const QString &address = QStringLiteral("10.0.0.2"),
                   const QString &version = QStringLiteral("1.0.0"))
{
    DEVICE_INFO info;
    info.mac = mac;
    info.hostAddress = QHostAddress(address);
    info.product = QStringLiteral("zel-500");
    info.version = version;
    info.isMaster = false;
    return info;
}

QString macOf(int n)
{
    // Splits n into a high and a low byte, each written as two hex digits. For example, 1000 =
    // 0x3e8 gives "02:00:00:00:03:e8", so every n below 65536 gets its own MAC.
    return QStringLiteral("02:00:00:00:%1:%2")
        .arg((n >> 8) & 0xff, 2, 16, QLatin1Char('0'))
        .arg(n & 0xff, 2, 16, QLatin1Char('0'));
}

} // namespace

class TestDeviceTab : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void frame();
    void ignoredWhileIdle();
    void recordsArriveThroughEngine();
    void newRowItem();
    void oneRowPerMac_data();
    void oneRowPerMac();
    void knownDeviceRewrittenInPlace();
    void unchangedRecordStillCounted();
    void clearEmptiesAndCountsZero();
    void stoppedListKeepsRowsIgnoresRecords();
    void thousandDevices();

private:
    QStringList itemTexts() const;
    QLabel *rowLabel(int row, int child) const;

    DeviceTab *mTab = nullptr;
    QListWidget *mList = nullptr;
};

void TestDeviceTab::init()
{
    // The tab has no parent; cleanup deletes it.
    mTab = new DeviceTab;
    mList = mTab->findChild<QListWidget *>();
    QVERIFY(mList);
}

void TestDeviceTab::cleanup()
{
    delete mTab;
    mTab = nullptr;
}

QStringList TestDeviceTab::itemTexts() const
{
    QStringList texts;
    // Each item's text is its device's MAC, so this list shows which devices are listed and in
    // what order.
    for (int i = 0; i < mList->count(); ++i)
        texts << mList->item(i)->text();
    return texts;
}

// child: 0 product, 3 version, 5 MAC, 7 address (the row's creation order)
QLabel *TestDeviceTab::rowLabel(int row, int child) const
{
    // Row widgets are built as their rows come into view; the list lays its
    // rows out, in batches, in the event loop before it can scroll to one.
    QListWidgetItem *item = mList->item(row);
    // qWaitFor keeps processing events until the widget exists or its timeout runs out.
    // scrollToItem is repeated each round because an early call can come before the list has laid
    // that row out.
    const bool built = QTest::qWaitFor([&] {
        mList->scrollToItem(item);
        return mList->itemWidget(item) != nullptr;
    });
    if (!built)
        return nullptr;
    QWidget *widget = mList->itemWidget(item);
    // Indexes the row's direct QLabel children; value() gives null for an index past the end.
    return widget->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly).value(child);
}

void TestDeviceTab::frame()
{
    QCOMPARE(mTab->size(), QSize(700, 300));
    auto *area = mTab->findChild<QScrollArea *>();
    QVERIFY(area);
    QCOMPARE(area->geometry(), QRect(0, 0, 700, 300));
    QCOMPARE(area->widget(), mList);
    // The list is 2 px smaller than the scroll area each way, 698x298.
    QCOMPARE(mList->size(), QSize(698, 298));
    QCOMPARE(area->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(area->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
}

void TestDeviceTab::ignoredWhileIdle()
{
    // A fresh tab ignores records and emits nothing until setScanState(1).
    QSignalSpy counts(mTab, &DeviceTab::refreshTotalCount);
    mTab->refresh(record(QStringLiteral("00:11:22:33:44:55")));
    QCOMPARE(mList->count(), 0);
    QCOMPARE(counts.count(), 0);

    mTab->setScanState(1);
    mTab->refresh(record(QStringLiteral("00:11:22:33:44:55")));
    QCOMPARE(mList->count(), 1);
    QCOMPARE(counts.count(), 1);
}

void TestDeviceTab::recordsArriveThroughEngine()
{
    QSignalSpy counts(mTab, &DeviceTab::refreshTotalCount);
    mTab->setScanState(1);
    // Emitting the engine singleton's signal directly shows that the tab is connected to it,
    // without running a real discovery.
    emit qMDNS::instance()->refreshSignal(record(QStringLiteral("00:11:22:33:44:55")));
    QCOMPARE(itemTexts(), QStringList{QStringLiteral("00:11:22:33:44:55")});
    QCOMPARE(counts.count(), 1);
}

void TestDeviceTab::newRowItem()
{
    mTab->setScanState(1);
    mTab->refresh(record(QStringLiteral("00:11:22:33:44:55"), QStringLiteral("10.1.1.1")));
    QListWidgetItem *item = mList->item(0);
    QCOMPARE(item->text(), QStringLiteral("00:11:22:33:44:55"));
    // The item's own text is the MAC in a 1-point Times font, drawn in white; the DeviceItem set
    // as the item widget shows the device.
    QCOMPARE(item->font().family(), QStringLiteral("Times"));
    QCOMPARE(item->font().pointSize(), 1);
    QCOMPARE(item->font().weight(), QFont::Normal);
    QVERIFY(!item->font().italic());
    QCOMPARE(item->foreground().color(), QColor(255, 255, 255, 255));
    // The item's size hint equals DeviceItem's fixed 680x60 size.
    QCOMPARE(item->sizeHint(), QSize(680, 60));
    auto *row = qobject_cast<DeviceItem *>(mList->itemWidget(item));
    QVERIFY(row);
    QCOMPARE(rowLabel(0, 7)->text(), QStringLiteral("10.1.1.1"));
}

void TestDeviceTab::oneRowPerMac_data()
{
    QTest::addColumn<QStringList>("arrivals");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QList<int>>("counts");
    const QString a = QStringLiteral("aa:aa:aa:aa:aa:01");
    const QString b = QStringLiteral("bb:bb:bb:bb:bb:02");
    const QString c = QStringLiteral("cc:cc:cc:cc:cc:03");
    QTest::newRow("same device every second")
        << QStringList{a, a, a} << QStringList{a} << QList<int>{1, 1, 1};
    // Rows keep the order of first arrival. Each accepted record emits the row count so far: b, a,
    // b, a gives 1, 2, 2, 2.
    QTest::newRow("order of first arrival, B before A")
        << QStringList{b, a, b, a} << QStringList{b, a} << QList<int>{1, 2, 2, 2};
    QTest::newRow("known device between new ones")
        << QStringList{a, b, a, c} << QStringList{a, b, c} << QList<int>{1, 2, 2, 3};
    // MACs are compared case-sensitively, so the upper-case form becomes a second row.
    QTest::newRow("mac differing only in case is another device")
        << QStringList{a, a.toUpper()} << QStringList{a, a.toUpper()} << QList<int>{1, 2};
}

void TestDeviceTab::oneRowPerMac()
{
    QFETCH(QStringList, arrivals);
    QFETCH(QStringList, rows);
    QFETCH(QList<int>, counts);
    QSignalSpy spy(mTab, &DeviceTab::refreshTotalCount);
    mTab->setScanState(1);
    for (const QString &mac : arrivals)
        mTab->refresh(record(mac));

    QCOMPARE(itemTexts(), rows);
    QList<int> emitted;
    for (const QList<QVariant> &args : spy)
        emitted << args.at(0).toInt();
    QCOMPARE(emitted, counts);
}

void TestDeviceTab::knownDeviceRewrittenInPlace()
{
    const QString a = QStringLiteral("aa:aa:aa:aa:aa:01");
    const QString b = QStringLiteral("bb:bb:bb:bb:bb:02");
    mTab->setScanState(1);
    mTab->refresh(record(a, QStringLiteral("10.0.0.1"), QStringLiteral("1.0.0")));
    mTab->refresh(record(b, QStringLiteral("10.0.0.2"), QStringLiteral("1.0.0")));
    // The first row's widget pointer is kept to show that a later record for the same MAC reuses
    // it.
    QWidget *firstRow = mList->itemWidget(mList->item(0));

    mTab->refresh(record(a, QStringLiteral("10.0.0.7"), QStringLiteral("2.0.0")));

    QCOMPARE(itemTexts(), (QStringList{a, b}));
    QCOMPARE(mList->itemWidget(mList->item(0)), firstRow);
    QCOMPARE(rowLabel(0, 3)->text(), QStringLiteral("2.0.0"));
    QCOMPARE(rowLabel(0, 7)->text(), QStringLiteral("10.0.0.7"));
    QCOMPARE(rowLabel(1, 3)->text(), QStringLiteral("1.0.0"));
    QCOMPARE(rowLabel(1, 7)->text(), QStringLiteral("10.0.0.2"));
}

void TestDeviceTab::unchangedRecordStillCounted()
{
    const DEVICE_INFO info = record(QStringLiteral("aa:aa:aa:aa:aa:01"));
    mTab->setScanState(1);
    mTab->refresh(info);
    // The spy is created after the first refresh, so it sees only the repeat. That repeat still
    // emits once, with count 1.
    QSignalSpy counts(mTab, &DeviceTab::refreshTotalCount);
    mTab->refresh(info);
    QCOMPARE(counts.count(), 1);
    QCOMPARE(counts.at(0).at(0).toInt(), 1);
    QCOMPARE(rowLabel(0, 5)->text(), info.mac);
}

void TestDeviceTab::clearEmptiesAndCountsZero()
{
    const QString a = QStringLiteral("aa:aa:aa:aa:aa:01");
    const QString b = QStringLiteral("bb:bb:bb:bb:bb:02");
    mTab->setScanState(1);
    mTab->refresh(record(a));
    mTab->refresh(record(b));
    // A QPointer becomes null once its widget is deleted. QTRY_VERIFY allows for that deletion
    // happening later in the event loop.
    QPointer<QWidget> oldRow = mList->itemWidget(mList->item(0));

    QSignalSpy counts(mTab, &DeviceTab::refreshTotalCount);
    mTab->clearList();
    QCOMPARE(mList->count(), 0);
    QCOMPARE(counts.count(), 1);
    QCOMPARE(counts.at(0).at(0).toInt(), 0);
    QTRY_VERIFY(oldRow.isNull());

    // Devices still answering come back, in their new order of arrival.
    mTab->refresh(record(b));
    mTab->refresh(record(a));
    mTab->refresh(record(b));
    QCOMPARE(itemTexts(), (QStringList{b, a}));
    // After the clear, b then a then b gives two rows, b first.
    QCOMPARE(counts.last().at(0).toInt(), 2);
}

void TestDeviceTab::stoppedListKeepsRowsIgnoresRecords()
{
    const QString a = QStringLiteral("aa:aa:aa:aa:aa:01");
    mTab->setScanState(1);
    mTab->refresh(record(a, QStringLiteral("10.0.0.1")));
    // Stopping the scan keeps existing rows but drops new records, both known and unknown, without
    // emitting. clearList still works and still emits.
    mTab->setScanState(0);

    QSignalSpy counts(mTab, &DeviceTab::refreshTotalCount);
    mTab->refresh(record(a, QStringLiteral("10.0.0.9")));
    mTab->refresh(record(QStringLiteral("bb:bb:bb:bb:bb:02")));
    QCOMPARE(itemTexts(), QStringList{a});
    QCOMPARE(rowLabel(0, 7)->text(), QStringLiteral("10.0.0.1"));
    QCOMPARE(counts.count(), 0);

    mTab->clearList();
    QCOMPARE(mList->count(), 0);
    QCOMPARE(counts.count(), 1);
}

// A large network: every device listed once, in order, each known one found
// again however many rows lie before it.
void TestDeviceTab::thousandDevices()
{
    constexpr int kDevices = 1000;
    mTab->show();
    QVERIFY(QTest::qWaitForWindowExposed(mTab));
    mTab->setScanState(1);
    for (int n = 0; n < kDevices; ++n)
        mTab->refresh(record(macOf(n)));
    for (int n = kDevices - 1; n >= 0; n -= 7)
        mTab->refresh(record(macOf(n), QStringLiteral("10.0.3.%1").arg(n % 250)));

    QCOMPARE(mList->count(), kDevices);
    for (int n = 0; n < kDevices; ++n)
        QCOMPARE(mList->item(n)->text(), macOf(n));
    QCOMPARE(rowLabel(kDevices - 1, 7)->text(), QStringLiteral("10.0.3.%1").arg((kDevices - 1) % 250));
    QCOMPARE(rowLabel(kDevices - 2, 7)->text(), QStringLiteral("10.0.0.2"));

    auto *area = mTab->findChild<QScrollArea *>();
    // Only the vertical scroll bar should appear, since the area's horizontal policy is always
    // off. QTRY_VERIFY waits for the layout that shows it.
    QTRY_VERIFY(mList->verticalScrollBar()->isVisible());
    QVERIFY(!area->horizontalScrollBar()->isVisible());
}

QTEST_MAIN(TestDeviceTab)
#include "tst_device_tab.moc"
