#include "EditorCostRun.h"

#include "host/HostedModule.h"

#include <algorithm>
#include <unistd.h>

namespace juce
{
// JUCE's own step of the message loop (juce_events); blocks until an event arrives.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace plovis::bench
{
EditorCostRun::EditorCostRun (const juce::File& bundleToLoad, Timing timingToUse)
    : bundle (bundleToLoad)
    , timing (timingToUse)
{
}

EditorCostRun::~EditorCostRun()
{
    close();
    feeder.reset();
    if (instance != nullptr)
        instance->releaseResources();
}

std::vector<EditorCostRun::Row> EditorCostRun::run (juce::String& error)
{
    const auto before = ProcessThreads::snapshot();
    instance = test::HostedModule::createPrepared (sampleRate, blockSize, error, bundle);
    if (instance == nullptr)
        return {};
    findModuleMessageThread (before);

    feeder = std::make_unique<RealTimeFeeder> (*instance, sampleRate, blockSize);
    using Kind = BenchSignal::Kind;
    std::vector<Row> rows;

    rows.push_back (measureSteady ("editor closed, digital silence", Kind::silence, timing.settleSeconds));
    rows.push_back (measureOpening ("first opening"));
    // Straight after the opening the screen still settles, even on silence; then settled.
    rows.push_back (
        measureSteady ("editor open, digital silence, straight after opening", Kind::silence, 0.0));
    rows.push_back (measureSteady ("editor open, digital silence", Kind::silence, timing.settleSeconds));
    rows.push_back (measureSteady ("editor open, 1 kHz sine at -6 dBFS", Kind::sine, timing.settleSeconds));
    rows.push_back (measureSteady (
        "editor open, noise with 1 and 3 kHz sines", Kind::noiseWithResonances, timing.settleSeconds));

    close();
    feeder->play (Kind::silence);
    runMessagesFor (timing.settleSeconds);
    rows.push_back (measureOpening ("second opening"));

    close();
    useUiScale (1.5);
    open();
    // The size the editor opened at, to see that the saved scale took.
    const auto size = editor == nullptr ? std::string ("no editor")
                                        : std::to_string (editor->getWidth()) + " x "
                                              + std::to_string (editor->getHeight());
    rows.push_back (
        measureSteady ("the same at 150 % (" + size + ")", Kind::noiseWithResonances, timing.settleSeconds));
    close();
    return rows;
}

EditorCostRun::Row
    EditorCostRun::measureSteady (const std::string& name, BenchSignal::Kind kind, double settleSeconds)
{
    feeder->play (kind);
    runMessagesFor (settleSeconds);

    ThreadCpuMeter meter;
    runMessagesFor (timing.measureSeconds);
    return rowOf (name, meter.stop(), timing.measureSeconds);
}

EditorCostRun::Row EditorCostRun::measureOpening (const std::string& name)
{
    // The window starts when the host asks for the editor: what creating it takes counts.
    ThreadCpuMeter meter;
    const auto asked = juce::Time::getMillisecondCounterHiRes();
    open();
    const auto opened = 0.001 * (juce::Time::getMillisecondCounterHiRes() - asked);
    runMessagesFor (juce::jmax (0.0, timing.openingSeconds - opened));
    return rowOf (name, meter.stop(), 1.0);
}

EditorCostRun::Row
    EditorCostRun::rowOf (const std::string& name, const ThreadCpuMeter::Usage& usage, double seconds) const
{
    const auto hostMessageThread = getpid();
    Row row;
    row.name = name;

    for (const auto& [id, thread] : usage)
    {
        const auto share = thread.cpuSeconds / seconds;
        const bool module = moduleMessageThreads.count (id) > 0;
        if (id == hostMessageThread || module)
            row.message += share;
        else if (id == feeder->threadId())
            row.audio += share;
        else
            row.other += share;

        const auto label = id == hostMessageThread ? "host message thread"
                           : module                ? "module message thread"
                                                   : thread.name;
        row.threads.emplace_back (label + " [" + std::to_string (id) + "]", share);
    }

    std::sort (row.threads.begin(),
               row.threads.end(),
               [] (const auto& a, const auto& b) { return a.second > b.second; });
    return row;
}

void EditorCostRun::findModuleMessageThread (const std::map<pid_t, ProcessThreads::Thread>& beforeLoading)
{
    // JUCE's plug-in client runs the module's messages on a thread of its own until a host's run
    // loop takes them over. The name it gives that thread is longer than the kernel's 15
    // characters, so naming it fails and it keeps the process's name: the one such thread that
    // loading the module starts.
    const auto processName = ProcessThreads::snapshot()[getpid()].name;
    for (const auto& [id, thread] : ProcessThreads::snapshot())
        if (beforeLoading.count (id) == 0 && thread.name == processName)
            moduleMessageThreads.insert (id);
}

void EditorCostRun::open()
{
    // As a host opens a plug-in's editor: asked for, placed in a window of its own, shown.
    editor.reset (instance->createEditorIfNeeded());
    if (editor == nullptr)
        return;
    editor->setTopLeftPosition (40, 40);
    editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    editor->setVisible (true);
}

void EditorCostRun::close() { editor.reset(); }

void EditorCostRun::useUiScale (double scale)
{
    const auto chunk = test::HostedModule::hostChunkWithProperty (*instance, "uiScale", scale);
    if (! chunk.isEmpty())
        instance->setStateInformation (chunk.getData(), (int) chunk.getSize());
}

void EditorCostRun::runMessagesFor (double seconds)
{
    // The loop sleeps in poll() between events, as a host's does; a host timer ends it.
    if (seconds <= 0.0)
        return;

    bool done = false;
    juce::Timer::callAfterDelay (juce::roundToInt (seconds * 1000.0), [&done] { done = true; });
    while (! done)
        juce::dispatchNextMessageOnSystemQueue (false);
}
} // namespace plovis::bench
