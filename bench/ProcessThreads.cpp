#include "ProcessThreads.h"

#include <ctime>
#include <filesystem>
#include <fstream>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace plovis::bench
{
namespace
{
// The kernel's CPU clock of one thread, as glibc's pthread_getcpuclockid builds it from the
// thread id: the id's complement shifted past the clock kind, scheduler time, per thread.
clockid_t cpuClockOf (pid_t thread)
{
    constexpr unsigned schedulerClock = 2, perThread = 4, kindBits = 3;
    return (clockid_t) ((~(unsigned) thread << kindBits) | schedulerClock | perThread);
}

std::string nameOf (const std::filesystem::path& task)
{
    std::ifstream comm (task / "comm");
    std::string name;
    std::getline (comm, name);
    return name;
}
} // namespace

double ProcessThreads::cpuSecondsOf (pid_t thread)
{
    timespec t {};
    if (clock_gettime (cpuClockOf (thread), &t) != 0)
        return -1.0;
    return (double) t.tv_sec + 1.0e-9 * (double) t.tv_nsec;
}

std::map<pid_t, ProcessThreads::Thread> ProcessThreads::snapshot()
{
    std::map<pid_t, Thread> threads;
    std::error_code error;

    for (const auto& task : std::filesystem::directory_iterator ("/proc/self/task", error))
    {
        const auto id = (pid_t) std::stoi (task.path().filename().string());
        const auto cpu = cpuSecondsOf (id);
        if (cpu >= 0.0)
            threads[id] = { nameOf (task.path()), cpu };
    }
    return threads;
}

pid_t ProcessThreads::currentThread() { return (pid_t) syscall (SYS_gettid); }

void ProcessThreads::nameCurrentThread (const char* name) { pthread_setname_np (pthread_self(), name); }
} // namespace plovis::bench
