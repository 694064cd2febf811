#pragma once

#include "BenchSignal.h"
#include "ostrel/processor/OstrelProcessor.h"
#include "ostrel/ui/OstrelEditor.h"

#include <memory>

namespace plovis::bench
{
/** The processor with its editor, not on the desktop, playing noise with resonances: a display
    refresh is what the editor's vertical-blank callbacks would run, stamped with a synthetic 60 Hz
    clock, after the audio that arrived during the frame. Two seconds play before the first frame
    counts. */
class EditorWithSignal
{
public:
    EditorWithSignal();
    ~EditorWithSignal();

    void nextFrame();

    ostrel::OstrelEditor& getEditor() noexcept { return *editor; }

private:
    ostrel::OstrelProcessor processor;
    std::unique_ptr<ostrel::OstrelEditor> editor;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    BenchSignal signal;
    double pending = 0.0;
    double clock = 100.0;
};
} // namespace plovis::bench
