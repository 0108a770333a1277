// The engine object without a network: its life cycle, the event log, the
// interface dialog cancelled, and a lookup with no socket open (which sends
// nothing anywhere).

#include "netcard_select_dialog.h"
#include "qmdns.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

namespace {

struct Report
{
    QtMsgType type;
    QString text;
};
QList<Report> gReports;

// As the only installed handler it drops messages of every other category instead of printing
// them, and keeps zel.engine messages in order with their type.
void recordReport(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (context.category && QByteArray(context.category) == "zel.engine")
        gReports.append({type, message});
}

QStringList reportTexts()
{
    QStringList texts;
    for (const Report &report : gReports)
        texts << report.text;
    return texts;
}

QByteArray logContents()
{
    QFile log(QStringLiteral("log.txt"));
    return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
}

} // namespace

class TestQmdns : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void oneEngine();
    void writeLogAppendsLines_data();
    void writeLogAppendsLines();
    void unopenableLogDropsLineSilently();
    void cancelledSelectionKeepsSocket();
    void lookupWithoutSocketReportsOneFailedReceive();
};

void TestQmdns::initTestCase()
{
    // The tests count the engine's debug reports, so debug output of that category is switched on
    // before any test runs.
    QLoggingCategory::setFilterRules(QStringLiteral("zel.engine.debug=true"));
    qInstallMessageHandler(recordReport);
}

void TestQmdns::init()
{
    gReports.clear();
    // Each test starts with no reports and no log file. writeLog appends, so a leftover file would
    // add its lines to the expected contents; removing an absent file just returns false.
    QFile::remove(QStringLiteral("log.txt"));
}

void TestQmdns::cleanupTestCase()
{
    qInstallMessageHandler(nullptr);
}

void TestQmdns::oneEngine()
{
    qMDNS *engine = qMDNS::instance();
    QCOMPARE(qMDNS::instance(), engine);
    QCOMPARE(qMDNS::instance()->netCardDialog(), engine->netCardDialog());
    // No interface has been selected yet, so the socket descriptor is still -1.
    QCOMPARE(engine->mdnsSocket(), -1);
}

void TestQmdns::writeLogAppendsLines_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QByteArray>("contents");

    QTest::newRow("one line") << QStringList{QStringLiteral("start scan")} << QByteArray("start scan\n");
    QTest::newRow("appended in order") << QStringList{QStringLiteral("a"), QStringLiteral("b")}
                                       << QByteArray("a\nb\n");
    QTest::newRow("empty text, empty line") << QStringList{QString()} << QByteArray("\n");
    // é is written as the two UTF-8 bytes c3 a9.
    QTest::newRow("encoded as UTF-8") << QStringList{QStringLiteral("host = caf\u00e9")}
                                      << QByteArray("host = caf\xc3\xa9\n");
}

void TestQmdns::writeLogAppendsLines()
{
    QFETCH(QStringList, texts);
    QFETCH(QByteArray, contents);

    for (const QString &text : texts)
        qMDNS::instance()->writeLog(text);
    QCOMPARE(logContents(), contents);
}

void TestQmdns::unopenableLogDropsLineSilently()
{
    // A directory in the file's place can't be opened for writing, not even
    // by root, like a read-only or locked file.
    QVERIFY(QDir().mkdir(QStringLiteral("log.txt")));
    qMDNS::instance()->writeLog(QStringLiteral("lost"));
    QVERIFY(QFileInfo(QStringLiteral("log.txt")).isDir());
    // The failed write must not create anything inside the directory either.
    QVERIFY(QDir(QStringLiteral("log.txt")).isEmpty());
    QVERIFY(QDir().rmdir(QStringLiteral("log.txt")));
    // The next line tries again from the start.
    qMDNS::instance()->writeLog(QStringLiteral("kept"));
    QCOMPARE(logContents(), QByteArray("kept\n"));
}

void TestQmdns::cancelledSelectionKeepsSocket()
{
    qMDNS *engine = qMDNS::instance();
    // The zero-delay timer can only fire once an event loop runs, so the cancel press is queued
    // now and delivered while selectNetCard waits on the dialog.
    QTimer::singleShot(0, engine->netCardDialog(), &NetCardSelectDialog::onCancelButtonClicked);
    QCOMPARE(engine->selectNetCard(), -1);
    QCOMPARE(engine->mdnsSocket(), -1);
    // Exactly one report: the cancel is logged as a debug message, and nothing else is reported.
    QCOMPARE(gReports.size(), 1);
    QCOMPARE(gReports.first().type, QtDebugMsg);
    QCOMPARE(gReports.first().text, QStringLiteral("User abort select network card."));
}

void TestQmdns::lookupWithoutSocketReportsOneFailedReceive()
{
    qMDNS *engine = qMDNS::instance();
    QSignalSpy records(engine, &qMDNS::refreshSignal);
    engine->lookup();

    const QStringList texts = reportTexts();
    // The five reports arrive in this order: the send buffer, the failed receive, the multicast
    // group address, the receive buffer, and a count of -1. No device signal and no log line
    // follow.
    QCOMPARE(texts.size(), 5);
    QVERIFY(texts.at(0).startsWith(QStringLiteral("sendbuf =  0x")));
    QCOMPARE(texts.at(1), QStringLiteral("recvfrom error"));
    QCOMPARE(texts.at(2), QStringLiteral("hostAddress =  QHostAddress(\"224.0.0.251\")"));
    QVERIFY(texts.at(3).startsWith(QStringLiteral("recvBuf =  0x")));
    QCOMPARE(texts.at(4), QStringLiteral("recvBuf number =  -1"));
    QCOMPARE(records.count(), 0);
    QVERIFY(logContents().isEmpty());
}

int main(int argc, char **argv)
{
    // A QApplication rather than a core application, because the engine owns a dialog widget.
    QApplication app(argc, argv);
    TestQmdns test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_qmdns.moc"
