/*
 * Opens the editor as a desktop window, moves it with pointer events or leaves it alone, and
 * checks its size, parameter values or paint counts. The fixture prepares the processor first, and
 * each test then calls open() and, when it needs a second editor, close() before the next open().
 * Tests that need audio create an AudioThread as a local object, so its thread is joined before
 * the fixture takes down the editor and processor it works beside. Paint counts come from an image
 * effect set on a component, which must be taken off again before the effect object goes.
 */
#include "ostrel/processor/OstrelProcessor.h"
#include "ostrel/processor/ParamIDs.h"
#include "ostrel/ui/OstrelEditor.h"
#include "plovis/ui/SharedImageCache.h"
#include "plovis/ui/SkinOverride.h"
#include "plovis/ui/widgets/SpectrumAnalyzer.h"
#include "uisupport/DesktopSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <memory>
#include <thread>

// The product's editor in real windows while audio runs on a thread of its own, as in a host.
namespace ostrel
{
namespace
{
/** Counts how often a component is painted, without changing what it draws. */
struct PaintCounter : juce::ImageEffectFilter
{
    // JUCE renders the component into an image enlarged by scale and hands it over, so drawing it
    // back at 1/scale keeps its size: at scale 2, a 200 pixel wide image covers 100 units.
    void applyEffect (juce::Image& image, juce::Graphics& g, float scale, float alpha) override
    {
        ++paints;
        g.setOpacity (alpha);
        g.drawImageTransformed (image, juce::AffineTransform::scale (1.0f / scale));
    }
    std::atomic<int> paints { 0 };
};

/** Feeds the processor block by block in real time: a loud 1 kHz tone over soft noise, or silence. */
class AudioThread
{
public:
    // The thread starts in the constructor's body, once the members that run() reads are
    // initialised. It keeps a reference, so the processor must outlive this object.
    AudioThread (OstrelProcessor& p, bool silent)
        : processor (p)
        , silence (silent)
    {
        thread = std::thread ([this] { run(); });
    }
    ~AudioThread()
    {
        // The flag has to drop before the join, or run() would never return. The wait is at most
        // the block and the sleep already under way.
        running = false;
        thread.join();
    }

private:
    void run()
    {
        // The tone is written to channels 0 and 1, so the processor needs at least two input
        // channels; further ones stay silent.
        juce::AudioBuffer<float> buffer (processor.getTotalNumInputChannels(), blockSize);
        juce::MidiBuffer midi;
        juce::Random random (7);
        double phase = 0.0;

        while (running)
        {
            // The processor works in this same buffer, so its last output must be wiped before the
            // next input is written.
            buffer.clear();
            if (! silence)
                for (int i = 0; i < blockSize; ++i)
                {
                    const auto tone = 0.5f * (float) std::sin (phase);
                    // Each sample adds about 0.131 radians, 48 samples to a cycle. A block holds
                    // 10.67 cycles, so the phase is kept between blocks to avoid a jump at each
                    // boundary.
                    phase += juce::MathConstants<double>::twoPi * 1000.0 / 48000.0;
                    for (int c = 0; c < 2; ++c)
                        buffer.setSample (c, i, tone + 0.01f * (random.nextFloat() - 0.5f));
                }
            processor.processBlock (buffer, midi);
            // Multiplying first keeps the precision and still fits an int: 512,000,000 / 48000
            // gives 10666 microseconds. The processing time comes on top, so blocks run slightly
            // slower than real time.
            std::this_thread::sleep_for (std::chrono::microseconds (1000000 * blockSize / 48000));
        }
    }

    // Must not exceed the block size the fixture passes to prepareToPlay.
    static constexpr int blockSize = 512;
    OstrelProcessor& processor;
    const bool silence;
    std::atomic<bool> running { true };
    std::thread thread;
};

struct WindowFixture : testing::Test
{
    WindowFixture()
    {
        // Start from an empty cache: what earlier tests drew under another skin must be drawn again.
        plovis::SharedImageCache::getInstance()->clear();
        processor.setRateAndBufferSizeDetails (48000.0, 512);
        processor.prepareToPlay (48000.0, 512);
    }

    ~WindowFixture() override
    {
        // A failed assertion can end a test in the middle of a drag, with the button still down.
        plovis::test::releaseButtons();
        close();
        plovis::getSkinOverride() = savedSkin; // the product forces its skin for good; other suites follow
    }

    // An editor that is already open must go through close() first: the reset below would delete
    // it without telling the processor.
    OstrelEditor& open()
    {
        editor.reset (dynamic_cast<OstrelEditor*> (processor.createEditor()));
        editor->setTopLeftPosition (40, 40);
        editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        editor->setVisible (true);
        // EXPECT is used because a fatal ASSERT needs a function that returns void.
        EXPECT_TRUE (plovis::test::runMessagesUntil ([this] { return editor->isShowing(); }));
        EXPECT_TRUE (plovis::test::waitForWindow (*editor));
        return *editor;
    }

    void close()
    {
        if (editor == nullptr)
            return;
        // The processor is told while the pointer is still valid.
        processor.editorBeingDeleted (editor.get());
        editor.reset();
    }

    // Converts the stored 0 to 1 value to the parameter's own range, which the drag test compares
    // with the screen's frequencies.
    float low() const
    {
        auto* p = processor.apvts.getParameter (ParamIDs::low);
        return p->convertFrom0to1 (p->getValue());
    }

    // Declared before the processor, so the override is captured before the processor is
    // constructed.
    const plovis::SkinOverride savedSkin = plovis::getSkinOverride();
    OstrelProcessor processor;
    std::unique_ptr<OstrelEditor> editor;
};

TEST_F (WindowFixture, OpensAtTheBaseSizeAndAtASavedScale)
{
    ASSERT_TRUE (plovis::test::hasDisplay());

    auto& base = open();
    EXPECT_EQ (base.getWidth(), 820);
    EXPECT_EQ (base.getHeight(), 560);
    const auto shot = plovis::test::screenshot (base, "product-editor-100");
    EXPECT_EQ (shot.getWidth(), 820);
    EXPECT_EQ (shot.getHeight(), 560);
    close();

    // Set while no editor is open, so the next one must take it up as it is created: 820 x 1.5 =
    // 1230 and 560 x 1.5 = 840.
    processor.setUiScale (1.5f);
    auto& scaled = open();
    EXPECT_EQ (scaled.getWidth(), 1230);
    EXPECT_EQ (scaled.getHeight(), 840);
    EXPECT_EQ (plovis::test::screenshot (scaled, "product-editor-150").getWidth(), 1230);
}

TEST_F (WindowFixture, DraggingTheLowBeadMovesLow)
{
    ASSERT_TRUE (plovis::test::hasDisplay());
    auto& ed = open();
    auto& screen = ed.getScreen();
    const juce::Point<int> bead (juce::roundToInt (screen.getRuleX (1)),
                                 juce::roundToInt (screen.getGeometry().getBeadY()));

    ASSERT_TRUE (plovis::test::movePointer (screen, bead));
    EXPECT_EQ (screen.getHoverHandle(), 1);
    ASSERT_TRUE (plovis::test::pressButton());
    ASSERT_TRUE (plovis::test::runMessagesUntil ([&] { return screen.getDragHandle() == 1; }));

    // The drag starts from Low's own place on the axis, the graph's edge (22), and follows each
    // step of the pointer.
    constexpr float graphEdge = 22.0f;
    constexpr int step = 20;
    for (int i = 1; i <= 6; ++i)
    {
        ASSERT_TRUE (plovis::test::xdotool ({ "mousemove_relative", "--", juce::String (step), "0" }));
        // After step 3 the target is 22 + 60 = 82, and Low may lie less than 2 pixels either side.
        // The position is worked back from the parameter, so the drag must have reached the
        // processor and not just the drawing.
        const auto expected = graphEdge + (float) (i * step);
        ASSERT_TRUE (plovis::test::runMessagesUntil (
            [&] { return std::abs (screen.frequencyToX (low()) - expected) < 2.0f; }))
            << "step " << i << ": Low at x " << screen.frequencyToX (low());
    }
    ASSERT_TRUE (plovis::test::releaseButton());
    ASSERT_TRUE (plovis::test::runMessagesUntil ([&] { return screen.getDragHandle() == 0; }));

    EXPECT_NEAR (screen.frequencyToX (low()), graphEdge + 6.0f * step, 2.0f);
    EXPECT_NEAR (screen.getLowHz(), low(), 0.01f);
}

TEST_F (WindowFixture, OpeningAndClosingWhileAudioRunsIsClean)
{
    ASSERT_TRUE (plovis::test::hasDisplay());
    // Started before the first editor, so every opening and closing below overlaps with running
    // audio.
    AudioThread audio (processor, false);

    for (int i = 0; i < 50; ++i)
    {
        open();
        // Rounds 0, 10, 20, 30 and 40 run for 100 ms and the others for 10, so editors close both
        // soon after opening and after some time in use.
        plovis::test::runMessages (i % 10 == 0 ? 100 : 10);
        close();
    }
    EXPECT_EQ (plovis::PlovisEditor::getLiveEditorCount(), 0);
}

TEST_F (WindowFixture, CurveKeepsMovingWithTheAnalyserOff)
{
    ASSERT_TRUE (plovis::test::hasDisplay());
    // A reference to settings that outlive this editor, which is why the mode is set again at the
    // end.
    auto& settings = plovis::SpectrumAnalyzer::getSettings();
    settings.showMode = plovis::SpectrumAnalyzer::off;

    auto& ed = open();
    PaintCounter screenPaints;
    ed.getScreen().setComponentEffect (&screenPaints);
    {
        // The scope ends the audio thread before the effect is removed. The waits use EXPECT so
        // that a failure still reaches the clean-up below.
        AudioThread audio (processor, false);
        EXPECT_TRUE (
            plovis::test::runMessagesUntil ([&] { return ed.getScreen().getCurve()[300] > 0.5f; }, 15000));
        // Installing the counter causes a paint of its own, so more than 10 are asked for.
        EXPECT_TRUE (plovis::test::runMessagesUntil (
            [&] { return screenPaints.paints.load() > 10 && ! ed.getScreen().getPeakLabel().isEmpty(); },
            15000))
            << screenPaints.paints.load() << " paints";
    }
    ed.getScreen().setComponentEffect (nullptr);
    settings.showMode = plovis::SpectrumAnalyzer::preAndPost;
}

TEST_F (WindowFixture, NothingRepaintsInSilence)
{
    ASSERT_TRUE (plovis::test::hasDisplay());
    auto& ed = open();

    // Counters go on components that hold none of the others: a component drawn through an
    // effect is rendered whole, children included, whatever part of it was asked for.
    std::map<juce::String, juce::Component*> watched { { "analyser", &ed.getScreen().getAnalyzer() },
                                                       { "strip", &ed.getOutputStrip() },
                                                       { "header", &ed.getHeader() },
                                                       { "footer", &ed.getFooter() },
                                                       { "mode", &ed.getPlate().getModeDropdown() },
                                                       { "externalSc",
                                                         &ed.getPlate().getExternalScSwitch() } };
    for (auto* knob : ed.getPlate().getKnobs())
        watched[knob->getLabel()] = knob;

    AudioThread audio (processor, true);
    plovis::test::runMessages (2500); // whatever was moving comes to rest

    std::map<juce::String, std::unique_ptr<PaintCounter>> counters;
    for (auto& [name, component] : watched)
    {
        counters[name] = std::make_unique<PaintCounter>();
        component->setComponentEffect (counters[name].get());
    }
    // Installing a counter repaints its component once: let every one of those go by.
    EXPECT_TRUE (plovis::test::runMessagesUntil (
        [&]
        {
            return std::all_of (counters.begin(),
                                counters.end(),
                                [] (const auto& named) { return named.second->paints.load() > 0; });
        },
        15000));
    for (auto& [name, counter] : counters)
        counter->paints = 0;
    // The screen holds the analyser and so has no counter; its curve is judged by the number of
    // repaints it asked for.
    const auto curveRequests = ed.getScreen().getCurveRepaintRequests();

    plovis::test::runMessages (10000);
    // The components keep plain pointers to the counters, which are destroyed before the editor
    // is.
    for (auto& [name, component] : watched)
        component->setComponentEffect (nullptr);

    EXPECT_EQ (ed.getScreen().getCurveRepaintRequests(), curveRequests);
    for (auto& [name, counter] : counters)
    {
        // Puts every count in the test report, including the analyser's, which is not checked.
        RecordProperty (("paints_" + name).toStdString(), counter->paints.load());
        if (name != "analyser") // the analyser's own refresh decides when its traces move
        {
            EXPECT_EQ (counter->paints.load(), 0) << name.toStdString();
        }
    }
}
} // namespace
} // namespace ostrel
