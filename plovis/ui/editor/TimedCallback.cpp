/*
 * Passes each timer tick on to a replaceable function; while that function is empty, a tick does
 * nothing.
 */
#include "plovis/ui/editor/TimedCallback.h"

namespace plovis
{
TimedCallback::TimedCallback (std::function<void()> callbackToUse)
    : callback (std::move (callbackToUse))
{
}

TimedCallback::~TimedCallback() { stopTimer(); }

void TimedCallback::timerCallback()
{
    if (callback)
        callback();
}
} // namespace plovis
