#pragma once

#include "ProcessThreads.h"

#include <atomic>
#include <map>
#include <mutex>
#include <thread>

namespace plovis::bench
{
/** The CPU time each thread of this process used over a stretch of time. A thread that ends
    inside the stretch counts until the last time it was seen (a sampler looks every 20 ms), and
    one that starts inside it from zero: the module stops its own message thread when a host's
    run loop takes over, and starts threads of its own when an editor opens. */
class ThreadCpuMeter
{
public:
    using Usage = std::map<pid_t, ProcessThreads::Thread>;

    ThreadCpuMeter();
    ~ThreadCpuMeter();

    /** Stops sampling and returns the CPU seconds each thread used since construction. */
    Usage stop();

private:
    void sample();

    Usage baseline, latest;
    std::mutex lock;
    std::atomic<bool> running { true };
    std::thread sampler;
};
} // namespace plovis::bench
