#include "qmdns.h"

#include "diagnostics.h"
#include "event_log.h"
#include "mdns_wire.h"
#include "netcard_inventory.h"
#include "netcard_select_dialog.h"
#include "physical_netcard.h"
#include "response_parser.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdlib>
#include <cstring>

namespace {

// Windows Sockets 2.2: major number in the low byte, minor in the high byte.
constexpr uint16_t kSocketsVersion = 0x0202;

// One lookup reads what has queued up since the last one, but no more than
// this, so a flood of datagrams cannot hold the window.
constexpr int kMaxDatagramsPerLookup = 256;

// Datagrams read per wake-up of the socket notifier: enough to keep up with a
// burst of answers, few enough to leave the event loop free between batches.
constexpr int kMaxDatagramsPerWakeUp = 32;

// Reading stops after this long even when datagrams still wait, so that the
// window answers the user within a frame or two; the notifier reads the rest
// on the next turns of the event loop.
constexpr qint64 kReadTimeBudgetMs = 15;

// Arriving answers are read for this long after a lookup; the scan timer's
// 1000 ms period keeps renewing it, and soon after "Stop" reading ends.
constexpr int kReadingWindowMs = 1500;

// Room for the answers of a thousand devices arriving within ~100 ms.
constexpr int kReceiveBufferBytes = 4 * 1024 * 1024;

// The query is 44 bytes; the buffer keeps the size it always had.
constexpr size_t kSendBufferSize = 1024;

const char kLogFileName[] = "log.txt";

sockaddr_in groupAddress()
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(zel::kMdnsPort);
    address.sin_addr.s_addr = inet_addr(zel::kMdnsGroup);
    return address;
}

// The parser's steps become this engine's reports, log lines and signals.
class EngineParseSink final : public zel::ParseSink
{
public:
    explicit EngineParseSink(qMDNS *engine) : mEngine(engine) {}

    void report(const QString &line) override { qCWarning(lcEngine).noquote() << line; }
    void log(const QString &line) override { mEngine->writeLog(line); }
    void device(const DEVICE_INFO &info) override { emit mEngine->refreshSignal(info); }

private:
    qMDNS *mEngine;
};

} // namespace

qMDNS *qMDNS::instance()
{
    static qMDNS engine;
    return &engine;
}

qMDNS::qMDNS()
    : QObject(nullptr)
{
    mNetCardDialog = new NetCardSelectDialog;
    loadNetCardList();
    mMdnsSocket = -1;

    mReadingWindow = new QTimer(this);
    mReadingWindow->setSingleShot(true);
    mReadingWindow->setInterval(kReadingWindowMs);
    connect(mReadingWindow, &QTimer::timeout, this, [this] {
        if (mReadNotifier)
            mReadNotifier->setEnabled(false);
    });
    // Timers and notifiers must go while the event dispatcher still exists;
    // the engine itself outlives the application object.
    connect(qApp, &QObject::destroyed, this, [this] {
        delete mReadNotifier;
        mReadNotifier = nullptr;
        delete mReadingWindow;
        mReadingWindow = nullptr;
    });
}

qMDNS::~qMDNS()
{
    // The dialog is left alone: the application object is gone by now, and
    // no widget may be destroyed after it.
    closeSocket(mMdnsSocket);
    std::free(sendBuf);
}

int qMDNS::mdnsSocket() const
{
    return mMdnsSocket;
}

void qMDNS::writeLog(const QString &text)
{
    appendLogLine(QString::fromLatin1(kLogFileName), text);
}

void qMDNS::parseResponse(const uint8_t *data, int length, QHostAddress sender)
{
    EngineParseSink sink(this);
    zel::parseResponse(data, length, sender, sink);
}

QString qMDNS::normalizeHostName(const QString &name)
{
    return zel::normalizeHostName(name);
}

void qMDNS::loadNetCardList()
{
    mNetCardList.clear();
    mNetCardIpList.clear();

    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    const QList<InterfaceDescription> descriptions =
        describeInterfaces(interfaces, [this](const QString &name) { return isPhysicalNetCard(name); });

    const NetCardInventory inventory = buildNetCardInventory(descriptions);
    mNetCardIpList = inventory.netCardIpList;
    mNetCardList = inventory.netCardList;
    for (int index : inventory.interfaceIndexes)
        mInterfaceList.append(interfaces.at(index));

    mNetCardDialog->setNetCardList(mNetCardList);
}

bool qMDNS::isPhysicalNetCard(const QString &name)
{
    return isPhysicalNetCardOnThisPlatform(name);
}

int qMDNS::execNetCardDialog()
{
    if (mNetCardDialog->exec() == 0) {
        qCDebug(lcEngine) << "User abort select network card.";
        return -1;
    }
    // With no rows there is nothing to choose: "OK" counts as a cancel.
    if (mNetCardList.isEmpty())
        return -1;

    const QStringList ipList = mNetCardDialog->getSelectedIpList();
    if (!ipList.isEmpty()) {
        for (int i = 0; i < mInterfaceList.size(); ++i) {
            if (mNetCardList.at(i).ipList == ipList) {
                qCWarning(lcEngine) << "get interfacelist " << i;
                return i;
            }
        }
    }
    qCWarning(lcEngine) << "last get interfacelist 0";
    return 0;
}

void qMDNS::closeMdnsSocket()
{
    delete mReadNotifier;
    mReadNotifier = nullptr;
    closeSocket(mMdnsSocket);
    mMdnsSocket = -1;
}

int qMDNS::abandonSocket()
{
    closeMdnsSocket();
    return -1;
}

int qMDNS::selectNetCard()
{
    const int index = execNetCardDialog();
    if (index < 0 || index >= mNetCardList.size())
        return -1;

    uint16_t grantedVersion = 0;
    const int startupError = socketsStartup(kSocketsVersion, &grantedVersion);
    if (startupError != 0) {
        qCWarning(lcEngine) << "WSAStartup failed with error: " << startupError;
        return -1;
    }
    if ((grantedVersion & 0xff) != 2 || (grantedVersion >> 8) != 2) {
        qCWarning(lcEngine) << "Could not find a usable version of Winsock.dll";
        socketsCleanup();
        return -1;
    }

    // The socket this set-up replaces is closed rather than leaked.
    closeMdnsSocket();
    mMdnsSocket = static_cast<int>(::socket(AF_INET, SOCK_DGRAM, 0));
    if (mMdnsSocket < 0) {
        mMdnsSocket = -1;
        return -1;
    }
    qCWarning(lcEngine) << "init mMdnsSocket ok ++++++++++++++++++++++++";

    const auto setOption = [this](int level, int option, const void *value, SocketLength length) {
        return ::setsockopt(mMdnsSocket, level, option, static_cast<const char *>(value), length);
    };

    const int on = 1;
    if (setOption(SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) < 0) {
        qCWarning(lcEngine) << "Setting SO_REUSEADDR error";
        return abandonSocket();
    }
    qCWarning(lcEngine) << "reus ok +++++++++++++++++++++++++++++";

    if (setOption(IPPROTO_IP, IP_MULTICAST_LOOP, &on, sizeof on) < 0) {
        qCWarning(lcEngine) << "setsockopt ip_multicast_loop error!!!";
        return abandonSocket();
    }
    qCWarning(lcEngine) << "loopback ok ++++++++++++++++++++++++";

    std::memset(&localAddr, 0, sizeof localAddr);
    localAddr.sin_family = AF_INET;
    localAddr.sin_port = htons(zel::kMdnsPort);
    localAddr.sin_addr.s_addr = htonl(INADDR_ANY);
    if (::bind(mMdnsSocket, reinterpret_cast<const sockaddr *>(&localAddr), sizeof localAddr) < 0) {
        qCWarning(lcEngine) << "bind failed";
        return abandonSocket();
    }
    qCWarning(lcEngine) << "bind ok ++++++++++++++++++++++++";

    const QByteArray interfaceText = mNetCardList.at(index).ipList.last().toLatin1();
    in_addr interfaceAddress{};
    interfaceAddress.s_addr = inet_addr(interfaceText.constData());
    qCWarning(lcEngine) << "addr.s_addr source = " << interfaceText.constData();

    ip_mreq membership{};
    membership.imr_multiaddr.s_addr = inet_addr(zel::kMdnsGroup);
    membership.imr_interface = interfaceAddress;
    if (setOption(IPPROTO_IP, IP_ADD_MEMBERSHIP, &membership, sizeof membership) < 0)
        return abandonSocket();
    qCWarning(lcEngine) << "add membership ok ++++++++++++++++++++++";

    if (setOption(IPPROTO_IP, IP_MULTICAST_IF, &interfaceAddress, sizeof interfaceAddress) < 0) {
        qCWarning(lcEngine) << "set error IP_MULTICAST_IF";
        return abandonSocket();
    }
    qCWarning(lcEngine) << "multicast_if ok ++++++++++++++++++++++";

    if (setReceiveTimeout2ms(mMdnsSocket) < 0) {
        qCWarning(lcEngine) << "setsockopt recvtimeout error!!!";
        return abandonSocket();
    }
    qCWarning(lcEngine) << "selectNetCard ok ++++++++++++++++++++=";
    watchSocket();
    return 0;
}

void qMDNS::watchSocket()
{
    // Best effort: the kernel may grant less, and the answers are still read
    // as they arrive.
    enlargeReceiveBuffer(mMdnsSocket, kReceiveBufferBytes);
    if (!qApp)
        return;
    mReadNotifier = new QSocketNotifier(mMdnsSocket, QSocketNotifier::Read, this);
    mReadNotifier->setEnabled(mReadingWindow && mReadingWindow->isActive());
    connect(mReadNotifier, &QSocketNotifier::activated, this, &qMDNS::readArrivedDatagrams);
}

void qMDNS::readArrivedDatagrams()
{
    QElapsedTimer reading;
    reading.start();
    for (int count = 0; count < kMaxDatagramsPerWakeUp && !reading.hasExpired(kReadTimeBudgetMs); ++count) {
        std::memset(recvBuf, 0, sizeof recvBuf);
        sockaddr_in from = groupAddress();
        const ReceiveResult result =
            receiveDatagram(mMdnsSocket, recvBuf, sizeof recvBuf, &from, ReceiveWait::NoWait);
        if (result.status == ReceiveStatus::NothingWaiting || result.status == ReceiveStatus::Error)
            return;
        handleReceive(result.length, from);
    }
}

void qMDNS::lookup()
{
    if (mReadingWindow) {
        mReadingWindow->start();
        if (mReadNotifier)
            mReadNotifier->setEnabled(true);
    }

    std::free(sendBuf);
    sendBuf = static_cast<uint8_t *>(std::malloc(kSendBufferSize));
    if (!sendBuf) {
        qCWarning(lcEngine) << "malloc sendBuf error";
        return;
    }

    const QByteArray query = zel::buildQuery();
    std::memcpy(sendBuf, query.constData(), static_cast<size_t>(query.size()));

    const sockaddr_in destination = groupAddress();
    qCWarning(lcEngine) << "sendbuf = " << static_cast<const void *>(sendBuf);
    ::sendto(mMdnsSocket, reinterpret_cast<const char *>(sendBuf), static_cast<size_t>(query.size()), 0,
             reinterpret_cast<const sockaddr *>(&destination), sizeof destination);

    // Every datagram that has queued up is read, not only the oldest: one
    // per tick would fall further behind with every device that answers.
    // Only the first receive waits for the time-out.
    QElapsedTimer reading;
    reading.start();
    for (int count = 0; count < kMaxDatagramsPerLookup && !reading.hasExpired(kReadTimeBudgetMs); ++count) {
        std::memset(recvBuf, 0, sizeof recvBuf);
        sockaddr_in from = destination;
        const ReceiveResult result =
            receiveDatagram(mMdnsSocket, recvBuf, sizeof recvBuf, &from,
                            count == 0 ? ReceiveWait::UpToTimeout : ReceiveWait::NoWait);
        const bool drained = result.status == ReceiveStatus::NothingWaiting
                             || result.status == ReceiveStatus::Error;
        if (count > 0 && drained)
            break;
        handleReceive(result.length, from);
        if (result.status == ReceiveStatus::Error)
            break;
    }
}

void qMDNS::handleReceive(int length, const sockaddr_in &from)
{
    if (length < 0)
        qCWarning(lcEngine) << "recvfrom error";
    const QHostAddress sender(ntohl(from.sin_addr.s_addr));
    qCWarning(lcEngine) << "hostAddress = " << sender;
    qCWarning(lcEngine) << "recvBuf = " << static_cast<const void *>(recvBuf);
    qCWarning(lcEngine) << "recvBuf number = " << length;
    parseResponse(recvBuf, length, sender);
}
