#pragma once

#include <QMainWindow>
#include <QtGlobal>

#include <functional>

class DeviceTab;
class Loading;
class QAction;
class QCloseEvent;
class QMenu;
class QPushButton;
class QTimer;
class ZLabel;
class qMDNS;

// The tool's only window, 740 x 500 and not resizable: the device list, its
// count, the "select", "Scan"/"Stop" and "Clear" buttons, the busy indicator
// and the "Help" menu. While scanning it asks the engine for one lookup a
// second.
class MainWidget : public QMainWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MainWidget)

public:
    explicit MainWidget(QWidget *parent = nullptr);
    ~MainWidget() override;

    // Test seams. The clock answers milliseconds since the epoch; the socket
    // probe answers the engine's socket handle, negative while none is open.
    void setClock(std::function<qint64()> clock);
    void setSocketProbe(std::function<int()> probe);

Q_SIGNALS:
    void startScan();

public Q_SLOTS:
    void startSearch();
    void updateTotalCount(int count);
    void onAction(QAction *action);

private Q_SLOTS:
    void timeUp();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void createContent();
    bool isClickTooFast();

    qMDNS *mEngine = nullptr;
    DeviceTab *mDeviceTab = nullptr;
    ZLabel *mCountLabel = nullptr;
    QPushButton *mScanButton = nullptr;
    QPushButton *mClearButton = nullptr;
    QPushButton *mSelectButton = nullptr;
    QMenu *mHelpMenu = nullptr;
    QAction *mAboutAction = nullptr;
    QTimer *mScanTimer = nullptr;
    Loading *mLoading = nullptr;
    int mScanState = 0;
    qint64 mLastClickTime = 0;
    std::function<qint64()> mClock;
    std::function<int()> mSocketProbe;
};
