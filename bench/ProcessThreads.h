#pragma once

#include <map>
#include <string>
#include <sys/types.h>

namespace plovis::bench
{
/** The threads of this process with their CPU time, read from each thread's own CPU clock (the
    clock CLOCK_THREAD_CPUTIME_ID reads inside the thread), so another thread can be measured
    without its help, the threads the loaded module starts included. */
class ProcessThreads
{
public:
    struct Thread
    {
        std::string name;
        double cpuSeconds = 0.0;
    };

    /** Every thread alive now, by thread id. */
    static std::map<pid_t, Thread> snapshot();

    /** The CPU seconds a thread of this process has used; negative once it has ended. */
    static double cpuSecondsOf (pid_t thread);

    /** The calling thread's id. */
    static pid_t currentThread();

    /** Names the calling thread (15 characters at most), so listings can tell it apart. */
    static void nameCurrentThread (const char* name);
};
} // namespace plovis::bench
