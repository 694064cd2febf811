#include "ostrel/processor/OstrelProcessor.h"
#include "ostrel/processor/ParamIDs.h"
#include "plovis/ui/sarik/OutputStrip.h"
#include "plovis/ui/widgets/Knob.h"
#include "plovis/ui/widgets/SpectrumAnalyzer.h"
#include "uisupport/DesktopSession.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>

// The spectrum analyser and the output strip in a real window, fed by the product's processor
// running on an audio thread of its own: they draw while audio changes and not at all while
// nothing does.
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

/** Plays a logarithmic sweep (50 Hz to 15 kHz every 4 s) or digital silence through the
    processor in real time, as a host's audio thread would. */
class AudioFeeder : public juce::Thread
{
public:
    explicit AudioFeeder (ostrel::OstrelProcessor& p)
        : juce::Thread ("audio feeder")
        , processor (p)
    {
    }
    ~AudioFeeder() override { stopThread (2000); }

    std::atomic<bool> playTone { true };

    void run() override
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        auto due = juce::Time::getMillisecondCounterHiRes();

        while (! threadShouldExit())
        {
            fill (buffer);
            processor.processBlock (buffer, midi);

            due += 1000.0 * blockSize / sampleRate;
            const auto wait = due - juce::Time::getMillisecondCounterHiRes();
            if (wait > 0.0)
                juce::Thread::sleep ((int) wait);
        }
    }

private:
    void fill (juce::AudioBuffer<float>& buffer)
    {
        for (int i = 0; i < blockSize; ++i, ++position)
        {
            const auto t = std::fmod ((double) position / sampleRate, 4.0) / 4.0;
            phase += juce::MathConstants<double>::twoPi * 50.0 * std::pow (300.0, t) / sampleRate;
            const auto x = playTone.load() ? (float) (0.5 * std::sin (phase)) : 0.0f;
            buffer.setSample (0, i, x);
            buffer.setSample (1, i, x);
        }
    }

    ostrel::OstrelProcessor& processor;
    juce::int64 position = 0;
    double phase = 0.0;
};

template <typename Widget>
struct Counted : Widget
{
    using Widget::Widget;

    void paint (juce::Graphics& g) override
    {
        ++paints;
        Widget::paint (g);
    }

    int paints = 0;
};

struct AnalyserWindow : juce::Component
{
    explicit AnalyserWindow (ostrel::OstrelProcessor& p)
        : analyser (&p.inputAnalyzerFifo, &p.outputAnalyzerFifo)
        , knob (*p.apvts.getParameter (ostrel::ParamIDs::output),
                &p.undoManager,
                "Output",
                plovis::Knob::Style::bipolar)
        , strip (p.outputMeter, { &knob }, "Peak")
    {
        analyser.setDisplayRange (20.0f, 20000.0f, -69.4f, 11.7f);
        addAndMakeVisible (analyser);
        addAndMakeVisible (strip);
        setBounds (60, 60, 700, 440);
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff050506)); }

    void resized() override
    {
        analyser.setBounds (10, 10, 590, 420);
        strip.setBounds (614, 0, 76, 440);
    }

    void resetCounts() { analyser.paints = strip.paints = 0; }

    Counted<plovis::SpectrumAnalyzer> analyser;
    plovis::Knob knob;
    Counted<plovis::sarik::OutputStrip> strip;
};

// Runs the loop until both widgets have painted and then kept still for a moment: a window just
// shown is painted (and may be exposed again by the window manager) when the machine gets to it.
bool settleFirstPaints (AnalyserWindow& window)
{
    constexpr double stillMilliseconds = 500.0;
    auto seen = -1;
    auto since = 0.0;
    return plovis::test::runMessagesUntil (
        [&]
        {
            const auto now = juce::Time::getMillisecondCounterHiRes();
            if (const auto paints = window.analyser.paints + window.strip.paints; paints != seen)
            {
                seen = paints;
                since = now;
            }
            return window.analyser.paints > 0 && window.strip.paints > 0 && now - since > stillMilliseconds;
        },
        20000);
}

// Shorter than ten seconds per phase: a phase proves its point after a few seconds of refreshes.
constexpr int phaseMilliseconds = 4000;
// The strip's slowest settling: the bar falls 114 dB at 15 dB/s and the hold steps for 9 s.
constexpr int settleMilliseconds = 10000;

TEST (AnalyzerWindow, DrawsWhileAudioChangesAndNotAtAllWhileNothingDoes)
{
    ASSERT_TRUE (plovis::test::hasDisplay());
    plovis::SpectrumAnalyzer::resetSettings();

    ostrel::OstrelProcessor processor;
    processor.prepareToPlay (sampleRate, blockSize);

    AnalyserWindow window (processor);
    window.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    window.setVisible (true);
    ASSERT_TRUE (plovis::test::runMessagesUntil ([&] { return window.isShowing(); }));
    ASSERT_TRUE (settleFirstPaints (window));

    window.resetCounts();
    plovis::test::runMessages (phaseMilliseconds);
    EXPECT_EQ (window.analyser.paints, 0) << "idle, no audio";
    EXPECT_EQ (window.strip.paints, 0) << "idle, no audio";
    plovis::test::screenshot (window, "analyzer-window-idle");

    AudioFeeder feeder (processor);
    feeder.startThread();
    window.resetCounts();
    // Refreshes come at the display rate: many paints, each of a changed display. (A loaded
    // machine refreshes less often, so the count is waited for rather than timed.)
    EXPECT_TRUE (plovis::test::runMessagesUntil (
        [&] { return window.analyser.paints > 40 && window.strip.paints > 40; }, 20000))
        << "swept tone: " << window.analyser.paints << " and " << window.strip.paints << " paints";
    const auto shot = plovis::test::screenshot (window, "analyzer-window-sweep");
    EXPECT_EQ (shot.getWidth(), 700);

    // The host keeps playing, now digital silence: once everything has fallen and faded, nothing
    // is drawn although samples keep arriving.
    feeder.playTone = false;
    plovis::test::runMessages (settleMilliseconds);
    window.resetCounts();
    plovis::test::runMessages (phaseMilliseconds);
    EXPECT_EQ (window.analyser.paints, 0) << "settled in silence";
    EXPECT_TRUE (processor.inputAnalyzerFifo.enabled.load());
    plovis::test::screenshot (window, "analyzer-window-silence");

    feeder.stopThread (2000);
    processor.releaseResources();
}
} // namespace
