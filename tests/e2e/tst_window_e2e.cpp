// The whole window against the device simulator across a veth pair: "select",
// "OK", "Scan", as a user would, and what the window then shows. Run by
// scenarios.sh inside a private network namespace, one test function per
// simulator scenario; it never runs on the machine's own interfaces.

#include "device_tab.h"
#include "main_widget.h"
#include "netcard_select_dialog.h"
#include "qmdns.h"
#include "zlabel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTimer>
#include <QtTest>

class WindowEndToEnd : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void threeDevicesListed();
    void markupAndControlCharactersShownLiterally();
    void malformedAnswersListNothingFalse();
    void floodLosesNoDevice();

private:
    QPushButton *button(const QString &text) const;
    QString countText() const;
    // The labels of the row that lists `mac`, scrolled into view.
    QList<QLabel *> rowLabels(const QString &mac) const;
    QStringList listedMacs() const;
    void selectInterfaceAndScan();
    // Every line of ./log.txt is one event of a known kind: a received value
    // can't forge a line of its own.
    void verifyLogLines() const;

    MainWidget *mWindow = nullptr;
    QListWidget *mList = nullptr;
    QHostAddress mSimulator;
};

void WindowEndToEnd::initTestCase()
{
    mSimulator = QHostAddress(qEnvironmentVariable("ZEL_E2E_SIM_ADDRESS"));
    QVERIFY2(mSimulator.isInSubnet(QHostAddress(QStringLiteral("10.0.0.0")), 8),
             "the end-to-end test runs only on private test namespaces");
    // The reports of a flood would drown the test's own output.
    QLoggingCategory::setFilterRules(QStringLiteral("zel.engine.warning=false"));

    mWindow = new MainWidget;
    mWindow->show();
    QVERIFY(QTest::qWaitForWindowExposed(mWindow));
    mList = mWindow->findChild<DeviceTab *>()->findChild<QListWidget *>();
    QVERIFY(mList);
}

QPushButton *WindowEndToEnd::button(const QString &text) const
{
    const QList<QPushButton *> buttons = mWindow->findChildren<QPushButton *>();
    for (QPushButton *candidate : buttons) {
        if (candidate->text() == text)
            return candidate;
    }
    return nullptr;
}

QString WindowEndToEnd::countText() const
{
    const QList<ZLabel *> labels = mWindow->findChildren<ZLabel *>(QString(), Qt::FindDirectChildrenOnly);
    for (ZLabel *label : labels) {
        if (label->geometry() == QRect(650, 60, 60, 30))
            return label->text();
    }
    return QStringLiteral("(no count label)");
}

QStringList WindowEndToEnd::listedMacs() const
{
    QStringList macs;
    for (int row = 0; row < mList->count(); ++row)
        macs << mList->item(row)->text();
    return macs;
}

QList<QLabel *> WindowEndToEnd::rowLabels(const QString &mac) const
{
    const QList<QListWidgetItem *> items = mList->findItems(mac, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (items.isEmpty())
        return {};
    QListWidgetItem *item = items.first();
    const bool built = QTest::qWaitFor([&] {
        mList->scrollToItem(item);
        return mList->itemWidget(item) != nullptr;
    });
    if (!built)
        return {};
    return mList->itemWidget(item)->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly);
}

void WindowEndToEnd::selectInterfaceAndScan()
{
    // The namespace holds one interface besides loopback: "OK" takes it.
    QTimer::singleShot(0, qMDNS::instance()->netCardDialog(), &NetCardSelectDialog::onOkButtonClicked);
    QTest::mouseClick(button(QStringLiteral("select")), Qt::LeftButton);
    QVERIFY(qMDNS::instance()->mdnsSocket() >= 0);
    QTest::mouseClick(button(QStringLiteral("Scan")), Qt::LeftButton);
    QVERIFY(button(QStringLiteral("Stop")));
}

void WindowEndToEnd::verifyLogLines() const
{
    QFile log(QStringLiteral("log.txt"));
    QVERIFY(log.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList lines = QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'));
    QVERIFY(lines.size() > 1);
    static const QRegularExpression event(
        QStringLiteral("^(start scan|host = .*|role = .*|product = .*|mac = .*|version = .*)$"));
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        QVERIFY2(event.match(lines.at(i)).hasMatch(), qPrintable(lines.at(i)));
        QVERIFY2(!lines.at(i).contains(QChar(0x7f)), qPrintable(lines.at(i)));
    }
    QVERIFY(lines.last().isEmpty()); // the file ends with a line end
}

void WindowEndToEnd::threeDevicesListed()
{
    selectInterfaceAndScan();
    QTRY_COMPARE_WITH_TIMEOUT(countText(), QStringLiteral("3"), 10000);

    for (const QString &mac : listedMacs()) {
        const QList<QLabel *> labels = rowLabels(mac);
        QCOMPARE(labels.size(), 10); // nine labels and the separator
        QCOMPARE(labels.at(0)->text(), QStringLiteral("zel-s10"));
        QCOMPARE(labels.at(3)->text(), QStringLiteral("1.2.3"));
        QCOMPARE(labels.at(5)->text(), mac);
        QCOMPARE(labels.at(7)->text(), mSimulator.toString());
        QVERIFY(labels.at(8)->text().contains(QStringLiteral("https://") + mSimulator.toString()));
    }
    verifyLogLines();
}

void WindowEndToEnd::markupAndControlCharactersShownLiterally()
{
    selectInterfaceAndScan();
    QTRY_COMPARE_WITH_TIMEOUT(countText(), QStringLiteral("4"), 10000);

    const QString markupMac = QStringLiteral("<a href=x>y</a>\n\x7f");
    QVERIFY2(listedMacs().contains(markupMac), qPrintable(listedMacs().join(QLatin1Char(' '))));
    const QList<QLabel *> labels = rowLabels(markupMac);
    QCOMPARE(labels.size(), 10);
    QCOMPARE(labels.at(0)->text(), QStringLiteral("zel<b>\n"));
    QCOMPARE(labels.at(5)->text(), markupMac);
    for (int value : {0, 1, 3, 5, 7})
        QCOMPARE(labels.at(value)->textFormat(), Qt::PlainText);
    // The link's address is the datagram's source, never received text.
    QCOMPARE(labels.at(8)->text(),
             QStringLiteral("<a href=\"https://%1\">Manage Device").arg(mSimulator.toString()));
    verifyLogLines();
}

void WindowEndToEnd::malformedAnswersListNothingFalse()
{
    selectInterfaceAndScan();
    // Three devices, the description that runs past the buffer (read with
    // the bytes beyond it as zero), and nothing from the oversized datagram
    // or the unreadable names.
    QTRY_COMPARE_WITH_TIMEOUT(countText(), QStringLiteral("4"), 10000);
    QTest::qWait(2500); // two more scan ticks: nothing else turns up
    QCOMPARE(countText(), QStringLiteral("4"));
    const QStringList macs = listedMacs();
    QVERIFY(macs.contains(QStringLiteral("de:ad:be:ef:10:24")));
    QVERIFY(!macs.contains(QStringLiteral("de:ad:be:ef:15:00")));
    for (int loop = 1; loop <= 4; ++loop)
        QVERIFY(!macs.contains(QStringLiteral("de:ad:be:ef:00:0%1").arg(loop)));
    verifyLogLines();
}

void WindowEndToEnd::floodLosesNoDevice()
{
    // The lateness of a 1 ms timer shows how long the event loop was held.
    QElapsedTimer sinceTick;
    qint64 longestStallMs = 0;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    probe.setInterval(1);
    connect(&probe, &QTimer::timeout, this, [&] {
        longestStallMs = qMax(longestStallMs, sinceTick.elapsed() - 1);
        sinceTick.restart();
    });
    sinceTick.start();
    probe.start();

    selectInterfaceAndScan();
    QTRY_COMPARE_WITH_TIMEOUT(countText(), QStringLiteral("3"), 10000);
    QTest::qWait(2000); // the flood goes on for a second after the first query
    QCOMPARE(countText(), QStringLiteral("3"));
    // The window still answers a press at once.
    QTest::mouseClick(button(QStringLiteral("Stop")), Qt::LeftButton);
    QVERIFY(button(QStringLiteral("Scan")));
    qInfo("longest event-loop stall during the flood: %lld ms", static_cast<long long>(longestStallMs));
    verifyLogLines();
}

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    WindowEndToEnd test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_window_e2e.moc"
