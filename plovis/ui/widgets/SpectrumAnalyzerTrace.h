#pragma once

#include "plovis/core/AnalyzerFifo.h"
#include "plovis/ui/widgets/SpectrumAnalyzerEngine.h"

#include <vector>

namespace plovis
{
/** One analysed signal: pulls what the audio thread pushed into its FIFO and measures it with its
    engine. Without a FIFO it does nothing. While it exists and is enabled its FIFO's enabled flag
    is set, so the audio thread pushes only for a trace somebody shows. */
class SpectrumAnalyzerTrace
{
public:
    explicit SpectrumAnalyzerTrace (AnalyzerFifo* fifoToRead);
    ~SpectrumAnalyzerTrace();

    /** Switches measuring, and the FIFO's pushes, on or off. Switching on starts from an empty
        display and history, with whatever the FIFO held thrown away. */
    void setEnabled (bool on);

    bool isEnabled() const noexcept { return enabled; }
    bool hasFifo() const noexcept { return fifo != nullptr; }

    /** Reads the FIFO and measures one display frame; true when there is something to redraw. */
    bool process (float minHz,
                  float topHz,
                  int numPoints,
                  float dt,
                  const SpectrumAnalyzerBallistics& ballistics);

    /** Throws away what the FIFO holds without measuring it: a display standing still keeps its
        FIFO empty, so resuming shows the audio of the moment, not a backlog. */
    void discardPending() noexcept;

    const SpectrumAnalyzerEngine& getEngine() const noexcept { return engine; }
    SpectrumAnalyzerEngine& getEngine() noexcept { return engine; }

private:
    AnalyzerFifo* fifo = nullptr;
    SpectrumAnalyzerEngine engine;
    std::vector<float> scratch;
    bool enabled = true;

    JUCE_DECLARE_NON_COPYABLE (SpectrumAnalyzerTrace)
};
} // namespace plovis
