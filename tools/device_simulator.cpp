/*
 * Answers mDNS service queries on a multicast socket with prebuilt datagrams, each sent after its
 * own random delay, and can add a paced flood of junk. run() builds the datagrams, opens the
 * socket, installs stop handlers and writes the ready file, then loops on one poll(). Each pass
 * reads queries, which queue one entry per datagram not already waiting, sends every entry that is
 * due, and tops up the flood. mPending and mQueue are kept in step: a datagram's flag is true
 * exactly while it has an entry in the queue.
 */
#include "device_simulator.h"

#include "dns_message.h"
#include "multicast_socket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zelsim {

namespace {

// Set only by the signal handler and read by the loop in run(); volatile sig_atomic_t is the type
// a handler may write.
volatile std::sig_atomic_t gStopRequested = 0;

void requestStop(int)
{
    gStopRequested = 1;
}

// Room for the queries of other hosts and a flood from a second simulator.
constexpr int kReceiveBuffer = 1024 * 1024;
constexpr int kMaxDatagram = 9000;
// A flood is sent in small batches, so that due answers are never held up
// behind a whole second of junk.
constexpr int kFloodTickMs = 1;

double millisecondsBetween(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

} // namespace

// With a given seed the delays and the flood content repeat from run to run; without one each run
// draws a fresh seed.
DeviceSimulator::DeviceSimulator(const SimOptions &options)
    : mOptions(options)
    , mRandom(options.seedGiven ? options.seed : std::random_device{}())
{
}

// Device answers go first, so an index below mDeviceDatagrams means a device and the flood copies
// only that prefix. The hostile datagrams follow in a fixed order. mPending is sized last so that
// it covers all of them.
void DeviceSimulator::buildDatagrams()
{
    for (int i = 0; i < mOptions.devices; ++i) {
        const DeviceProfile device{roleOf(mOptions, i), mOptions.product,
                                   deviceMac(mOptions.baseMac, mOptions.upperCaseMac, i), mOptions.version};
        mDatagrams.push_back(buildDeviceAnswer(device, mOptions.layout, mOptions.interfaceAddress));
    }
    mDeviceDatagrams = static_cast<int>(mDatagrams.size());
    if (mOptions.modes & kModeOversize)
        mDatagrams.push_back(buildOversizeAnswer());
    if (mOptions.modes & kModePastBuffer)
        mDatagrams.push_back(buildPastBufferAnswer());
    if (mOptions.modes & kModeLoop) {
        for (Datagram &answer : buildLoopAnswers())
            mDatagrams.push_back(std::move(answer));
    }
    if (mOptions.modes & kModeMarkup)
        mDatagrams.push_back(buildMarkupAnswer());
    mPending.assign(mDatagrams.size(), false);
}

// An empty readyFile name means no file is wanted, which counts as success. The file holds the
// simulator's pid on one line.
bool DeviceSimulator::writeReadyFile() const
{
    if (mOptions.readyFile.empty())
        return true;
    // Written under another name and renamed, so a waiting script never sees
    // a half-written file.
    const std::string temporary = mOptions.readyFile + ".tmp";
    FILE *file = std::fopen(temporary.c_str(), "w");
    if (!file)
        return false;
    std::fprintf(file, "%d\n", static_cast<int>(getpid()));
    // fclose is checked because a buffered write error only shows up when the file is closed.
    const bool written = std::fclose(file) == 0;
    return written && std::rename(temporary.c_str(), mOptions.readyFile.c_str()) == 0;
}

int DeviceSimulator::run()
{
    try {
        // The datagrams are built before the socket opens, so a builder that throws on a bad
        // offset or option stops the run before anything is sent.
        buildDatagrams();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "zel-device-sim: cannot build the answers: %s\n", e.what());
        return 1;
    }

    std::string error;
    mSocket = openMulticastSocket(mOptions.interfaceAddress, kReceiveBuffer, &error);
    if (mSocket < 0) {
        std::fprintf(stderr, "zel-device-sim: %s on %s\n", error.c_str(), mOptions.interfaceText.c_str());
        return 1;
    }

    // sa_flags stays zero (no SA_RESTART), so a signal interrupts poll() with EINTR and the loop
    // sees gStopRequested on its next pass.
    struct sigaction action{};
    action.sa_handler = requestStop;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);

    // The ready file is written only after the socket is open and the handlers are in place, so a
    // script that sees it can query the simulator and stop it cleanly.
    if (!writeReadyFile()) {
        std::fprintf(stderr, "zel-device-sim: cannot write %s: %s\n", mOptions.readyFile.c_str(),
                     std::strerror(errno));
        ::close(mSocket);
        return 1;
    }
    if (mOptions.verbose) {
        std::fprintf(stderr, "zel-device-sim: %d devices, %zu datagrams per query, on %s for %d s\n",
                     mOptions.devices, mDatagrams.size(), mOptions.interfaceText.c_str(), mOptions.durationS);
    }

    const Clock::time_point end = Clock::now() + std::chrono::seconds(mOptions.durationS);
    for (;;) {
        Clock::time_point now = Clock::now();
        if (gStopRequested || now >= end || finished())
            break;
        pollfd entry{mSocket, POLLIN, 0};
        const int ready = ::poll(&entry, 1, pollTimeoutMs(now, end));
        // On EINTR the pass goes on without reading, and due answers and the flood are still
        // served.
        if (ready < 0 && errno != EINTR) {
            std::fprintf(stderr, "zel-device-sim: poll: %s\n", std::strerror(errno));
            break;
        }
        now = Clock::now();
        if (ready > 0)
            receiveQueries(now);
        sendDue(now);
        floodStep(now);
    }
    ::close(mSocket);

    std::printf("zel-device-sim: queries=%ld answered=%ld sent=%ld flood=%ld send_errors=%ld\n", mQueries,
                mAnsweredQueries, mSent, mFloodSent, mSendErrors);
    return 0;
}

// maxQueries 0 means the run never ends early. Otherwise it ends once that many queries are
// answered, the queue is empty, and the flood, if enabled, has sent all floodCount × floodSeconds
// datagrams.
bool DeviceSimulator::finished() const
{
    if (mOptions.maxQueries == 0 || mAnsweredQueries < mOptions.maxQueries || !mQueue.empty())
        return false;
    const long floodTotal = static_cast<long>(mOptions.floodCount) * mOptions.floodSeconds;
    return !(mOptions.modes & kModeFlood) || mFloodSent >= floodTotal;
}

// Sleeps until the earlier of the end and the next due answer. While a started flood is unfinished
// it wakes every kFloodTickMs instead, even when an answer is due sooner.
int DeviceSimulator::pollTimeoutMs(Clock::time_point now, Clock::time_point end) const
{
    Clock::time_point wake = end;
    if (!mQueue.empty() && mQueue.top().due < wake)
        wake = mQueue.top().due;
    if (mFloodStarted && mFloodSent < static_cast<long>(mOptions.floodCount) * mOptions.floodSeconds)
        return kFloodTickMs;
    if (wake <= now)
        return 0;
    // Rounded up: waking a little late is harmless, waking early spins.
    const auto wait = std::chrono::duration_cast<std::chrono::microseconds>(wake - now).count();
    // For example, 2500 µs waits 3 ms and 1 µs waits 1 ms.
    return static_cast<int>((wait + 999) / 1000);
}

// Reads until recvfrom fails. A datagram longer than kMaxDatagram arrives cut to the buffer size
// and is parsed as it is.
void DeviceSimulator::receiveQueries(Clock::time_point now)
{
    uint8_t buffer[kMaxDatagram];
    for (;;) {
        sockaddr_in sender{};
        socklen_t senderLength = sizeof sender;
        const ssize_t length = ::recvfrom(mSocket, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr *>(&sender),
                                          &senderLength);
        if (length < 0)
            return; // drained (EAGAIN) or a transient error: poll() tells us when to read again
        const DnsMessage message = readMessage(buffer, static_cast<int>(length));
        if (!isServiceQuery(message))
            continue;
        ++mQueries;
        if (mOptions.verbose) {
            char from[INET_ADDRSTRLEN] = {};
            inet_ntop(AF_INET, &sender.sin_addr, from, sizeof from);
            std::fprintf(stderr, "query %ld from %s:%d, %zd bytes\n", mQueries, from, ntohs(sender.sin_port), length);
        }
        // Queries beyond maxQueries are still counted in mQueries but get no answers.
        if (mOptions.maxQueries > 0 && mAnsweredQueries >= mOptions.maxQueries)
            continue;
        ++mAnsweredQueries;
        scheduleAnswers(now);
        // The flood starts at the first answered query and never restarts.
        if ((mOptions.modes & kModeFlood) && !mFloodStarted) {
            mFloodStarted = true;
            mFloodStart = now;
        }
    }
}

// Each delay is drawn uniformly in microseconds between delayMinMs and delayMaxMs. For example, 10
// to 50 ms draws from 10000 to 50000 µs.
void DeviceSimulator::scheduleAnswers(Clock::time_point now)
{
    std::uniform_int_distribution<int> delayUs(mOptions.delayMinMs * 1000, mOptions.delayMaxMs * 1000);
    for (size_t i = 0; i < mDatagrams.size(); ++i) {
        // An answer still waiting covers this query too; a querier that asks
        // faster than the delays cannot make the queue grow.
        if (mPending[i])
            continue;
        mPending[i] = true;
        // The query time is kept only for the verbose report of how late each answer went out.
        mQueue.push({now + std::chrono::microseconds(delayUs(mRandom)), now, static_cast<int>(i)});
    }
}

void DeviceSimulator::sendDue(Clock::time_point now)
{
    while (!mQueue.empty() && mQueue.top().due <= now) {
        const Pending next = mQueue.top();
        mQueue.pop();
        // The flag is cleared before sending, so the next query can queue this datagram again. A
        // failed send is counted in mSendErrors instead of mSent.
        mPending[static_cast<size_t>(next.datagram)] = false;
        const Datagram &datagram = mDatagrams[static_cast<size_t>(next.datagram)];
        if (send(datagram))
            ++mSent;
        if (mOptions.verbose) {
            std::fprintf(stderr, "sent %s %d, %zu bytes, due %.1f ms after its query, sent at %.1f ms\n",
                         next.datagram < mDeviceDatagrams ? "device" : "hostile datagram", next.datagram,
                         datagram.size(), millisecondsBetween(next.query, next.due),
                         millisecondsBetween(next.query, now));
        }
    }
}

// Paces the flood at floodCount datagrams per second from mFloodStart. The "+1" sends the first
// datagram at once. For example, with floodCount 100 and floodSeconds 2, the total is 200, and at
// 0.5 s the target is 51. Any shortfall left by a late wake is sent as a burst.
void DeviceSimulator::floodStep(Clock::time_point now)
{
    if (!mFloodStarted)
        return;
    const long total = static_cast<long>(mOptions.floodCount) * mOptions.floodSeconds;
    const double elapsedS = millisecondsBetween(mFloodStart, now) / 1000.0;
    long target = static_cast<long>(elapsedS * mOptions.floodCount) + 1;
    if (target > total)
        target = total;
    while (mFloodSent < target) {
        // Flood sends are counted only through mSendErrors on failure, never in mSent.
        send(buildFloodDatagram(mRandom, mFloodSent, mDatagrams.data(), static_cast<size_t>(mDeviceDatagrams)));
        ++mFloodSent;
    }
}

bool DeviceSimulator::send(const Datagram &datagram)
{
    if (sendToGroup(mSocket, datagram.data(), static_cast<int>(datagram.size())))
        return true;
    ++mSendErrors;
    return false;
}

} // namespace zelsim
