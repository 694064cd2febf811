#include "ostrel/processor/OstrelProcessor.h"
#include "ostrel/ui/OstrelEditor.h"
#include "plovis/ui/SharedImageCache.h"
#include "plovis/ui/SkinOverride.h"
#include "uisupport/DesktopSession.h"
#include "uisupport/PaintCounter.h"
#include "uisupport/RealTimeAudio.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>

// How often each part of the product's editor paints in a real window while a host's audio
// thread runs at real-time pace: what does not visibly move must not paint at all.
namespace ostrel
{
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int settleMs = 3000;
constexpr int countMs = 10000;

/** A sum of steady sines (amplitude, frequency) over uniform noise of an RMS level in dBFS. */
plovis::test::RealTimeAudio::Source tones (std::vector<std::pair<float, double>> sines,
                                           float noiseDbfs = -400.0f)
{
    // Uniform noise in [-a, a] has an RMS of a / sqrt (3).
    const auto noise = juce::Decibels::decibelsToGain (noiseDbfs, -400.0f) * std::sqrt (3.0f);
    return [sines, noise, random = juce::Random (7), sample = (std::int64_t) 0] (
               juce::AudioBuffer<float>& buffer, double rate) mutable
    {
        for (int i = 0; i < buffer.getNumSamples(); ++i, ++sample)
        {
            auto value = noise * (2.0f * random.nextFloat() - 1.0f);
            for (const auto& [amplitude, hz] : sines)
                value +=
                    amplitude
                    * (float) std::sin (juce::MathConstants<double>::twoPi * hz * (double) sample / rate);
            for (int c = 0; c < buffer.getNumChannels(); ++c)
                buffer.setSample (c, i, value);
        }
    };
}

struct PaintCountFixture : testing::Test
{
    PaintCountFixture()
    {
        // Start from an empty cache: what earlier tests drew under another skin must be drawn again.
        plovis::SharedImageCache::getInstance()->clear();
        processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);
    }

    ~PaintCountFixture() override
    {
        for (auto& [name, component] : watched)
            plovis::test::PaintCounter::detach (*component);
        if (editor != nullptr)
            processor.editorBeingDeleted (editor.get());
        editor.reset();
        plovis::getSkinOverride() = savedSkin; // the product forces its skin for good
    }

    void open()
    {
        editor.reset (dynamic_cast<OstrelEditor*> (processor.createEditor()));
        editor->setTopLeftPosition (40, 40);
        editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        editor->setVisible (true);
        ASSERT_TRUE (plovis::test::runMessagesUntil ([this] { return editor->isShowing(); }));

        auto& plate = editor->getPlate();
        watched = { { "screen", &editor->getScreen() },
                    { "analyser", &editor->getScreen().getAnalyzer() },
                    { "strip", &editor->getOutputStrip() },
                    { "header", &editor->getHeader() },
                    { "footer", &editor->getFooter() },
                    { "plate", &plate },
                    { "output", &editor->getOutputKnob() },
                    { "mode", &plate.getModeDropdown() },
                    { "externalSc", &plate.getExternalScSwitch() } };
        for (auto* knob : plate.getKnobs())
            watched[knob->getLabel()] = knob;

        for (auto& [name, component] : watched)
            // The plate spans the body to hold its controls but draws only its panel.
            counters[name] = &plovis::test::PaintCounter::attach (
                *component, component == &plate ? plate.getPanelBounds() : juce::Rectangle<int>());
    }

    /** Settles, then counts the paints of every watched component over a while. */
    std::map<juce::String, int> countPaints (const char* phase)
    {
        plovis::test::runMessages (settleMs);
        for (auto& [name, counter] : counters)
            counter->reset();

        plovis::test::runMessages (countMs);

        std::map<juce::String, int> paints;
        for (auto& [name, counter] : counters)
        {
            paints[name] = counter->paints;
            std::printf ("%s: %s painted %d times, %lld pixels\n",
                         phase,
                         name.toRawUTF8(),
                         counter->paints,
                         (long long) counter->pixels);
            RecordProperty ((juce::String (phase) + "_" + name).toStdString(), counter->paints);
        }
        return paints;
    }

    const plovis::SkinOverride savedSkin = plovis::getSkinOverride();
    OstrelProcessor processor;
    std::unique_ptr<OstrelEditor> editor;
    std::map<juce::String, juce::Component*> watched;
    std::map<juce::String, plovis::test::PaintCounter*> counters;
};

TEST_F (PaintCountFixture, OnlyVisibleMovementPaints)
{
    ASSERT_TRUE (plovis::test::hasDisplay());
    open();
    plovis::test::RealTimeAudio audio (processor, blockSize, sampleRate);

    for (const auto& [name, paints] : countPaints ("silence"))
        EXPECT_EQ (paints, 0) << name;

    const auto stillInSignal = [] (const std::map<juce::String, int>& paints)
    {
        for (const auto* name : { "plate", "header", "footer" })
            EXPECT_EQ (paints.at (name), 0) << name;
    };

    audio.setSource (tones ({ { 0.5f, 1000.0 } }));
    const auto sine = countPaints ("sine");
    stillInSignal (sine);

    audio.setSource (tones ({ { 0.25f, 1000.0 }, { 0.25f, 3000.0 } }, -16.0f));
    const auto noise = countPaints ("noise");
    stillInSignal (noise);
    EXPECT_GT (noise.at ("analyser"), 0); // the counters see the analyser move at all
}
} // namespace
} // namespace ostrel
