// The receive of the sockets layer, over a local datagram socket pair: no
// network is involved.

#include "sockets.h"

#include <QtTest>

#include <sys/socket.h>
#include <unistd.h>

#include <vector>

// Each test function gets its own fresh connected pair from init and loses it in cleanup, so
// datagrams never carry over between tests.
class TestSockets : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void receiveBySize_data();
    void receiveBySize();
    void tooLongDatagramIsConsumed();
    void nothingWaitingIsNotAnError();
    void closedSocketIsAnError();

private:
    void send(int size, uint8_t fill);

    // Stays -1 until init succeeds.
    int mSender = -1;
    int mReceiver = -1;
};

void TestSockets::init()
{
    int pair[2];
    // A datagram socket pair keeps message boundaries, so each send below arrives as exactly one
    // datagram.
    QCOMPARE(::socketpair(AF_UNIX, SOCK_DGRAM, 0, pair), 0);
    mSender = pair[0];
    mReceiver = pair[1];
}

void TestSockets::cleanup()
{
    closeSocket(mSender);
    closeSocket(mReceiver);
}

void TestSockets::send(int size, uint8_t fill)
{
    const std::vector<uint8_t> datagram(static_cast<size_t>(size), fill);
    // A datagram is sent whole or not at all, so anything short of size fails the test at once.
    QCOMPARE(::send(mSender, datagram.data(), datagram.size(), 0), static_cast<ssize_t>(size));
}

// The sizes bracket the 1024-byte buffer in receiveBySize: 1024 just fits, 1025 is one byte over,
// and a too-long result reports length -1.
void TestSockets::receiveBySize_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("length");

    QTest::newRow("a small answer") << 91 << int(ReceiveStatus::Datagram) << 91;
    QTest::newRow("exactly the buffer") << 1024 << int(ReceiveStatus::Datagram) << 1024;
    QTest::newRow("one byte more") << 1025 << int(ReceiveStatus::TooLong) << -1;
    QTest::newRow("an Ethernet-sized datagram") << 1500 << int(ReceiveStatus::TooLong) << -1;
}

void TestSockets::receiveBySize()
{
    QFETCH(int, size);
    QFETCH(int, status);
    QFETCH(int, length);

    send(size, 0xab);
    uint8_t buffer[1024] = {};
    sockaddr_in from{};
    // The local send has already returned, so the datagram is queued and a non-waiting receive
    // finds it.
    const ReceiveResult result = receiveDatagram(mReceiver, buffer, sizeof buffer, &from, ReceiveWait::NoWait);
    QCOMPARE(int(result.status), status);
    QCOMPARE(result.length, length);
}

void TestSockets::tooLongDatagramIsConsumed()
{
    send(1500, 0xab);
    // The fill differs from the long datagram's, so buffer[0] == 0x01 proves the bytes come from
    // this datagram and not from the remainder of the 1500-byte one.
    send(44, 0x01);
    uint8_t buffer[1024] = {};
    sockaddr_in from{};
    QCOMPARE(int(receiveDatagram(mReceiver, buffer, sizeof buffer, &from, ReceiveWait::NoWait).status),
             int(ReceiveStatus::TooLong));
    // The next receive reads the next datagram, not the rest of the long one.
    const ReceiveResult next = receiveDatagram(mReceiver, buffer, sizeof buffer, &from, ReceiveWait::NoWait);
    QCOMPARE(int(next.status), int(ReceiveStatus::Datagram));
    QCOMPARE(next.length, 44);
    QCOMPARE(buffer[0], uint8_t(0x01));
}

void TestSockets::nothingWaitingIsNotAnError()
{
    uint8_t buffer[1024] = {};
    sockaddr_in from{};
    // The pair is fresh and nothing is sent, so the queue is empty.
    QCOMPARE(int(receiveDatagram(mReceiver, buffer, sizeof buffer, &from, ReceiveWait::NoWait).status),
             int(ReceiveStatus::NothingWaiting));
    // The time-out the engine sets makes the waiting receive give up as well.
    QVERIFY(setReceiveTimeout2ms(mReceiver) >= 0);
    // Nothing ever arrives, so this waiting receive ends only by the time-out, and that still
    // counts as NothingWaiting rather than Error.
    QCOMPARE(int(receiveDatagram(mReceiver, buffer, sizeof buffer, &from, ReceiveWait::UpToTimeout).status),
             int(ReceiveStatus::NothingWaiting));
}

void TestSockets::closedSocketIsAnError()
{
    uint8_t buffer[1024] = {};
    sockaddr_in from{};
    // -1 is never a valid descriptor, so the receive fails in the system call and must report
    // Error, kept apart from NothingWaiting.
    QCOMPARE(int(receiveDatagram(-1, buffer, sizeof buffer, &from, ReceiveWait::NoWait).status),
             int(ReceiveStatus::Error));
}

// Builds main without any application object, since these tests need no event loop.
QTEST_APPLESS_MAIN(TestSockets)
#include "tst_sockets.moc"
