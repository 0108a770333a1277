// Presses "Scan" in the real main window and measures how the window copes
// with the devices the simulator plays: time until every device is listed,
// devices lost, the longest stall of the event loop, peak memory. Run by
// run-bench.sh inside a private network namespace.

#include "device_tab.h"
#include "main_widget.h"
#include "netcard_select_dialog.h"
#include "qmdns.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTimer>

#include <cstdio>

namespace {

QPushButton *buttonLabelled(QWidget *window, const QString &text)
{
    const QList<QPushButton *> buttons = window->findChildren<QPushButton *>();
    for (QPushButton *button : buttons) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

// Peak resident set size of this process, in MiB, as the kernel counts it.
double peakRssMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    const QList<QByteArray> lines = status.readAll().split('\n');
    for (const QByteArray &line : lines) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return -1;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int devices = argc > 1 ? QByteArray(argv[1]).toInt() : 0;
    const int limitMs = argc > 2 ? QByteArray(argv[2]).toInt() : 10000;
    if (devices <= 0) {
        std::fprintf(stderr, "usage: bench_scan DEVICES [LIMIT_MS]\n");
        return 2;
    }

    MainWidget window;
    window.show();

    // "select", then "OK" in the dialog, as a user would.
    QTimer::singleShot(0, qMDNS::instance()->netCardDialog(), &NetCardSelectDialog::onOkButtonClicked);
    buttonLabelled(&window, QStringLiteral("select"))->click();
    if (qMDNS::instance()->mdnsSocket() < 0) {
        std::fprintf(stderr, "no socket: the interface set-up failed\n");
        return 1;
    }

    auto *list = window.findChild<DeviceTab *>();
    int rows = 0;
    qint64 allListedMs = -1;
    QElapsedTimer sinceScan;

    // The lateness of a 1 ms timer shows how long the event loop was held.
    QElapsedTimer sinceTick;
    qint64 longestStallMs = 0;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    probe.setInterval(1);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        longestStallMs = qMax(longestStallMs, sinceTick.elapsed() - 1);
        sinceTick.restart();
    });

    QObject::connect(list, &DeviceTab::refreshTotalCount, [&](int count) {
        rows = count;
        if (count >= devices && allListedMs < 0) {
            allListedMs = sinceScan.elapsed();
            // Keep scanning a little to see that rows stay put and the loop
            // stays free while known devices answer again.
            QTimer::singleShot(1500, &app, &QCoreApplication::quit);
        }
    });
    QTimer::singleShot(limitMs, &app, &QCoreApplication::quit);

    sinceScan.start();
    sinceTick.start();
    probe.start();
    buttonLabelled(&window, QStringLiteral("Scan"))->click();
    app.exec();

    std::printf("K=%d all_listed_ms=%lld lost=%d longest_stall_ms=%lld peak_rss_mib=%.1f\n", devices,
                static_cast<long long>(allListedMs), devices - rows,
                static_cast<long long>(longestStallMs), peakRssMiB());
    return 0;
}
