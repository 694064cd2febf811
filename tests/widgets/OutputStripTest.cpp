/*
 * Feeds an output strip with single-spike sample blocks and a clock moved by hand, then reads back
 * levels, holds, clip lamps, layout, repaint requests and rendered pixels. A block pushed to the
 * meter source shows only after the next updateMeters call, so the tests push first and refresh
 * second. Falling bars and holds depend on the time passed in, not on the real clock. The skin and
 * the shared image cache outlive a single test, so tests that depend on them set the skin or clear
 * the cache first. The second fixture adds knobs on real parameters.
 */
#include "plovis/ui/sarik/OutputStrip.h"
#include "plovis/ui/Palette.h"
#include "plovis/ui/SharedImageCache.h"
#include "plovis/ui/widgets/HelpText.h"
#include "uisupport/PaintCounter.h"
#include "uisupport/UiTestSupport.h"
#include "widgets/KnobTestFixture.h"
#include "widgets/PixelDifference.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using plovis::sarik::OutputStrip;

// One step of the test clock, in seconds: 90 refreshes make 1.5 s and 300 make 5 s.
constexpr double frame = 1.0 / 60.0;

// One sample per channel is non-zero, so the block's peak is exactly the value given. With 256
// samples the left spike is at 128 and the right one at 85. A mono block ignores rightPeak.
juce::AudioBuffer<float> block (int channels, float leftPeak, float rightPeak = 0.0f, int length = 256)
{
    juce::AudioBuffer<float> b (channels, length);
    // A new AudioBuffer holds undefined samples; without this a leftover value could be the peak.
    b.clear();
    b.setSample (0, length / 2, leftPeak);
    if (channels > 1)
        b.setSample (1, length / 3, rightPeak);
    return b;
}

juce::MouseEvent clickOn (juce::Component& component)
{
    // Inside the 96 by 480 strip and its meter region (x from 17 to 79), though left of the meter
    // well, which starts at 25.6.
    const juce::Point<float> at (20.0f, 300.0f);
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(),
             at,
             juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
             0.0f,
             0.0f,
             0.0f,
             0.0f,
             0.0f,
             &component,
             &component,
             now,
             at,
             now,
             1,
             false };
}

class OutputStripTest : public ::testing::Test
{
protected:
    OutputStripTest() { strip.setSize (96, 480); }

    // Advances the clock before the update, so a call is a step of one frame. The result, whether
    // something needs a repaint, is dropped here.
    void refresh() { strip.updateMeters (now += frame); }

    // Declared before the strip, which is built from it: members are made in this order and
    // destroyed in reverse.
    plovis::LevelMeterSource meter;
    OutputStrip strip { meter, {}, "Peak" };
    double now = 50.0;
};

TEST_F (OutputStripTest, WellsSitWhereTheLayoutPutsThemAndTheScaleMapsIntoTheMeterWell)
{
    // Centred across the strip: 48 is half of 96 and 26.4 is half of the width 52.8.
    EXPECT_EQ (strip.getReadoutArea(), juce::Rectangle<float> (48.0f - 26.4f, 32.8f, 52.8f, 20.8f));
    // Without knobs the stack takes 40 units, 32 px.
    EXPECT_EQ (strip.getMeterArea(), juce::Rectangle<float> (25.6f, 83.2f, 44.0f, 480.0f - 83.2f - 32.0f));

    const auto area = strip.getMeterArea();
    EXPECT_FLOAT_EQ (strip.dbToY (0.0f), area.getY() + 4.8f);
    // The scale is not linear in decibels: the top 24 of the 60 dB take 62% of the travel. Here
    // the well is 364.8 px high, so 0 dB is at 88, -24 dB at about 308.2 and -60 dB at 443.2.
    EXPECT_FLOAT_EQ (strip.dbToY (-24.0f), area.getY() + 4.8f + 0.62f * (area.getHeight() - 9.6f));
    EXPECT_FLOAT_EQ (strip.dbToY (-60.0f), area.getBottom() - 4.8f);
    // Levels beyond the ends of the scale are held at its ends, so a bar cannot leave the well.
    EXPECT_FLOAT_EQ (strip.dbToY (-90.0f), area.getBottom() - 4.8f);
    EXPECT_FLOAT_EQ (strip.dbToY (3.0f), area.getY() + 4.8f);

    // Whole pixels from the top of the strip, so the readout is inside it too: the well ends at
    // 448, plus 4 px makes a height of 452.
    EXPECT_EQ (strip.getMeterRegion(),
               juce::Rectangle<int> (17, 0, 62, (int) std::ceil (area.getBottom() + 4.0f)));
    EXPECT_EQ (plovis::getHelp (strip), "Output: peak meter. Click it to reset the peak and the clip lamps");
}

TEST (OutputStripScale, MarksFollowTheMeterHeight)
{
    // A short meter drops marks so that they stay apart: 5 at 192 px, 8 at 224 px and 10 at 248
    // px.
    EXPECT_EQ (OutputStrip::scaleMarksFor (192.0f), (std::vector<int> { 0, 6, 12, 24, 60 }));
    EXPECT_EQ (OutputStrip::scaleMarksFor (224.0f).size(), 8u);
    EXPECT_EQ (OutputStrip::scaleMarksFor (248.0f).size(), 10u);
}

TEST (OutputStripReadout, OneDecimalWithARealMinusSignOrAHyphenWhenSilent)
{
    // The UTF-8 bytes of the minus sign are a literal of their own, because a hex escape would
    // otherwise take in the digit that follows it.
    EXPECT_EQ (OutputStrip::readoutText (-3.2f),
               juce::String (juce::CharPointer_UTF8 ("\xe2\x88\x92"
                                                     "3.2")));
    EXPECT_EQ (OutputStrip::readoutText (0.0f), "0.0");
    // Silence is judged on the value before rounding: -99.96 rounds to 100.0 but is still shown as
    // a number, while exactly -100 gives the hyphen.
    EXPECT_EQ (OutputStrip::readoutText (-99.96f),
               juce::String (juce::CharPointer_UTF8 ("\xe2\x88\x92"
                                                     "100.0")));
    EXPECT_EQ (OutputStrip::readoutText (-100.0f), "-");
    EXPECT_EQ (OutputStrip::readoutText (-120.0f), "-");
}

TEST_F (OutputStripTest, AFullScaleSampleLatchesClipAndMaximumUntilAClick)
{
    // 1.0 is 0 dB and lights the left lamp; 0.25 is about -12 dB and must leave the right one
    // dark.
    meter.push (block (2, 1.0f, 0.25f));
    refresh();
    EXPECT_TRUE (strip.getChannel (0).clip);
    EXPECT_FALSE (strip.getChannel (1).clip);
    EXPECT_EQ (strip.getMaxDb(), 0.0f);
    EXPECT_EQ (OutputStrip::readoutText (strip.getMaxDb()), "0.0");
    EXPECT_EQ (strip.getChannel (0).holdDb, 0.0f);

    for (int i = 0; i < 300; ++i)
        refresh();
    EXPECT_TRUE (strip.getChannel (0).clip) << "the lamp stays lit";
    EXPECT_EQ (strip.getMaxDb(), 0.0f);

    // After 5 s at 15 dB/s the bar is near -75 dB while the hold last stepped at about 4.5 s, so
    // the two differ and the click's effect on the hold can be seen.
    const auto levelNow = strip.getChannel (0).levelDb;
    int resets = 0;
    strip.onReset = [&] { ++resets; };
    strip.mouseDown (clickOn (strip));
    EXPECT_FALSE (strip.getChannel (0).clip);
    // -120 dB is the value that stands for no maximum yet; the next block sets it again.
    EXPECT_EQ (strip.getMaxDb(), -120.0f);
    EXPECT_EQ (strip.getChannel (0).holdDb, levelNow) << "holds go to the current level";
    EXPECT_EQ (strip.getChannel (0).levelDb, levelNow) << "levels are not reset";
    EXPECT_EQ (resets, 1);
}

TEST_F (OutputStripTest, APeakHoldsForOneAndAHalfSecondsWhileTheBarFallsFifteenDecibelsPerSecond)
{
    const auto minus6 = std::pow (10.0f, -6.0f / 20.0f);
    meter.push (block (2, minus6, minus6));
    refresh();
    const auto peakDb = strip.getChannel (0).levelDb;
    ASSERT_NEAR (peakDb, -6.0f, 1e-4f);

    double elapsed = 0.0;
    // Runs 89 steps, to 1.483 s. The small margin keeps rounding in the sum from letting in a 90th
    // step, which would reach 1.5 s and release the hold.
    while (elapsed + frame < 1.5 - 1e-9)
    {
        refresh();
        elapsed += frame;
        ASSERT_EQ (strip.getChannel (0).holdDb, peakDb) << elapsed;
    }
    // 15 dB/s for 1.483 s is a fall of 22.25 dB, from -6 to -28.25 dB.
    EXPECT_NEAR (strip.getChannel (0).levelDb, peakDb - 15.0 * elapsed, 1e-3);

    refresh(); // past 1.5 s: the hold drops to the level of the moment (about -28.5 dB)
    // A second step, so the result does not hang on whether rounding puts the 90th frame just
    // before or just after 1.5 s. The tolerance of 0.6 dB covers either frame, at 0.25 dB a frame.
    refresh();
    const auto steppedHold = strip.getChannel (0).holdDb;
    EXPECT_NEAR (steppedHold, -28.5f, 0.6f);
    EXPECT_EQ (steppedHold, strip.getChannel (1).holdDb);

    // 80 frames are 1.33 s, short of the next release; the 20 after them bring it to 1.67 s, past
    // it. The hold then drops by about 22.5 dB, well over the 15 asked for.
    for (int i = 0; i < 80; ++i)
        refresh();
    EXPECT_EQ (strip.getChannel (0).holdDb, steppedHold) << "and holds there for another 1.5 s";
    for (int i = 0; i < 20; ++i)
        refresh();
    EXPECT_LT (strip.getChannel (0).holdDb, steppedHold - 15.0f);
}

TEST_F (OutputStripTest, AMonoSourceDrivesBothColumns)
{
    // 0.5 is -6.02 dB. The second column has no channel of its own and must follow the first in
    // both level and hold.
    meter.push (block (1, 0.5f));
    refresh();
    EXPECT_NEAR (strip.getChannel (0).levelDb, -6.02f, 0.01f);
    EXPECT_EQ (strip.getChannel (1).levelDb, strip.getChannel (0).levelDb);
    EXPECT_EQ (strip.getChannel (1).holdDb, strip.getChannel (0).holdDb);
}

TEST_F (OutputStripTest, RepaintsOnlyWhileSomethingOnTheMeterChanges)
{
    meter.push (block (2, 0.5f, 0.5f));
    EXPECT_TRUE (strip.updateMeters (now += frame));

    // The bar falls 15 dB/s from -6 dB and leaves the drawn range (-60 dB) at 3.6 s; the hold
    // steps down every 1.5 s and its third step, at 4.5 s, takes it out of sight. What goes on
    // below, down to -120 dB at 9 s, is not drawn.
    double lastChange = 0.0;
    // 600 frames are 10 s, beyond the 9 s the level needs to reach -120 dB, so a late repaint
    // request would be caught.
    for (int i = 1; i <= 600; ++i)
        if (strip.updateMeters (now += frame))
            lastChange = i * frame;
    EXPECT_NEAR (lastChange, 4.5, 2.0 * frame);

    for (int i = 0; i < 120; ++i)
        EXPECT_FALSE (strip.updateMeters (now += frame)) << "silence asks for nothing";

    // Blocks of digital silence still arrive while the host plays: nothing to draw either.
    meter.push (block (2, 0.0f, 0.0f));
    EXPECT_FALSE (strip.updateMeters (now += frame));

    // A supplied maximum takes the place of the strip's own. Only a change of its value asks for a
    // repaint, so the second update with the same -3 is quiet.
    strip.maxFunction = [] { return -3.0f; };
    EXPECT_TRUE (strip.updateMeters (now += frame)) << "a supplied maximum that changed";
    EXPECT_FALSE (strip.updateMeters (now += frame));
}

TEST_F (OutputStripTest, MeterFramesRedrawTheBarsOverACopyOfThePanel)
{
    // The cache is shared between strips: a panel left by an earlier test could be found, and the
    // render count below would not start from this strip.
    plovis::SharedImageCache::getInstance()->clear();
    constexpr float scale = 1.5f;
    const auto bar = [&] (const juce::Image& image)
    {
        // The middle of the left column (30.4 + 14.4 / 2 = 37.6) at the height of -30 dB, in image
        // pixels. A bar at -6 dB covers this point and a silent one does not.
        return image.getPixelAt (juce::roundToInt (37.6f * scale),
                                 juce::roundToInt (strip.dbToY (-30.0f) * scale));
    };

    const auto silent = plovis::test::renderComponent ("strip-silent", strip, scale);
    meter.push (block (2, 0.5f, 0.5f));
    refresh();
    const auto playing = plovis::test::renderComponent ("strip-playing", strip, scale);
    EXPECT_NE (bar (playing), bar (silent)); // the bar rose over the column
    EXPECT_EQ (strip.getPanelRenders(), 1);

    strip.setSize (96, 500); // a new layout is a new panel
    plovis::test::renderComponent ("strip-taller", strip, scale);
    EXPECT_EQ (strip.getPanelRenders(), 2);
}

TEST_F (OutputStripTest, ThePanelIsDrawnInTheSkinInForce)
{
    // The title and the scale are set in the skin's faces: a panel copied under one skin must not
    // be found under another.
    plovis::SharedImageCache::getInstance()->clear();
    plovis::Accent accent;
    plovis::applySkin (plovis::Skin::studio, accent);
    const auto studio = plovis::test::renderComponent ("strip-studio", strip, 1.0f);
    plovis::applySkin (plovis::Skin::sarik, accent);
    const auto sarik = plovis::test::renderComponent ("strip-sarik", strip, 1.0f);

    // Emptied so that the fresh strip must draw its own panel in the current skin and can serve as
    // the expected picture.
    plovis::SharedImageCache::getInstance()->clear();
    OutputStrip fresh { meter, {}, "Peak" };
    fresh.setSize (strip.getWidth(), strip.getHeight());
    const auto expected = plovis::test::renderComponent ("strip-sarik-fresh", fresh, 1.0f);
    plovis::applySkin (plovis::Skin::studio, accent);

    const auto all = sarik.getBounds();
    EXPECT_GT (plovis::test::differingPixels (studio, all, sarik, {}, 3), 0);
    EXPECT_EQ (plovis::test::differingPixels (expected, all, sarik, {}, 0), 0);
}

TEST_F (OutputStripTest, APanelIsFoundOnlyByStripsWhosePlateHasItsScale)
{
    // A plate keeps its image through scale changes under 0.01: a panel painted over it must not be
    // taken by a strip whose own plate was rendered at the new scale.
    plovis::SharedImageCache::getInstance()->clear();
    const auto fresh = [&]
    {
        // Same source, title and size as the fixture's strip, so that it looks for the same panel
        // in the cache.
        auto other = std::make_unique<OutputStrip> (meter, std::vector<plovis::Knob*>(), "Peak");
        other->setSize (strip.getWidth(), strip.getHeight());
        return other;
    };
    plovis::test::renderComponent ("strip-2x", strip, 2.0f);
    // The order matters: the plate made at 2.0 is kept at 2.005, a change of 0.005, so this panel
    // lies over a plate of the old scale. The second strip has no plate yet and renders one at
    // 2.005.
    plovis::test::renderComponent ("strip-2x-nudged", strip, 2.005f);
    const auto second = plovis::test::renderComponent ("strip-second", *fresh(), 2.005f);

    plovis::SharedImageCache::getInstance()->clear();
    const auto alone = plovis::test::renderComponent ("strip-alone", *fresh(), 2.005f);
    EXPECT_EQ (plovis::test::differingPixels (alone, alone.getBounds(), second, {}, 0), 0);
}

TEST_F (OutputStripTest, ASteadyToneRepaintsNothingAndAFallingChannelOnlyItsColumn)
{
    // JUCE drops repaint requests of a component that is not visible, and the counter would then
    // see nothing.
    strip.setVisible (true);
    auto& repaints = plovis::test::PaintCounter::attach (strip);
    // The block peaks of a sampled sine differ by a hair, within one pixel row of the meter.
    const auto a = 0.5f, b = 0.4999f;
    ASSERT_EQ (juce::roundToInt (strip.dbToY (juce::Decibels::gainToDecibels (a))),
               juce::roundToInt (strip.dbToY (juce::Decibels::gainToDecibels (b))));
    // The left peak alternates between the given value and a hair less, while the right stays at
    // a. A left value of 0 stays 0 in both.
    const auto play = [&] (float left, int frames)
    {
        for (int i = 0; i < frames; ++i)
        {
            meter.push (block (2, i % 2 == 0 ? left : left * b / a, a));
            refresh();
        }
    };

    // Lets the bars rise and settle before the count starts. The 120 frames after it last 2 s,
    // longer than the 1.5 s hold, so a hold that runs out and is renewed is covered too.
    play (a, 30);
    repaints.reset();
    play (a, 120);
    EXPECT_TRUE (repaints.requested.isEmpty()) << repaints.requested.getBounds().toString();

    play (0.0f, 10); // the left channel stops: its bar falls 2.5 dB, its hold stays
    const auto asked = repaints.requested.getBounds();
    const auto column = strip.getMeterArea().withX (30.4f).withWidth (14.4f).expanded (4.0f, 0.0f);
    // The height is set to 1 so that this checks the horizontal extent, 26.4 to 48.8 rounded
    // outwards; the height has its own check below.
    EXPECT_TRUE (column.getSmallestIntegerContainer().contains (asked.withHeight (1))) << asked.toString();
    const auto crossed = strip.dbToY (strip.getChannel (0).levelDb) - strip.dbToY (-6.02f);
    // The bar's travel plus a 4 px margin above and below, and 2 px for rounding to whole pixels.
    EXPECT_LE (asked.getHeight(), crossed + 2.0f * 4.0f + 2.0f) << "only the rows the bar's top crossed";
}

TEST_F (OutputStripTest, ATimeStampGoingBackwardsIsAZeroStep)
{
    meter.push (block (2, 0.5f, 0.5f));
    refresh();
    const auto level = strip.getChannel (0).levelDb;
    // Passes a time without storing it, so the fixture's clock stays put. The next call is then
    // 101 s later, but the step is cut to 0.1 s, which is 1.5 dB.
    strip.updateMeters (now - 1.0);
    EXPECT_EQ (strip.getChannel (0).levelDb, level);
    strip.updateMeters (now + 100.0); // a long pause advances at most 0.1 s
    EXPECT_NEAR (strip.getChannel (0).levelDb, level - 1.5f, 1e-4f);
}
} // namespace

namespace
{
// A strip as a product builds it: knobs on real parameters stacked under the meter.
class OutputStripWithKnobsTest : public ::testing::Test
{
protected:
    // Start from an empty cache: what earlier tests drew under another skin must be drawn again.
    OutputStripWithKnobsTest() { plovis::SharedImageCache::getInstance()->clear(); }

    // The id must be one the test product declares: getParameter returns null for an unknown one.
    juce::RangedAudioParameter& parameter (const char* id) { return *product.apvts.getParameter (id); }

    // Outlives the knobs, which are locals of the tests and use its parameters and undo history.
    plovis::test::KnobTestProduct product;
    plovis::LevelMeterSource meter;
};

TEST_F (OutputStripWithKnobsTest, KnobsStackFromTheBottomWithRoomForAnExtraComponent)
{
    plovis::Knob gain (parameter ("gain"), &product.undoManager, "Gain", plovis::Knob::Style::bipolar);
    plovis::Knob amount (parameter ("amount"), &product.undoManager, "Amount", plovis::Knob::Style::unipolar);
    juce::Component extra;
    OutputStrip strip (meter, { &gain, &amount }, "Out");
    strip.addAndMakeVisible (extra);
    strip.extraComponent = &extra;
    // Index 0 puts the extra right above the bottom knob: from the bottom up come amount, extra
    // and gain. Set before setSize, which does the layout.
    strip.extraIndex = 0;
    strip.setSize (96, 560);

    EXPECT_EQ (gain.getParentComponent(), &strip);
    EXPECT_TRUE (gain.isVisible() && amount.isVisible());
    // Two knobs and the extra take (127 + 171 + 40) units, 0.8 px each.
    EXPECT_EQ (strip.getMeterArea(),
               juce::Rectangle<float> (25.6f, 83.2f, 44.0f, 560.0f - 83.2f - 0.8f * 338.0f));
    EXPECT_EQ (amount.getBounds(), juce::Rectangle<int> (18, 460, 60, 86));
    EXPECT_EQ (gain.getBounds(), juce::Rectangle<int> (18, 326, 60, 86));
    EXPECT_EQ (extra.getBounds(), juce::Rectangle<int> (22, 422, 51, 22));

    strip.extraComponent = nullptr;
    strip.setSize (76, 440);
    // Without the extra's 40 units the stack takes 298, or 238.4 px, and leaves the meter 118.4
    // px.
    EXPECT_EQ (strip.getMeterArea().getHeight(), 440.0f - 83.2f - 0.8f * 298.0f);
    EXPECT_EQ (strip.getMeterArea().getX(), 25.6f) << "the meter does not move with the width";
    // Knobs stay centred, (76 - 60) / 2 = 8, and gain sits 32 px nearer the bottom edge than
    // before, the room the extra had taken.
    EXPECT_EQ (gain.getBounds(), juce::Rectangle<int> (8, 238, 60, 86));
}

TEST_F (OutputStripWithKnobsTest, BothFinishesAsDrawn)
{
    // The product's strip in the glass skin: the Output knob under a meter labelled "Peak", 76 x 440.
    plovis::Accent accent;
    plovis::applySkin (plovis::Skin::sarik, accent);
    plovis::Knob output (parameter ("gain"), &product.undoManager, "Output", plovis::Knob::Style::bipolar);
    OutputStrip strip (meter, { &output }, "Peak");
    strip.setSize (76, 440);

    // Left: a burst at -3 dB, fallen for half a second since; right: a full-scale sample.
    meter.push (block (2, 0.708f, 1.0f));
    double now = 5.0;
    // The first update takes the peaks and the other 30 let them fall by 7.5 dB, to about -10.5 dB
    // on the left and -7.5 dB on the right, whose clip lamp stays lit.
    for (int i = 0; i < 31; ++i)
        strip.updateMeters (now += frame);

    for (const auto finish : { plovis::sarik::Finish::purple, plovis::sarik::Finish::black })
    {
        // Captured by value, so the function stays valid after this pass of the loop.
        strip.getFinish = [finish] { return finish; };
        const juce::String name = finish == plovis::sarik::Finish::purple ? "strip-purple" : "strip-black";
        for (const auto scale : { 1.0f, 2.0f })
            EXPECT_TRUE (plovis::test::matchesReference (name + (scale == 1.0f ? "-1x" : "-2x"),
                                                         plovis::test::renderComponent (name, strip, scale),
                                                         3,
                                                         8));
    }
    // Other tests expect the studio skin unless they set one themselves.
    plovis::applySkin (plovis::Skin::studio, accent);
}
} // namespace
