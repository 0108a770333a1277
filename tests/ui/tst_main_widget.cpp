/*
 * Drives MainWidget with an injected clock and socket probe, set in init, so each test chooses the
 * press times and whether a network socket is available. Widgets are found by text, geometry or
 * type through the helpers below. Device records reach the window by emitting
 * qMDNS::instance()->refreshSignal. Scan ticks are observed through the startScan signal and
 * through "start scan" lines in log.txt in the working directory. BoxAnswerer answers modal
 * message boxes, and init and cleanup give every test a fresh window and an empty log.
 */
#include "device_tab.h"
#include "loading.h"
#include "main_widget.h"
#include "qmdns.h"
#include "zlabel.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMovie>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

// Only the mac varies between records; the tests use different macs to get separate rows.
DEVICE_INFO record(const QString &mac)
{
    DEVICE_INFO info;
    info.mac = mac;
    info.hostAddress = QHostAddress(QStringLiteral("10.0.0.2"));
    info.product = QStringLiteral("zel-500");
    info.version = QStringLiteral("1.0.0");
    return info;
}

// Returns an empty list when log.txt is missing, so "no file" and "nothing logged" compare alike.
// Empty lines are dropped.
QStringList logLines()
{
    QFile file(QStringLiteral("log.txt"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

// Answers the next modal message box from inside its own event loop, as a
// user pressing OK would, and remembers what it showed. Gives up after a few
// seconds so that a box that never comes cannot hang the test.
class BoxAnswerer : public QObject
{
    Q_OBJECT
public:
    // The timer starts at construction, so the answerer must exist before the action that opens
    // the box. Its polls then run inside the box's own modal event loop.
    BoxAnswerer()
    {
        connect(&mPoll, &QTimer::timeout, this, &BoxAnswerer::poll);
        mPoll.start(10);
    }

    bool seen = false;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    QWidget *parent = nullptr;

private:
    void poll()
    {
        // 500 polls at 10 ms give up after about 5 seconds, so a box that never appears ends
        // polling instead of hanging the test.
        if (++mTries > 500) {
            mPoll.stop();
            return;
        }
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        mPoll.stop();
        seen = true;
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        buttons = box->standardButtons();
        // Maps the default QPushButton back to its StandardButton so tests can compare it with
        // QMessageBox::Ok.
        defaultButton = box->standardButton(box->defaultButton());
        parent = box->parentWidget();
        // Clicking OK ends the box's event loop, so the call that opened it returns to the test.
        box->button(QMessageBox::Ok)->click();
    }

    QTimer mPoll;
    int mTries = 0;
};

class TestMainWidget : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void frame();
    void helpMenu();
    void aboutBox();
    void scanWithoutSocketWarns();
    void scanWithSocketStarts();
    void firstTickLogsAndLooksUp();
    void fastPresses_data();
    void fastPresses();
    void stopKeepsRowsIgnoresRecords();
    void clearEmptiesCount();
    void timeUpLogsStartScan();
    void closeWhileScanning();

private:
    QPushButton *button(const QString &text) const;
    ZLabel *countLabel() const;
    QListWidget *list() const;
    QTimer *scanTimer() const;
    void press(qint64 atMs);

    // mNow feeds the injected clock and mSocket the socket probe. -1 makes a scan press warn
    // instead of starting, and tests set 3 to let scans start.
    MainWidget *mWindow = nullptr;
    qint64 mNow = 0;
    int mSocket = -1;
};

void TestMainWidget::init()
{
    QFile::remove(QStringLiteral("log.txt"));
    // The same start time t that fastPresses_data uses.
    mNow = 1'700'000'000'000;
    mSocket = -1;
    mWindow = new MainWidget;
    mWindow->setClock([this] { return mNow; });
    mWindow->setSocketProbe([this] { return mSocket; });
}

void TestMainWidget::cleanup()
{
    delete mWindow;
    mWindow = nullptr;
}

// Searches direct children only and returns the first match, or nullptr. Tests use nullptr to see
// which label the Scan/Stop button currently shows.
QPushButton *TestMainWidget::button(const QString &text) const
{
    for (QPushButton *candidate : mWindow->findChildren<QPushButton *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (candidate->text() == text)
            return candidate;
    }
    return nullptr;
}

// The count label is found only by its geometry (650, 60, 60, 30), so moving it in the layout
// breaks this lookup.
ZLabel *TestMainWidget::countLabel() const
{
    for (ZLabel *label : mWindow->findChildren<ZLabel *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (label->geometry() == QRect(650, 60, 60, 30))
            return label;
    }
    return nullptr;
}

QListWidget *TestMainWidget::list() const
{
    return mWindow->findChild<DeviceTab *>()->findChild<QListWidget *>();
}

QTimer *TestMainWidget::scanTimer() const
{
    // Takes the first QTimer among the window's direct children as the scan timer.
    return mWindow->findChild<QTimer *>(QString(), Qt::FindDirectChildrenOnly);
}

// A press of the Scan/Stop button at the given clock time.
void TestMainWidget::press(qint64 atMs)
{
    mNow = atMs;
    // The button's text toggles between Scan and Stop, so either one is the button to press.
    QPushButton *scanStop = button(QStringLiteral("Scan"));
    if (!scanStop)
        scanStop = button(QStringLiteral("Stop"));
    // A failing QVERIFY here returns only from press, not from the calling test.
    QVERIFY(scanStop);
    QTest::mouseClick(scanStop, Qt::LeftButton);
}

void TestMainWidget::frame()
{
    QCOMPARE(mWindow->size(), QSize(740, 500));
    QCOMPARE(mWindow->minimumSize(), QSize(740, 500));
    QCOMPARE(mWindow->maximumSize(), QSize(740, 500));
    const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
    // The window is centred on the virtual desktop; on 1920×1080 at the origin it sits at (590,
    // 290).
    QCOMPARE(mWindow->pos(), desktop.topLeft() + QPoint((desktop.width() - 740) / 2, (desktop.height() - 500) / 2));
    QVERIFY(!mWindow->windowIcon().pixmap(64, 64).isNull());

    QVERIFY(button(QStringLiteral("select")));
    QCOMPARE(button(QStringLiteral("select"))->geometry(), QRect(380, 420, 100, 40));
    QCOMPARE(button(QStringLiteral("Scan"))->geometry(), QRect(500, 420, 100, 40));
    QCOMPARE(button(QStringLiteral("Clear"))->geometry(), QRect(620, 420, 100, 40));
    QCOMPARE(mWindow->findChild<DeviceTab *>()->geometry(), QRect(20, 90, 700, 300));
    auto *loading = mWindow->findChild<Loading *>();
    QCOMPARE(loading->geometry(), QRect(240, 400, 100, 100));
    QCOMPARE(loading->movie()->state(), QMovie::NotRunning);
    QVERIFY(countLabel());
    QVERIFY(countLabel()->text().isEmpty());
    QVERIFY(!scanTimer()->isActive());
}

void TestMainWidget::helpMenu()
{
    const QList<QAction *> menus = mWindow->menuBar()->actions();
    QCOMPARE(menus.size(), 1);
    QCOMPARE(menus.at(0)->text(), QStringLiteral("Help"));
    const QList<QAction *> items = menus.at(0)->menu()->actions();
    QCOMPARE(items.size(), 1);
    QCOMPARE(items.at(0)->text(), QStringLiteral("about"));
    QCOMPARE(items.at(0)->font().family(), QStringLiteral("Times"));
    QCOMPARE(items.at(0)->font().pointSize(), 11);
    QVERIFY(!items.at(0)->font().italic());
    QCOMPARE(items.at(0)->font().weight(), QFont::Normal);
}

void TestMainWidget::aboutBox()
{
    QAction *about = mWindow->menuBar()->actions().at(0)->menu()->actions().at(0);
    BoxAnswerer answerer;
    // trigger() returns only after the answerer has clicked OK on the About box.
    about->trigger();

    QVERIFY(answerer.seen);
    QCOMPARE(answerer.parent, mWindow);
    QCOMPARE(answerer.title, QStringLiteral("About ZEL Discovery Tool"));
    QVERIFY(answerer.text.startsWith(QStringLiteral("<h2>ZEL Discovery Tool</h2><p>Version: 1.0.1.4</p>")));
    // The about text has exactly three paragraphs.
    QCOMPARE(answerer.text.count(QStringLiteral("<p>")), 3);
}

void TestMainWidget::scanWithoutSocketWarns()
{
    BoxAnswerer answerer;
    // Without a socket the press only warns: the button keeps its Scan label and neither the timer
    // nor the animation starts.
    press(mNow);

    QVERIFY(answerer.seen);
    QCOMPARE(answerer.parent, mWindow);
    QCOMPARE(answerer.title, QStringLiteral("Scan"));
    QCOMPARE(answerer.text, QStringLiteral("Please select network interface!"));
    QCOMPARE(answerer.icon, QMessageBox::Warning);
    QCOMPARE(answerer.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(answerer.defaultButton, QMessageBox::Ok);

    QVERIFY(button(QStringLiteral("Scan")));
    QVERIFY(!scanTimer()->isActive());
    QCOMPARE(mWindow->findChild<Loading *>()->movie()->state(), QMovie::NotRunning);
    // A record that arrives while no scan is running adds no row.
    emit qMDNS::instance()->refreshSignal(record(QStringLiteral("aa:aa:aa:aa:aa:01")));
    QCOMPARE(list()->count(), 0);
    QVERIFY(!logLines().contains(QStringLiteral("start scan")));
}

void TestMainWidget::scanWithSocketStarts()
{
    mSocket = 3;
    mWindow->show();
    // Waiting for exposure makes loading->isVisible() meaningful after the press.
    QVERIFY(QTest::qWaitForWindowExposed(mWindow));
    press(mNow);

    QVERIFY(button(QStringLiteral("Stop")));
    QVERIFY(!button(QStringLiteral("Scan")));
    auto *loading = mWindow->findChild<Loading *>();
    QVERIFY(loading->isVisible());
    QCOMPARE(loading->movie()->state(), QMovie::Running);
    QVERIFY(scanTimer()->isActive());
    // Ticks repeat every 1000 ms until the scan stops.
    QCOMPARE(scanTimer()->interval(), 1000);
    QVERIFY(!scanTimer()->isSingleShot());

    emit qMDNS::instance()->refreshSignal(record(QStringLiteral("aa:aa:aa:aa:aa:01")));
    QCOMPARE(list()->count(), 1);
    // The count label shows the number of rows.
    QCOMPARE(countLabel()->text(), QStringLiteral("1"));
}

// No lookup at the press itself: the first comes with the first tick. The
// engine has no socket open here, so the lookup sends nothing.
void TestMainWidget::firstTickLogsAndLooksUp()
{
    mSocket = 3;
    QSignalSpy lookups(mWindow, &MainWidget::startScan);
    press(mNow);
    QCOMPARE(lookups.count(), 0);
    QVERIFY(logLines().isEmpty());

    // The press itself emits nothing; the first startScan comes with the first timer tick, about
    // 1000 ms later, well within the 5000 ms wait.
    QVERIFY(lookups.wait(5000));
    QCOMPARE(lookups.count(), 1);
    QCOMPARE(logLines().value(0), QStringLiteral("start scan"));
}

void TestMainWidget::fastPresses_data()
{
    QTest::addColumn<QList<qint64>>("pressTimes");
    QTest::addColumn<QString>("buttonText");
    const qint64 t = 1'700'000'000'000;
    // Presses closer than 300 ms to the previous press are ignored, whether or not that press
    // counted. With t, +200, +400, +600, each gap is 200, so only t counts and the result is Stop.
    // Measured from the last accepted press, +400 would have stopped the scan.
    QTest::newRow("second press 200 ms later ignored") << QList<qint64>{t, t + 200} << "Stop";
    QTest::newRow("presses every 200 ms: only the first counts")
        << QList<qint64>{t, t + 200, t + 400, t + 600} << "Stop";
    QTest::newRow("299 ms ignored") << QList<qint64>{t, t + 299} << "Stop";
    QTest::newRow("300 ms accepted") << QList<qint64>{t, t + 300} << "Scan";
    QTest::newRow("300 ms after an ignored press accepted") << QList<qint64>{t, t + 299, t + 599} << "Scan";
    // A negative gap, from a clock set back, is also ignored.
    QTest::newRow("clock set back: ignored") << QList<qint64>{t, t - 5000} << "Stop";
    // t starts, t+1000 stops and t+2000 starts again, ending on Stop.
    QTest::newRow("slow presses toggle") << QList<qint64>{t, t + 1000, t + 2000} << "Stop";
}

void TestMainWidget::fastPresses()
{
    QFETCH(QList<qint64>, pressTimes);
    QFETCH(QString, buttonText);
    mSocket = 3;
    for (qint64 at : pressTimes)
        press(at);

    QVERIFY(button(buttonText));
    // The timer runs exactly when the button shows Stop.
    QCOMPARE(scanTimer()->isActive(), buttonText == QStringLiteral("Stop"));
    // The list follows the accepted presses only.
    emit qMDNS::instance()->refreshSignal(record(QStringLiteral("aa:aa:aa:aa:aa:01")));
    QCOMPARE(list()->count(), buttonText == QStringLiteral("Stop") ? 1 : 0);
}

void TestMainWidget::stopKeepsRowsIgnoresRecords()
{
    mSocket = 3;
    mWindow->show();
    press(mNow);
    emit qMDNS::instance()->refreshSignal(record(QStringLiteral("aa:aa:aa:aa:aa:01")));
    // 1000 ms is past the 300 ms window, so this press stops the scan.
    press(mNow + 1000);

    QVERIFY(button(QStringLiteral("Scan")));
    QVERIFY(!scanTimer()->isActive());
    auto *loading = mWindow->findChild<Loading *>();
    QVERIFY(!loading->isVisible());
    QCOMPARE(loading->movie()->state(), QMovie::NotRunning);

    // After the stop, a new record is dropped, but the row already listed stays.
    emit qMDNS::instance()->refreshSignal(record(QStringLiteral("bb:bb:bb:bb:bb:02")));
    QCOMPARE(list()->count(), 1);
    QCOMPARE(list()->item(0)->text(), QStringLiteral("aa:aa:aa:aa:aa:01"));
    QCOMPARE(countLabel()->text(), QStringLiteral("1"));
}

void TestMainWidget::clearEmptiesCount()
{
    mSocket = 3;
    press(mNow);
    emit qMDNS::instance()->refreshSignal(record(QStringLiteral("aa:aa:aa:aa:aa:01")));
    emit qMDNS::instance()->refreshSignal(record(QStringLiteral("bb:bb:bb:bb:bb:02")));
    QCOMPARE(countLabel()->text(), QStringLiteral("2"));

    // Clear empties the list and blanks the count label rather than showing "0", while the scan
    // keeps running. The next record then counts from 1.
    QTest::mouseClick(button(QStringLiteral("Clear")), Qt::LeftButton);
    QCOMPARE(list()->count(), 0);
    QCOMPARE(countLabel()->text(), QString());
    QVERIFY(button(QStringLiteral("Stop")));
    QVERIFY(scanTimer()->isActive());

    emit qMDNS::instance()->refreshSignal(record(QStringLiteral("bb:bb:bb:bb:bb:02")));
    QCOMPARE(countLabel()->text(), QStringLiteral("1"));
}

void TestMainWidget::timeUpLogsStartScan()
{
    QSignalSpy lookups(mWindow, &MainWidget::startScan);
    // Calls timeUp by name, without any scan or socket. Each call emits startScan once and appends
    // one "start scan" line.
    QVERIFY(QMetaObject::invokeMethod(mWindow, "timeUp"));
    QVERIFY(QMetaObject::invokeMethod(mWindow, "timeUp"));
    QCOMPARE(lookups.count(), 2);
    QCOMPARE(logLines(), (QStringList{QStringLiteral("start scan"), QStringLiteral("start scan")}));
}

void TestMainWidget::closeWhileScanning()
{
    mSocket = 3;
    mWindow->show();
    press(mNow);
    // Closing is accepted even while a scan is running.
    QVERIFY(mWindow->close());
    QVERIFY(!mWindow->isVisible());
}

QTEST_MAIN(TestMainWidget)
#include "tst_main_widget.moc"
