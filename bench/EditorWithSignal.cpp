/*
 * Runs the processor and its editor by hand, one display frame per call: first the audio blocks
 * that are due, then the analyser, curve and meters, all given the same clock value.
 */
#include "EditorWithSignal.h"

namespace plovis::bench
{
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr double frameSeconds = 1.0 / 60.0;
constexpr double warmUpSeconds = 2.0;
} // namespace

EditorWithSignal::EditorWithSignal()
    : buffer (2, blockSize)
    , signal (sampleRate, BenchSignal::Kind::noiseWithResonances)
{
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);
    editor.reset (dynamic_cast<ostrel::OstrelEditor*> (processor.createEditor()));
    for (double t = 0.0; t < warmUpSeconds; t += frameSeconds)
        nextFrame();
}

EditorWithSignal::~EditorWithSignal()
{
    // The processor is told while the editor still exists; only then is it destroyed.
    processor.editorBeingDeleted (editor.get());
    editor.reset();
    processor.releaseResources();
}

void EditorWithSignal::nextFrame()
{
    // A frame brings 800 samples but blocks hold 512, so the rest carries over: the first call
    // runs one block and leaves 288, the second runs two and leaves 64.
    for (pending += sampleRate * frameSeconds; pending >= blockSize; pending -= blockSize)
    {
        buffer.clear();
        signal.fill (buffer.getArrayOfWritePointers(), processor.getMainBusNumInputChannels(), blockSize);
        processor.processBlock (buffer, midi);
    }

    clock += frameSeconds;
    editor->getScreen().getAnalyzer().update (clock);
    editor->getScreen().updateCurve (clock);
    editor->getOutputStrip().updateMeters (clock);
}
} // namespace plovis::bench
