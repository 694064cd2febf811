/*
 * Drives the spectrum analyser frame by frame: audio blocks go into its FIFOs, a simulated clock
 * moves on, and update drains the FIFOs into the traces. Settings are static and shared by all
 * analysers, so a choice in one analyser's menu affects the others, and the fixture resets them
 * around each test. Menu tests read the popup's items and run their actions without opening it.
 * The rest checks when FIFOs are fed, which areas ask for a repaint, how levels and frequencies
 * map to pixels, and the drawing in three skins.
 */
#include "plovis/ui/widgets/SpectrumAnalyzer.h"
#include "plovis/ui/Palette.h"
#include "uisupport/PaintCounter.h"
#include "uisupport/UiTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
using plovis::SpectrumAnalyzer;

constexpr double frameSeconds = 1.0 / 60.0;
// One frame of audio at the fixture's rate: 48000 / 60 = 800, so signal and clock advance
// together.
constexpr int samplesPerFrame = 800;

// Owns the FIFOs, to which the analysers hold plain pointers. Analysers are locals of the test
// bodies and so are destroyed before the FIFOs.
class SpectrumAnalyzerTest : public ::testing::Test
{
protected:
    SpectrumAnalyzerTest()
    {
        // Settings outlive a single analyser, so a test must not start from what an earlier one
        // chose.
        SpectrumAnalyzer::resetSettings();
        for (auto* fifo : { pre.get(), post.get() })
            fifo->sampleRate = 48000.0;
    }

    ~SpectrumAnalyzerTest() override
    {
        SpectrumAnalyzer::resetSettings();
        plovis::Accent accent;
        // The skin is global as well, and the drawing test leaves the last one it applied; later
        // tests expect studio.
        plovis::applySkin (plovis::Skin::studio, accent);
    }

    // The processor's side: a block of a sine plus a little noise into each enabled FIFO.
    void pushFrame()
    {
        juce::AudioBuffer<float> input (1, samplesPerFrame), output (1, samplesPerFrame);
        // position runs on from frame to frame. Starting the sine at zero for each block would
        // break its phase and spread energy over the spectrum.
        for (int i = 0; i < samplesPerFrame; ++i, ++position)
        {
            const auto noise = 0.05f * (2.0f * random.nextFloat() - 1.0f);
            // 0.0654 radians per sample at 48 kHz is about 500 Hz (0.0654 * 48000 / 6.283).
            input.setSample (0, i, 0.5f * (float) std::sin (0.0654 * position) + noise);
            // Half the sine's amplitude, about 6 dB below the input, with a fifth of the same
            // noise, so the two traces can be told apart.
            output.setSample (0, i, 0.25f * (float) std::sin (0.0654 * position) + 0.2f * noise);
        }
        pre->push (input);
        post->push (output);
    }

    // Pushes before it updates, so each update finds 800 new samples and a clock that has moved by
    // the time they last.
    void runFrames (SpectrumAnalyzer& analyser, int frames)
    {
        for (int i = 0; i < frames; ++i)
        {
            pushFrame();
            now += frameSeconds;
            analyser.update (now);
        }
    }

    std::unique_ptr<plovis::AnalyzerFifo> pre = std::make_unique<plovis::AnalyzerFifo>();
    std::unique_ptr<plovis::AnalyzerFifo> post = std::make_unique<plovis::AnalyzerFifo>();
    // A fixed seed gives the same noise in each run, which the reference images need.
    juce::Random random { 5 };
    int position = 0;
    // Time in seconds handed to update. It is only ever moved forward.
    double now = 10.0;
};

struct MenuRow
{
    juce::String text; // empty for a separator
    bool ticked;
};

// Flattens a menu into rows for comparison. The iterator does not enter submenus, so this sees the
// top level, and each entry that is not a separator must be enabled.
std::vector<MenuRow> rowsOf (const juce::PopupMenu& menu)
{
    std::vector<MenuRow> rows;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        EXPECT_TRUE (item.isSeparator || item.isEnabled) << item.text;
        rows.push_back ({ item.isSeparator ? juce::String() : item.text, item.isTicked });
    }
    return rows;
}

// Runs the action of the first item whose text matches exactly, so "Speed: medium" without
// "(default)" would not be found. The action runs at once, and its effect can be checked on the
// next line.
void choose (const juce::PopupMenu& menu, const juce::String& text)
{
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().text == text)
        {
            it.getItem().action();
            return;
        }
    ADD_FAILURE() << "no item " << text;
}

void expectRows (const std::vector<MenuRow>& actual, const std::vector<MenuRow>& expected)
{
    // Stops this helper when the sizes differ, so the loop cannot read past the shorter list. The
    // calling test still goes on.
    ASSERT_EQ (actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
    {
        EXPECT_EQ (actual[i].text, expected[i].text) << "row " << i;
        EXPECT_EQ (actual[i].ticked, expected[i].ticked) << "row " << i << " " << expected[i].text;
    }
}

const std::vector<MenuRow> rangeSlopeAndReset { { "", false },
                                                { "Range: default", true },
                                                { "Range: 60 dB", false },
                                                { "Range: 90 dB", false },
                                                { "Range: 120 dB", false },
                                                { "", false },
                                                { "Slope: 0 dB/oct", false },
                                                { "Slope: 3 dB/oct", false },
                                                { "Slope: 4.5 dB/oct (default)", true },
                                                { "Slope: 6 dB/oct", false },
                                                { "", false },
                                                { "Reset analyzer", false } };

// Adds the twelve rows that are the same for one and two FIFOs, with default range and slope
// ticked; a test spells out only what comes before them.
std::vector<MenuRow> withTail (std::vector<MenuRow> head)
{
    head.insert (head.end(), rangeSlopeAndReset.begin(), rangeSlopeAndReset.end());
    return head;
}

TEST_F (SpectrumAnalyzerTest, TheSettingsMenuOffersEveryChoiceWithTheCurrentOnesTicked)
{
    SpectrumAnalyzer analyser (pre.get(), post.get());
    expectRows (rowsOf (analyser.createSettingsMenu()),
                withTail ({ { "Show pre + post", true },
                            { "Show post only", false },
                            { "Show pre only", false },
                            { "Off", false },
                            { "", false },
                            { "Freeze", false },
                            { "Speed: slow", false },
                            { "Speed: medium (default)", true },
                            { "Speed: fast", false } }));

    // A new menu is built for each choice, because the ticks of an existing one show the state
    // when it was created.
    for (const auto* text : { "Show pre only", "Freeze", "Speed: fast", "Range: 90 dB", "Slope: 6 dB/oct" })
        choose (analyser.createSettingsMenu(), text);

    const auto& settings = SpectrumAnalyzer::getSettings();
    EXPECT_EQ (settings.showMode.load(), SpectrumAnalyzer::preOnly);
    EXPECT_TRUE (settings.frozen.load());
    EXPECT_EQ (settings.speed.load(), 2);
    EXPECT_EQ (SpectrumAnalyzer::getRangeSetting(), 90.0f);
    EXPECT_EQ (settings.slopeDb.load(), 6.0f);

    const auto rows = rowsOf (analyser.createSettingsMenu());
    // The head has nine rows, so the tail starts at 9: row 12 is "Range: 90 dB" and row 18 is
    // "Slope: 6 dB/oct".
    EXPECT_TRUE (rows[2].ticked && rows[5].ticked && rows[8].ticked && rows[12].ticked && rows[18].ticked);
    // Exactly five ticks means that the earlier choices in each group have lost theirs.
    EXPECT_EQ (std::count_if (rows.begin(), rows.end(), [] (const MenuRow& r) { return r.ticked; }), 5);

    choose (analyser.createSettingsMenu(), "Freeze");
    EXPECT_FALSE (settings.frozen.load()) << "choosing it again resumes";

    choose (analyser.createSettingsMenu(), "Reset analyzer");
    EXPECT_EQ (settings.showMode.load(), SpectrumAnalyzer::preAndPost);
    EXPECT_EQ (settings.speed.load(), 1);
    // A range of 0 stands for the default, the analyser's own display range.
    EXPECT_EQ (SpectrumAnalyzer::getRangeSetting(), 0.0f);
    EXPECT_EQ (settings.slopeDb.load(), 4.5f);
}

TEST_F (SpectrumAnalyzerTest, WithOneFifoTheMenuOffersShowAndOff)
{
    SpectrumAnalyzer analyser (pre.get(), nullptr);
    // Set before the menu is built, so that "Off" carries the tick.
    SpectrumAnalyzer::getSettings().showMode = SpectrumAnalyzer::off;
    expectRows (rowsOf (analyser.createSettingsMenu()),
                withTail ({ { "Show", false },
                            { "Off", true },
                            { "", false },
                            { "Freeze", false },
                            { "Speed: slow", false },
                            { "Speed: medium (default)", true },
                            { "Speed: fast", false } }));

    choose (analyser.createSettingsMenu(), "Show");
    // "Show" stores the mode for both traces. As the setting is shared, an analyser with two FIFOs
    // then shows both.
    EXPECT_EQ (SpectrumAnalyzer::getSettings().showMode.load(), SpectrumAnalyzer::preAndPost);
}

TEST_F (SpectrumAnalyzerTest, RangeAndSlopeSettingsAreClamped)
{
    // Both limits lie beyond what the menu offers, 140 against 120 dB here and 9 against 6 dB/oct
    // for the slope. The lower end of the range is 0, so a negative value ends up as the default.
    SpectrumAnalyzer::setRangeSetting (500.0f);
    EXPECT_EQ (SpectrumAnalyzer::getRangeSetting(), 140.0f);
    SpectrumAnalyzer::setRangeSetting (-5.0f);
    EXPECT_EQ (SpectrumAnalyzer::getRangeSetting(), 0.0f);
    SpectrumAnalyzer::setSlopeSetting (12.0f);
    EXPECT_EQ (SpectrumAnalyzer::getSettings().slopeDb.load(), 9.0f);
}

TEST (SpectrumAnalyzerSpeeds, EachSpeedHasItsBallisticsAndAnOverrideReplacesTheSmoothing)
{
    struct Row
    {
        int speed;
        float averagingMs, riseMs, fallMs, smoothingOctaves;
    };
    for (const auto& row : { Row { 0, 110, 35, 650, 1.0f / 8 },
                             Row { 1, 50, 20, 300, 1.0f / 12 },
                             Row { 2, 20, 8, 130, 1.0f / 12 } })
    {
        // A negative last argument means no override, so the smoothing of the speed stays in
        // force. The slope is passed through unchanged.
        const auto b = SpectrumAnalyzer::ballisticsFor (row.speed, 3.0f, -1.0f);
        EXPECT_EQ (b.averagingMs, row.averagingMs);
        EXPECT_EQ (b.riseMs, row.riseMs);
        EXPECT_EQ (b.fallMs, row.fallMs);
        EXPECT_EQ (b.smoothingOctaves, row.smoothingOctaves);
        EXPECT_EQ (b.slopeDbPerOctave, 3.0f);
    }
    // Zero does count as an override and turns smoothing off, in place of the 1/12 octave of this
    // speed.
    EXPECT_EQ (SpectrumAnalyzer::ballisticsFor (1, 4.5f, 0.0f).smoothingOctaves, 0.0f);
}

TEST_F (SpectrumAnalyzerTest, FifosArePushedOnlyWhileTheirTraceIsShown)
{
    struct Case
    {
        int mode;
        bool preOn, postOn;
    };
    SpectrumAnalyzer both (pre.get(), post.get());
    both.setSize (200, 100);
    // Mode 0 comes last, so both FIFOs have to be switched on again after mode 3 turned them off.
    for (const auto& c : { Case { 1, false, true },
                           Case { 2, true, false },
                           Case { 3, false, false },
                           Case { 0, true, true } })
    {
        SpectrumAnalyzer::getSettings().showMode = c.mode;
        // Storing the mode notifies no analyser; the enabled flags follow at the next update.
        both.update (now += frameSeconds);
        EXPECT_EQ (pre->enabled.load(), c.preOn) << "mode " << c.mode;
        EXPECT_EQ (post->enabled.load(), c.postOn) << "mode " << c.mode;
        EXPECT_EQ (both.isPreShown(), c.preOn);
        EXPECT_EQ (both.isPostShown(), c.postOn);
    }
}

TEST_F (SpectrumAnalyzerTest, AnAnalyserWithOneFifoShowsItForAnyModeButOff)
{
    SpectrumAnalyzer preOnly (pre.get(), nullptr);
    preOnly.setSize (200, 100);
    // Includes mode 1, post only, in which an analyser with just a pre FIFO would otherwise stay
    // blank.
    for (int mode = 0; mode < 4; ++mode)
    {
        SpectrumAnalyzer::getSettings().showMode = mode;
        preOnly.update (now += frameSeconds);
        EXPECT_EQ (pre->enabled.load(), mode != SpectrumAnalyzer::off) << "mode " << mode;
    }
}

TEST_F (SpectrumAnalyzerTest, DestroyingTheAnalyserSwitchesItsFifosOff)
{
    {
        SpectrumAnalyzer analyser (pre.get(), post.get());
        // Checked before the first update: construction alone switches the FIFOs on.
        EXPECT_TRUE (pre->enabled.load() && post->enabled.load());
    }
    // Without an analyser nobody drains the FIFOs, so the audio side must stop filling them.
    EXPECT_FALSE (pre->enabled.load() || post->enabled.load());
}

TEST_F (SpectrumAnalyzerTest, FreezeStopsEveryAnalyserAndKeepsTheirFifosEmpty)
{
    auto otherPre = std::make_unique<plovis::AnalyzerFifo>();
    SpectrumAnalyzer first (pre.get(), post.get()), second (otherPre.get(), nullptr);
    for (auto* a : { &first, &second })
        a->setSize (300, 120);

    const auto step = [&]
    {
        pushFrame();
        juce::AudioBuffer<float> block (1, samplesPerFrame);
        block.clear();
        // A single impulse has energy at all frequencies, which gives the second analyser a
        // spectrum unlike that of the first.
        block.setSample (0, 0, 1.0f);
        otherPre->push (block);
        now += frameSeconds;
        first.update (now);
        second.update (now);
    };
    // Half a second of signal, 30 * 800 = 24000 samples, so there are levels to freeze.
    for (int i = 0; i < 30; ++i)
        step();

    // Chosen in the second analyser's menu, yet the first has to stop too.
    choose (second.createSettingsMenu(), "Freeze");
    // auto makes copies here. References would follow the live levels, and the comparisons below
    // would always hold.
    const auto firstLevels = first.getPostTrace().getEngine().levels;
    const auto secondLevels = second.getPreTrace().getEngine().levels;
    for (int i = 0; i < 10; ++i)
        step();

    EXPECT_EQ (first.getPostTrace().getEngine().levels, firstLevels);
    EXPECT_EQ (second.getPreTrace().getEngine().levels, secondLevels);
    EXPECT_EQ (post->fifo.getNumReady(), 0) << "a frozen trace keeps draining";
    EXPECT_EQ (otherPre->fifo.getNumReady(), 0);
    EXPECT_TRUE (post->enabled.load()) << "and its FIFO stays as it was";

    choose (first.createSettingsMenu(), "Freeze");
    step();
    // A single step after resuming must already move the levels.
    EXPECT_NE (first.getPostTrace().getEngine().levels, firstLevels);
}

TEST_F (SpectrumAnalyzerTest, SilenceRepaintsNothingAndAToneOnlyTheSpanWhereItsTraceMoves)
{
    // The product's screen: a -69.4 to +11.7 dB display, without a grid.
    SpectrumAnalyzer analyser (pre.get(), post.get());
    analyser.setBounds (0, 0, 400, 200);
    analyser.setDisplayRange (20.0f, 20000.0f, -69.4f, 11.7f);
    analyser.setGridVisible (false);
    analyser.setVisible (true);
    auto& repaints = plovis::test::PaintCounter::attach (analyser);

    // A sine on the centre of a bin near 1 kHz: its spectrum is the same at every transform.
    constexpr double hz = 85.0 * 48000.0 / 4096.0;
    // The amplitude glides from one value to another over the frames: an abrupt step would
    // spread over the whole spectrum.
    const auto play = [&] (float from, float to, int frames)
    {
        const auto samples = (double) frames * samplesPerFrame;
        // n counts within one call and drives the glide, while position carries the phase across
        // calls.
        for (int i = 0, n = 0; i < frames; ++i)
        {
            juce::AudioBuffer<float> block (1, samplesPerFrame);
            for (int j = 0; j < samplesPerFrame; ++j, ++n, ++position)
            {
                // From 0.5 to 0.25 over 30 frames, halfway at n = 12000 of 24000, this gives
                // 0.375.
                const auto amplitude = from + (to - from) * (float) (n / samples);
                block.setSample (
                    0,
                    j,
                    amplitude
                        * (float) std::sin (juce::MathConstants<double>::twoPi * hz * position / 48000.0));
            }
            pre->push (block);
            post->push (block);
            analyser.update (now += frameSeconds);
            repaints.paintAsked();
        }
    };

    // A warm-up of one second lets the first repaints pass before counting starts.
    play (0.0f, 0.0f, 60);
    repaints.reset();
    play (0.0f, 0.0f, 600);
    EXPECT_TRUE (repaints.requested.isEmpty()) << "10 s of digital silence, all below the display";

    // Two seconds of glide and two of holding let the trace settle, so the next 120 frames should
    // leave the picture unchanged.
    play (0.0f, 0.5f, 120);
    play (0.5f, 0.5f, 120);
    repaints.reset();
    play (0.5f, 0.5f, 120);
    EXPECT_TRUE (repaints.requested.isEmpty()) << "a steady tone, settled";

    // Halving the amplitude lowers the tone by about 6 dB, and a narrow part of the trace has to
    // move.
    play (0.5f, 0.25f, 30);
    const auto asked = repaints.requested.getBounds();
    // The requested area is in the component's own coordinates, so the tone's position is worked
    // out from its local bounds.
    const auto toneX =
        juce::roundToInt (analyser.frequencyToX ((float) hz, analyser.getLocalBounds().toFloat()));
    EXPECT_TRUE (asked.getHorizontalRange().contains (toneX)) << asked.toString();
    EXPECT_LT (asked.getWidth(), 100) << "the trace moved only around the tone";
    EXPECT_GT (asked.getY(), 0) << "between the tone's old and new level, not from the top";
}

TEST_F (SpectrumAnalyzerTest, OnePointPerTwoPixelsAndNoMeasuringWithoutWidth)
{
    SpectrumAnalyzer analyser (pre.get(), post.get());
    analyser.setSize (1, 50);
    EXPECT_EQ (analyser.getNumPoints(), 1);
    analyser.setSize (301, 50);
    // An odd width rounds up: (301 + 1) / 2 = 151, and likewise 1 px still gets one point.
    EXPECT_EQ (analyser.getNumPoints(), 151);

    analyser.setSize (0, 50);
    runFrames (analyser, 10);
    EXPECT_TRUE (analyser.getPreTrace().getEngine().levels.empty());
    // Nothing is measured at zero width, but the FIFO is still emptied, so it cannot fill up with
    // old audio.
    EXPECT_EQ (pre->fifo.getNumReady(), 0);
}

TEST_F (SpectrumAnalyzerTest, ADisplayRangeWithoutExtentIsRefused)
{
    SpectrumAnalyzer analyser (pre.get(), post.get());
    ASSERT_TRUE (analyser.setDisplayRange (20.0f, 20000.0f, -69.4f, 11.7f));

    // Equal or reversed limits leave no extent, and a lower limit of 0 Hz has no place on a
    // logarithmic axis. NaN compares false with everything, so a test such as bottom >= top would
    // let it through.
    for (const auto& r : std::vector<std::array<float, 4>> { { 20, 20, -60, 0 },
                                                             { 2000, 20, -60, 0 },
                                                             { 0, 20000, -60, 0 },
                                                             { 20, 20000, 0, 0 },
                                                             { 20, 20000, 6, -60 },
                                                             { 20, 20000, std::nanf (""), 0 } })
        EXPECT_FALSE (analyser.setDisplayRange (r[0], r[1], r[2], r[3]));

    // A refused call changes none of the four limits, including those that were valid in
    // themselves.
    EXPECT_EQ (analyser.getMinHz(), 20.0f);
    EXPECT_EQ (analyser.getMaxHz(), 20000.0f);
    EXPECT_EQ (analyser.getBottomDb(), -69.4f);
    EXPECT_EQ (analyser.getTopDb(), 11.7f);
}

// Rows of grid ink in a column clear of vertical lines and labels.
std::vector<int> inkedRows (const juce::Image& image, int x)
{
    std::vector<int> rows;
    // Counts any ink at all, which relies on the analyser leaving the background transparent.
    for (int y = 0; y < image.getHeight(); ++y)
        if (image.getPixelAt (x, y).getAlpha() > 0)
            rows.push_back (y);
    return rows;
}

TEST_F (SpectrumAnalyzerTest, GridRowsFollowTheRangeSetting)
{
    SpectrumAnalyzer analyser (pre.get(), post.get());
    analyser.setSize (400, 243);
    analyser.setDisplayRange (20.0f, 20000.0f, -69.4f, 11.7f);
    // With the traces off, the grid is the only thing that can put ink in the column.
    SpectrumAnalyzer::getSettings().showMode = SpectrumAnalyzer::off;

    // 150 Hz: between the 100 and 200 Hz lines, left of the level labels.
    const auto x = (int) analyser.frequencyToX (150.0f, { 0, 0, 400, 243 });
    // Level to pixel row, with 11.7 dB at the top. For the own range 0 dB gives 11.7 * 243 / 81.1
    // = 35.06, so row 35, and -60 dB gives row 215.
    const auto rowAt = [] (double db, double bottom)
    { return (int) std::lround ((11.7 - db) * 243.0 / (11.7 - bottom)); };

    auto image = plovis::test::renderComponent ("analyzer-grid-own-range", analyser, 1.0f);
    // Own range: -69.4 to 11.7 dB, lines every 12 dB from -60.

    std::vector<int> expected;
    for (auto db : { 0.0, -12.0, -24.0, -36.0, -48.0, -60.0 })
        expected.push_back (rowAt (db, -69.4));
    EXPECT_EQ (inkedRows (image, x), expected);

    // The top stays at 11.7 dB and the bottom moves to 11.7 - 60 = -48.3. The -48 dB line lands at
    // 59.7 * 243 / 60 = 241.8, so row 242, the last one; the -60 dB line drops out.
    SpectrumAnalyzer::setRangeSetting (60.0f);
    image = plovis::test::renderComponent ("analyzer-grid-60-db", analyser, 1.0f);
    expected.clear();
    for (auto db : { 0.0, -12.0, -24.0, -36.0, -48.0 })
        expected.push_back (rowAt (db, -48.3));
    EXPECT_EQ (inkedRows (image, x), expected) << "-48.3 to +11.7 dB";
}

TEST_F (SpectrumAnalyzerTest, FrequencyLabelsAtTheEdgesArePushedInside)
{
    SpectrumAnalyzer analyser (pre.get(), post.get());
    analyser.setSize (300, 160);
    // The limits are frequencies that carry a label themselves, so a label centred on its line
    // would be cut in half at each edge.
    analyser.setDisplayRange (50.0f, 10000.0f, -60.0f, 0.0f);
    analyser.setGridVisible (true);
    SpectrumAnalyzer::getSettings().showMode = SpectrumAnalyzer::off;
    const auto image = plovis::test::renderComponent ("analyzer-edge-labels", analyser, 1.0f);

    // "50" sits on the left edge and "10k" on the right one; the grid lines there are 1 px wide.
    const auto labelRows = juce::Rectangle<int> (0, 160 - 24, 300, 21);
    // Starting values outside the image make the checks fail if no label is drawn: 300 is above
    // the limit for left and -1 below the one for right.
    int left = 300, right = -1;
    for (int y = labelRows.getY(); y < labelRows.getBottom(); ++y)
        for (int x = 1; x < 299; ++x)
            if (image.getPixelAt (x, y).getAlpha() > 40)
            {
                left = std::min (left, x);
                right = std::max (right, x);
            }
    // Ink may start at 3 to 6 and end at 292 to 297, so the labels are inside but still close to
    // their lines.
    EXPECT_GE (left, 3);
    EXPECT_LE (left, 6);
    EXPECT_LE (right, 300 - 3);
    EXPECT_GE (right, 300 - 8);
}
} // namespace

namespace
{
TEST_F (SpectrumAnalyzerTest, TracesGridAndPeakLineAsDrawnInEachSkin)
{
    for (const auto skin : { plovis::Skin::studio, plovis::Skin::sarik, plovis::Skin::instrument })
    {
        plovis::Accent accent { juce::Colour (0xffff9a3c), juce::Colour (0xffff3d6e), {}, {} };
        // Applied before the analyser is built, so both its construction and its painting see this
        // skin.
        plovis::applySkin (skin, accent);

        SpectrumAnalyzer analyser (pre.get(), post.get());
        analyser.setSize (360, 180);
        analyser.setDisplayRange (20.0f, 20000.0f, -69.4f, 11.7f);
        analyser.setHover (120.0f);
        // The analyser is new for each skin, but position, noise and clock run on. Changing the
        // order of the skins would therefore change the signal that the later ones draw.
        runFrames (analyser, 40);

        const auto name = juce::String ("analyzer-")
                          + (skin == plovis::Skin::studio  ? "studio"
                             : skin == plovis::Skin::sarik ? "sarik"
                                                           : "instrument");
        // There is no update between the scales, so both images show the same trace.
        for (const auto scale : { 1.0f, 2.0f })
        {
            const auto image = plovis::test::render (name,
                                                     360,
                                                     180,
                                                     scale,
                                                     [&] (juce::Graphics& g)
                                                     {
                                                         // The analyser leaves its background transparent, so
                                                         // the screen colour has to be laid down first.
                                                         g.fillAll (plovis::getScreenPalette().base);
                                                         analyser.paintEntireComponent (g, true);
                                                     });
            EXPECT_TRUE (
                plovis::test::matchesReference (name + (scale == 1.0f ? "-1x" : "-2x"), image, 3, 8));
        }
    }
}
} // namespace
