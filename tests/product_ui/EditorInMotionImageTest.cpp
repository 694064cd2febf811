#include "ostrel/ui/OstrelEditor.h"
#include "plovis/core/StateKeys.h"
#include "plovis/ui/SharedImageCache.h"
#include "plovis/ui/SkinOverride.h"
#include "plovis/ui/sarik/OutputStrip.h"
#include "plovis/ui/widgets/Knob.h"
#include "plovis/ui/widgets/SpectrumAnalyzer.h"
#include "plovis/ui/widgets/ToggleChip.h"
#include "product/ProductUnderTest.h"
#include "uisupport/UiTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

// The editor as a host shows it while audio runs: a fixed signal goes through the processor block
// by block, every animated widget takes its display refreshes at synthetic time stamps in step
// with the audio, and the whole editor is painted into an image at a whole and a fractional
// device scale. Nothing here reads a clock, starts a thread or draws a random number.
namespace ostrel
{
namespace
{
constexpr double sampleRate = 48000.0;
constexpr double frameSeconds = 1.0 / 60.0;
constexpr int framesToPlay = 150; // 2.5 s: the curve settles and the peak label holds
constexpr float imageScales[] = { 1.0f, 1.5f };

/** Seeded noise under two steady sines, the resonances the screen should show turned down. */
class TestSignal
{
public:
    float operator() (std::int64_t sample, int)
    {
        const auto t = static_cast<double> (sample) / sampleRate;
        const auto tone = 0.25 * std::sin (juce::MathConstants<double>::twoPi * 1000.0 * t)
                          + 0.12 * std::sin (juce::MathConstants<double>::twoPi * 3000.0 * t);
        return static_cast<float> (tone) + 0.08f * (noise.nextFloat() * 2.0f - 1.0f);
    }

private:
    juce::Random noise { 20261216 };
};

/** One display refresh of every animated widget under a component, as their vertical blank
    callbacks would run it. */
void refreshTree (juce::Component& component, double now)
{
    if (auto* screen = dynamic_cast<OstrelScreen*> (&component))
        screen->updateCurve (now);
    else if (auto* analyzer = dynamic_cast<plovis::SpectrumAnalyzer*> (&component))
        analyzer->update (now);
    else if (auto* strip = dynamic_cast<plovis::sarik::OutputStrip*> (&component))
        strip->updateMeters (now);
    else if (auto* knob = dynamic_cast<plovis::Knob*> (&component))
        knob->refresh (now);
    else if (auto* chip = dynamic_cast<plovis::ToggleChip*> (&component))
        chip->refresh (now);

    for (auto* child : component.getChildren())
        refreshTree (*child, now);
}

/** A product playing the test signal with its editor open. */
struct PlayingEditor
{
    PlayingEditor()
    {
        // Start from an empty cache: what earlier tests drew under another skin must be drawn again.
        plovis::SharedImageCache::getInstance()->clear();
        plovis::SpectrumAnalyzer::resetSettings();
        processor.start (sampleRate);
        editor.reset (dynamic_cast<OstrelEditor*> (processor.createEditor()));
    }

    ~PlayingEditor()
    {
        processor.editorBeingDeleted (editor.get());
        editor.reset();
    }

    /** Audio and display frames in step: each frame's audio is processed before its refresh. */
    void play (int frames)
    {
        for (int frame = 0; frame < frames; ++frame)
        {
            clock += frameSeconds;
            const auto due = static_cast<std::int64_t> ((clock - startTime) * sampleRate);
            while (processor.samplesProcessed() < due)
                processor.process (std::ref (signal));
            refreshTree (*editor, clock);
        }
    }

    void setFinish (const juce::String& finish)
    {
        processor.apvts.state.setProperty (plovis::keys::sarikFinish, finish == "black" ? 0 : 1, nullptr);
    }

    juce::Image render (const juce::String& name, float scale)
    {
        return plovis::test::renderComponent (name, *editor, scale);
    }

    static constexpr double startTime = 100.0;
    test::ProductUnderTest processor;
    std::unique_ptr<OstrelEditor> editor;
    TestSignal signal;
    double clock = startTime;
};

struct EditorInMotion : testing::Test
{
    ~EditorInMotion() override
    {
        plovis::getSkinOverride() = savedSkin; // the product forces its skin for good; other tests follow
        plovis::SpectrumAnalyzer::resetSettings();
    }

    static juce::String imageName (const juce::String& finish, float scale)
    {
        return "editor-signal-" + finish + "-" + juce::String (scale).replaceCharacter ('.', '_') + "x";
    }

    const plovis::SkinOverride savedSkin = plovis::getSkinOverride();
};

TEST_F (EditorInMotion, WithSignalInBothFinishes)
{
    PlayingEditor playing;
    playing.play (framesToPlay);

    // What the pictures are meant to show is there to be drawn.
    auto& screen = playing.editor->getScreen();
    ASSERT_TRUE (screen.getPeakLabel().isNotEmpty());
    const auto& levels = screen.getAnalyzer().getPostTrace().getEngine().levels;
    ASSERT_FALSE (levels.empty());
    ASSERT_GT (*std::max_element (levels.begin(), levels.end()), -40.0f);
    ASSERT_GT (playing.editor->getOutputStrip().getChannel (0).levelDb, -30.0f);

    for (const auto* finish : { "purple", "black" })
    {
        playing.setFinish (finish);
        for (const auto scale : imageScales)
        {
            const auto name = imageName (finish, scale);
            EXPECT_TRUE (plovis::test::matchesReference (name, playing.render (name, scale), 3, 40));
        }
    }
}

TEST_F (EditorInMotion, TwoRunsOfTheSameSignalPaintTheSamePicture)
{
    const auto paintRun = []
    {
        PlayingEditor playing;
        playing.play (framesToPlay);
        return playing.render ("editor-signal-run", 1.5f);
    };
    const auto first = paintRun();
    const auto second = paintRun();

    ASSERT_EQ (first.getBounds(), second.getBounds());
    int differing = 0;
    for (int y = 0; y < first.getHeight(); ++y)
        for (int x = 0; x < first.getWidth(); ++x)
            differing += first.getPixelAt (x, y) != second.getPixelAt (x, y) ? 1 : 0;
    EXPECT_EQ (differing, 0);
}
} // namespace
} // namespace ostrel
