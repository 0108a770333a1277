/*
 * Builds the fixed-size main window and drives scanning: the Scan button toggles a state that
 * starts or stops a repeating one-second timer, the busy indicator and the device list's
 * acceptance of records. Each timer tick logs and emits startScan, which reaches the engine's
 * lookup slot. The clock and the socket probe are replaceable function members, and a scan starts
 * only while the probe reports a non-negative handle.
 */
#include "main_widget.h"

#include "device_tab.h"
#include "loading.h"
#include "qmdns.h"
#include "ui_resources.h"
#include "zlabel.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QFont>
#include <QGuiApplication>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace {

constexpr int kWindowWidth = 740;
constexpr int kWindowHeight = 500;
constexpr qint64 kMinClickIntervalMs = 300;
constexpr int kScanIntervalMs = 1000;

} // namespace

MainWidget::MainWidget(QWidget *parent)
    : QMainWindow(parent)
    , mClock(&QDateTime::currentMSecsSinceEpoch)
{
    // Before the engine: its interface dialog takes its icon from the same
    // built-in images.
    initUiResources();
    // The application's icon, so the interface dialog shows it too when
    // ./resource/logo.png is missing.
    QApplication::setWindowIcon(QIcon(imagePath(QStringLiteral("resource/logo.png"))));

    // Calling setFixedSize after resize pins both the minimum and maximum size to 740 x 500, so
    // the window cannot be resized.
    resize(kWindowWidth, kWindowHeight);
    setFixedSize(width(), height());
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        // The whole desktop, which may span several screens.
        const QRect desktop = screen->virtualGeometry();
        // Centres on the virtual desktop: for a 1920 x 1080 desktop at the origin, x = (1920 -
        // 740) / 2 = 590 and y = (1080 - 500) / 2 = 290.
        move(desktop.x() + (desktop.width() - width()) / 2, desktop.y() + (desktop.height() - height()) / 2);
    }

    // Qt 6 strings, text streams and the local 8-bit encoding are UTF-8
    // already, so there is no locale codec to set.

    mAboutAction = new QAction(QStringLiteral("about"), this);
    mAboutAction->setFont(QFont(QStringLiteral("Times"), 11));
    mHelpMenu = menuBar()->addMenu(QStringLiteral("Help"));
    mHelpMenu->addAction(mAboutAction);

    mEngine = qMDNS::instance();
    // Captures the engine pointer by value, so each call asks the engine for its socket at that
    // moment.
    mSocketProbe = [engine = mEngine] { return engine->mdnsSocket(); };

    createContent();
}

MainWidget::~MainWidget() = default;

void MainWidget::createContent()
{
    auto *caption = new ZLabel(QStringLiteral("Discovered Devices"), this);
    caption->setGeometry(10, 60, 200, 30);
    caption->setAlignment(Qt::AlignVCenter);

    auto *countCaption = new ZLabel(QStringLiteral("Total count : "), this);
    countCaption->setGeometry(500, 60, 150, 30);

    mCountLabel = new ZLabel(this);
    mCountLabel->setGeometry(650, 60, 60, 30);
    mCountLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    mDeviceTab = new DeviceTab(this);
    mDeviceTab->setGeometry(20, 90, 700, 300);

    mSelectButton = new QPushButton(QStringLiteral("select"), this);
    mSelectButton->setGeometry(380, 420, 100, 40);
    mScanButton = new QPushButton(QStringLiteral("Scan"), this);
    mScanButton->setGeometry(500, 420, 100, 40);
    mClearButton = new QPushButton(QStringLiteral("Clear"), this);
    mClearButton->setGeometry(620, 420, 100, 40);

    mScanTimer = new QTimer(this);
    // Repeating, so once started it fires every kScanIntervalMs until startSearch stops it.
    mScanTimer->setSingleShot(false);

    mLoading = new Loading(this);
    mLoading->move(240, 400);

    connect(mScanButton, &QPushButton::clicked, this, &MainWidget::startSearch);
    // Clear empties the list directly, even in the middle of a scan; select and each scan tick go
    // to the engine.
    connect(mClearButton, &QPushButton::clicked, mDeviceTab, &DeviceTab::clearList);
    connect(mSelectButton, &QPushButton::clicked, mEngine, &qMDNS::selectNetCard);
    connect(this, &MainWidget::startScan, mEngine, &qMDNS::lookup);
    connect(menuBar(), &QMenuBar::triggered, this, &MainWidget::onAction);
    connect(mScanTimer, &QTimer::timeout, this, &MainWidget::timeUp);
    connect(mDeviceTab, &DeviceTab::refreshTotalCount, this, &MainWidget::updateTotalCount);
}

void MainWidget::setClock(std::function<qint64()> clock)
{
    mClock = std::move(clock);
}

void MainWidget::setSocketProbe(std::function<int()> probe)
{
    mSocketProbe = std::move(probe);
}

void MainWidget::startSearch()
{
    // Checked before the state, so a press that comes too soon neither stops nor starts a scan.
    if (isClickTooFast())
        return;

    if (mScanState != 0) {
        mLoading->stop();
        mScanButton->setText(QStringLiteral("Scan"));
        mScanState = 0;
        mScanTimer->stop();
    } else {
        // A negative handle means no interface socket is open; the state stays 0, so the list goes
        // on ignoring records.
        if (mSocketProbe() < 0) {
            QMessageBox::warning(this, tr("Scan"), tr("Please select network interface!"),
                                 QMessageBox::Ok, QMessageBox::Ok);
            return;
        }
        mLoading->start();
        mScanButton->setText(QStringLiteral("Stop"));
        mScanState = 1;
        // The first lookup comes one interval after the press, not at once, because start does not
        // fire the timer immediately.
        mScanTimer->start(kScanIntervalMs);
    }
    // Mirrors the state into the list, which drops engine records while the state is 0.
    mDeviceTab->setScanState(mScanState);
}

// Every press moves the reference time, also an ignored one, so a burst of
// presses counts as one.
bool MainWidget::isClickTooFast()
{
    const qint64 now = mClock();
    // With the default clock, the first press is far past the initial mLastClickTime of 0. With
    // presses at 1000, 1200 and 1400 ms, the last two each see 200 ms and are ignored.
    const qint64 elapsed = now - mLastClickTime;
    mLastClickTime = now;
    return elapsed < kMinClickIntervalMs;
}

void MainWidget::timeUp()
{
    mEngine->writeLog(QStringLiteral("start scan"));
    emit startScan();
}

void MainWidget::updateTotalCount(int count)
{
    // A count of zero shows an empty label rather than 0, as after Clear.
    mCountLabel->setText(count != 0 ? QString::number(count) : QString());
}

void MainWidget::onAction(QAction *action)
{
    if (action->text() != QLatin1String("about"))
        return;
    QMessageBox::about(this, QStringLiteral("About ZEL Discovery Tool"),
                       QStringLiteral("<h2>ZEL Discovery Tool</h2>"
                                      "<p>Version: 1.0.1.4</p>"
                                      "<p>Contact your ZEL support representative.</p>"
                                      "<p>Provided as is, without warranty of any kind.</p>"));
}

void MainWidget::closeEvent(QCloseEvent *event)
{
    // Closing ends the program; a running scan needs no stopping first, its
    // timer goes with the window.
    Q_UNUSED(event);
}
