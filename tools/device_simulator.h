#pragma once

// The simulator's event loop: one socket, one poll(), one queue of answers due
// at their own time. Thousands of devices cost one queue entry each per query,
// never a thread.

#include "device_answers.h"
#include "sim_options.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <queue>
#include <random>
#include <vector>

namespace zelsim {

class DeviceSimulator
{
public:
    explicit DeviceSimulator(const SimOptions &options);

    // Runs until the duration ends, --max-queries is met and its answers
    // sent, or a SIGINT/SIGTERM arrives. Returns the process's exit code.
    int run();

private:
    using Clock = std::chrono::steady_clock;

    struct Pending
    {
        Clock::time_point due;
        Clock::time_point query; // the query it answers
        int datagram;
        bool operator>(const Pending &other) const { return due > other.due; }
    };

    void buildDatagrams();
    void receiveQueries(Clock::time_point now);
    void scheduleAnswers(Clock::time_point now);
    void sendDue(Clock::time_point now);
    void floodStep(Clock::time_point now);
    bool finished() const;
    int pollTimeoutMs(Clock::time_point now, Clock::time_point end) const;
    bool send(const Datagram &datagram);
    bool writeReadyFile() const;

    SimOptions mOptions;
    int mSocket = -1;
    std::mt19937 mRandom;
    // The devices' answers first, then the hostile datagrams; built once.
    std::vector<Datagram> mDatagrams;
    int mDeviceDatagrams = 0;
    std::vector<bool> mPending;
    std::priority_queue<Pending, std::vector<Pending>, std::greater<Pending>> mQueue;

    bool mFloodStarted = false;
    Clock::time_point mFloodStart;
    long mFloodSent = 0;

    long mQueries = 0;
    long mAnsweredQueries = 0;
    long mSent = 0; // answers and hostile datagrams, without the flood
    long mSendErrors = 0;
};

} // namespace zelsim
