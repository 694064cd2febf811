/*
 * Measures CPU time per thread as the latest reading minus the baseline. The sampler thread keeps
 * merging snapshots into latest; stop() joins it before taking the final sample, and the
 * destructor calls stop() too.
 */
#include "ThreadCpuMeter.h"

#include <chrono>

namespace plovis::bench
{
namespace
{
constexpr auto samplingPeriod = std::chrono::milliseconds (20);
}

ThreadCpuMeter::ThreadCpuMeter()
    : baseline (ProcessThreads::snapshot())
    , latest (baseline)
    , sampler (
          [this]
          {
              ProcessThreads::nameCurrentThread ("cpu sampler");
              while (running)
              {
                  std::this_thread::sleep_for (samplingPeriod);
                  sample();
              }
          })
{
}

ThreadCpuMeter::~ThreadCpuMeter() { stop(); }

void ThreadCpuMeter::sample()
{
    auto now = ProcessThreads::snapshot();
    const std::lock_guard<std::mutex> guard (lock);
    // Merged, not replaced: an ended thread is absent from now and keeps its last reading.
    for (auto& [id, thread] : now)
        latest[id] = std::move (thread);
}

ThreadCpuMeter::Usage ThreadCpuMeter::stop()
{
    running = false;
    if (sampler.joinable())
        sampler.join();
    sample();

    const std::lock_guard<std::mutex> guard (lock);
    Usage used;
    for (const auto& [id, thread] : latest)
    {
        const auto before = baseline.find (id);
        // An id found under another name counts as a new thread. With 5 s before and 7 s now, the
        // same name gives 2 s, another name 7 s.
        const auto start =
            before != baseline.end() && before->second.name == thread.name ? before->second.cpuSeconds : 0.0;
        used[id] = { thread.name, thread.cpuSeconds - start };
    }
    return used;
}
} // namespace plovis::bench
