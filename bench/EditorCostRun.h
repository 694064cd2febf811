#pragma once

#include "RealTimeFeeder.h"
#include "ThreadCpuMeter.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace plovis::bench
{
/** One run of the editor's cost cases in this process: the built bundle through JUCE's VST3
    hosting, its editor in a window of the host's own, a host audio thread at real-time pace and
    the host's message loop blocking on its events, as a host's does. */
class EditorCostRun
{
public:
    struct Timing
    {
        double settleSeconds = 2.0;
        double measureSeconds = 5.0;
        double openingSeconds = 0.6;
    };

    /** One case: CPU seconds per second of the threads that run the plug-in's message loop, of the
        host's audio thread and of all other threads; for an opening, CPU seconds in its window. */
    struct Row
    {
        std::string name;
        double message = 0.0, audio = 0.0, other = 0.0;
        /** Every thread's share, by name, for finding out which thread does the work. */
        std::vector<std::pair<std::string, double>> threads;
    };

    EditorCostRun (const juce::File& bundle, Timing timing);
    ~EditorCostRun();

    /** Runs every case in order; empty, with the host's message in `error`, when the module does not load. */
    std::vector<Row> run (juce::String& error);

    static constexpr double sampleRate = 48000.0;
    static constexpr int blockSize = 512;

private:
    Row measureSteady (const std::string& name, BenchSignal::Kind kind, double settleSeconds);
    Row measureOpening (const std::string& name);
    Row rowOf (const std::string& name, const ThreadCpuMeter::Usage& usage, double seconds) const;
    void findModuleMessageThread (const std::map<pid_t, ProcessThreads::Thread>& beforeLoading);
    void open();
    void close();
    void useUiScale (double scale);
    static void runMessagesFor (double seconds);

    const juce::File bundle;
    const Timing timing;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    std::unique_ptr<RealTimeFeeder> feeder;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    std::set<pid_t> moduleMessageThreads;
};
} // namespace plovis::bench
