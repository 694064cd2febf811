/*
 * Feeds a measuring engine from a FIFO once per display frame and keeps the FIFO's enabled flag in
 * step with whether the trace is measured. The constructor raises the flag, setEnabled switches it
 * and the destructor lowers it. Old samples are thrown out before the flag goes up, so a trace
 * starts from new audio.
 */
#include "plovis/ui/widgets/SpectrumAnalyzerTrace.h"

namespace plovis
{
SpectrumAnalyzerTrace::SpectrumAnalyzerTrace (AnalyzerFifo* fifoToRead)
    : fifo (fifoToRead)
{
    if (fifo == nullptr)
        return;

    scratch.resize ((size_t) AnalyzerFifo::capacity);
    // A previous display may have left samples behind when it was closed.
    fifo->discard();
    fifo->enabled.store (true, std::memory_order_relaxed);
}

SpectrumAnalyzerTrace::~SpectrumAnalyzerTrace()
{
    if (fifo != nullptr)
        fifo->enabled.store (false, std::memory_order_relaxed);
}

void SpectrumAnalyzerTrace::setEnabled (bool on)
{
    if (fifo == nullptr || enabled == on)
        return;

    enabled = on;

    if (on)
    {
        engine.restart();
        // Whatever is left from before the trace was hidden is old audio.
        fifo->discard();
    }

    fifo->enabled.store (on, std::memory_order_relaxed);
}

bool SpectrumAnalyzerTrace::process (float minHz,
                                     float topHz,
                                     int numPoints,
                                     float dt,
                                     const SpectrumAnalyzerBallistics& ballistics)
{
    if (fifo == nullptr || numPoints <= 0 || ! enabled)
        return false;

    engine.setSpan (minHz, topHz, numPoints);
    // The read fills scratch and returns the count write takes; scratch is not resized, so its
    // pointer holds whichever argument is evaluated first.
    engine.write (scratch.data(), fifo->read (scratch.data(), (int) scratch.size()));
    return engine.process (dt, (float) fifo->sampleRate.load (std::memory_order_relaxed), ballistics);
}

void SpectrumAnalyzerTrace::discardPending() noexcept
{
    if (fifo != nullptr)
        fifo->discard();
}
} // namespace plovis
