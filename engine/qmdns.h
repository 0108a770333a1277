#pragma once

#include "device_info.h"
#include "netcard_info.h"
#include "sockets.h"

#include <QHostAddress>
#include <QList>
#include <QNetworkInterface>
#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>

class NetCardSelectDialog;
class QSocketNotifier;
class QTimer;

// The discovery engine: one object for the whole run. It owns the multicast
// socket, the interface inventory and the selection dialog, sends the service
// query and announces every device it recognises with refreshSignal().
class qMDNS : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(qMDNS)

public:
    static qMDNS *instance();

    // Negative while no multicast socket is open.
    int mdnsSocket() const;
    // Appends one line to ./log.txt.
    void writeLog(const QString &text);

    void parseResponse(const uint8_t *data, int length, QHostAddress sender);
    QString normalizeHostName(const QString &name);

    void loadNetCardList();
    bool isPhysicalNetCard(const QString &name);
    int execNetCardDialog();

    NetCardSelectDialog *netCardDialog() const { return mNetCardDialog; }

Q_SIGNALS:
    void refreshSignal(DEVICE_INFO);

public Q_SLOTS:
    void lookup();
    int selectNetCard();

private:
    qMDNS();
    ~qMDNS() override;

    // Closes the socket after a failed configuration step; returns -1.
    int abandonSocket();
    void closeMdnsSocket();
    // Answers are read as they arrive while lookups keep coming, so that a
    // thousand devices answering at once neither overflow the socket's queue
    // nor wait for the next tick.
    void watchSocket();
    void readArrivedDatagrams();
    // Reports, and hands to the parser, one receive's outcome.
    void handleReceive(int length, const sockaddr_in &from);

    uint8_t *sendBuf = nullptr;
    uint8_t recvBuf[1024] = {};
    sockaddr_in localAddr = {};
    int mMdnsSocket = -1;
    QStringList mNetCardIpList;
    QList<QNetworkInterface> mInterfaceList;
    QList<NETCARD_INFO> mNetCardList;
    NetCardSelectDialog *mNetCardDialog = nullptr;
    QSocketNotifier *mReadNotifier = nullptr;
    QTimer *mReadingWindow = nullptr;
};
