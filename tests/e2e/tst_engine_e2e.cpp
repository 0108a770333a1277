// Drives the real engine against the device simulator across a veth pair.
// Run by scenarios.sh inside a private network namespace, one test function
// per simulator scenario; it never runs on the machine's own interfaces.

#include "device_info.h"
#include "netcard_select_dialog.h"
#include "qmdns.h"

#include <QApplication>
#include <QFile>
#include <QHostAddress>
#include <QSet>
#include <QThread>
#include <QDeadlineTimer>
#include <QProcess>
#include <QTimer>
#include <QtTest>

namespace {

QStringList gReports;

void recordReport(QtMsgType, const QMessageLogContext &context, const QString &message)
{
    if (context.category && QByteArray(context.category) == "zel.engine")
        gReports.append(message);
}

} // namespace

class EngineEndToEnd : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void threeDevicesWithinTwoCalls();
    void fiveQueuedAnswersReadByOneCall();
    void oversizedDatagramIsAFailedReceive();
    void answerLaidOutElsewhereIsFound();
    void descriptionAfterServiceRecordIsFound();
    void failedMembershipClosesTheSocket();

private:
    // One lookup; returns the records it emitted.
    QList<DEVICE_INFO> lookupOnce();
    QList<DEVICE_INFO> lookupUntil(int devices, int maxCalls);
    static QSet<QString> macsOf(const QList<DEVICE_INFO> &records);
    // Waits, without running the event loop, until the simulator has sent
    // `datagrams` more datagrams than before the last lookup.
    bool waitWithoutEventLoop(int datagrams);
    static int datagramsSent();

    qMDNS *mEngine = nullptr;
    QHostAddress mSimulator;
    QList<DEVICE_INFO> mRecords;
    int mSentBeforeLookup = 0;
};

void EngineEndToEnd::initTestCase()
{
    mSimulator = QHostAddress(qEnvironmentVariable("ZEL_E2E_SIM_ADDRESS"));
    QVERIFY2(!mSimulator.isNull(), "ZEL_E2E_SIM_ADDRESS must name the simulator's address");
    QVERIFY2(mSimulator.isInSubnet(QHostAddress(QStringLiteral("10.0.0.0")), 8),
             "the end-to-end test runs only on private test namespaces");

    qInstallMessageHandler(recordReport);
    mEngine = qMDNS::instance();
    connect(mEngine, &qMDNS::refreshSignal, this, [this](DEVICE_INFO info) { mRecords.append(info); });

    // The namespace holds one interface besides loopback; accept the dialog
    // the way a user presses "OK".
    NetCardSelectDialog *dialog = mEngine->netCardDialog();
    QTimer::singleShot(0, dialog, &NetCardSelectDialog::onOkButtonClicked);
    QCOMPARE(mEngine->selectNetCard(), 0);
    QVERIFY(mEngine->mdnsSocket() >= 0);

    const QString interfaceAddress = qEnvironmentVariable("ZEL_E2E_TOOL_ADDRESS");
    const QStringList setUp = {
        QStringLiteral("get interfacelist  0"),
        QStringLiteral("init mMdnsSocket ok ++++++++++++++++++++++++"),
        QStringLiteral("reus ok +++++++++++++++++++++++++++++"),
        QStringLiteral("loopback ok ++++++++++++++++++++++++"),
        QStringLiteral("bind ok ++++++++++++++++++++++++"),
        QStringLiteral("addr.s_addr source =  ") + interfaceAddress,
        QStringLiteral("add membership ok ++++++++++++++++++++++"),
        QStringLiteral("multicast_if ok ++++++++++++++++++++++"),
        QStringLiteral("selectNetCard ok ++++++++++++++++++++="),
    };
    QCOMPARE(gReports, setUp);
}

void EngineEndToEnd::init()
{
    gReports.clear();
    mRecords.clear();
}

QList<DEVICE_INFO> EngineEndToEnd::lookupOnce()
{
    const qsizetype before = mRecords.size();
    mSentBeforeLookup = datagramsSent();
    mEngine->lookup();
    return mRecords.mid(before);
}

QList<DEVICE_INFO> EngineEndToEnd::lookupUntil(int devices, int maxCalls)
{
    // Between calls the event loop runs, as in the window, so answers may be
    // read as they arrive rather than by the next call.
    for (int call = 0; call < maxCalls && macsOf(mRecords).size() < devices; ++call) {
        if (call > 0)
            QTest::qWait(1000); // the scan period
        lookupOnce();
    }
    return mRecords;
}

int EngineEndToEnd::datagramsSent()
{
    QFile log(qEnvironmentVariable("ZEL_E2E_SIM_LOG"));
    if (!log.open(QIODevice::ReadOnly | QIODevice::Text))
        return 0;
    int sent = 0;
    while (!log.atEnd()) {
        if (log.readLine().startsWith("sent "))
            ++sent;
    }
    return sent;
}

bool EngineEndToEnd::waitWithoutEventLoop(int datagrams)
{
    // The event loop does not run, so the answers stay queued on the socket
    // for the next call. The simulator's log says when they have been sent.
    const int before = mSentBeforeLookup;
    QDeadlineTimer deadline(10000);
    while (datagramsSent() < before + datagrams) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(20);
    }
    QThread::msleep(50); // across the veth pair
    return true;
}

QSet<QString> EngineEndToEnd::macsOf(const QList<DEVICE_INFO> &records)
{
    QSet<QString> macs;
    for (const DEVICE_INFO &record : records)
        macs.insert(record.mac);
    return macs;
}

void EngineEndToEnd::threeDevicesWithinTwoCalls()
{
    // The first call sends the first query; the answers come 20-120 ms later.
    const QList<DEVICE_INFO> records = lookupUntil(3, 3);
    QCOMPARE(macsOf(records).size(), 3);
    for (const DEVICE_INFO &record : records) {
        QCOMPARE(record.hostAddress, mSimulator);
        QVERIFY(record.reservedAddress.isNull());
        QCOMPARE(record.mac.size(), 17);
        QCOMPARE(record.product, QStringLiteral("zel-s10"));
        QCOMPARE(record.version, QStringLiteral("1.2.3"));
    }

    QFile log(QStringLiteral("log.txt"));
    QVERIFY(log.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList lines = QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'));
    QVERIFY(lines.contains(QStringLiteral("host = _zel_controller._udp")));
    for (const QString &mac : macsOf(records))
        QVERIFY2(lines.contains(QStringLiteral("mac = ") + mac), qPrintable(mac));
}

void EngineEndToEnd::fiveQueuedAnswersReadByOneCall()
{
    lookupOnce();
    QVERIFY(waitWithoutEventLoop(5));
    const QList<DEVICE_INFO> records = lookupOnce();
    QCOMPARE(macsOf(records).size(), 5);
    QCOMPARE(records.size(), 5);
}

void EngineEndToEnd::oversizedDatagramIsAFailedReceive()
{
    lookupOnce();
    QVERIFY(waitWithoutEventLoop(2)); // the device's answer and the long datagram
    gReports.clear();
    const QList<DEVICE_INFO> records = lookupOnce();
    // The 1500-byte datagram is consumed as a failed receive; the device's
    // answer queued beside it is still read in the same call.
    QVERIFY2(gReports.contains(QStringLiteral("recvfrom error")), qPrintable(gReports.join('\n')));
    QVERIFY(gReports.contains(QStringLiteral("recvBuf number =  -1")));
    QCOMPARE(macsOf(records).size(), 1);
}

void EngineEndToEnd::answerLaidOutElsewhereIsFound()
{
    const QList<DEVICE_INFO> records = lookupUntil(1, 3);
    QCOMPARE(macsOf(records).size(), 1);
    QCOMPARE(records.first().hostAddress, mSimulator);
}

void EngineEndToEnd::descriptionAfterServiceRecordIsFound()
{
    const QList<DEVICE_INFO> records = lookupUntil(1, 3);
    QCOMPARE(macsOf(records).size(), 1);
}

void EngineEndToEnd::failedMembershipClosesTheSocket()
{
    // The chosen interface loses its address before the next set-up; joining
    // the group through it then fails. The address comes back afterwards.
    const QString address = qEnvironmentVariable("ZEL_E2E_TOOL_ADDRESS") + QStringLiteral("/24");
    const QString device = qEnvironmentVariable("ZEL_E2E_TOOL_INTERFACE");
    QCOMPARE(QProcess::execute(QStringLiteral("ip"), {"addr", "del", address, "dev", device}), 0);
    QTimer::singleShot(0, mEngine->netCardDialog(), &NetCardSelectDialog::onOkButtonClicked);
    const int result = mEngine->selectNetCard();
    QProcess::execute(QStringLiteral("ip"), {"addr", "add", address, "dev", device});

    QCOMPARE(result, -1);
    QCOMPARE(mEngine->mdnsSocket(), -1);
    // Every step up to the membership succeeded, the membership has no
    // failure text of its own, and nothing follows it.
    QCOMPARE(gReports.last(), QStringLiteral("addr.s_addr source =  ") + qEnvironmentVariable("ZEL_E2E_TOOL_ADDRESS"));
    QVERIFY(!gReports.contains(QStringLiteral("add membership ok ++++++++++++++++++++++")));
}

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    EngineEndToEnd test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_engine_e2e.moc"
