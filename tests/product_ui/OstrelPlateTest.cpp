/*
 * Checks the plate's layout, mouse hit area, help texts and drawing by building it on a live
 * processor and reading back bounds, strings and rendered pixels. The fixture prepares the
 * processor, applies a skin and places the panel, and the coordinates in the tests follow from
 * those numbers. Parameter changes go in through the processor and are read back through the
 * plate's controls. Skin and image cache are shared beyond one test, so the fixture resets both
 * before anything is drawn. The divider is a free function and is tested on a bare canvas without
 * the fixture.
 */
#include "ostrel/ui/OstrelPlate.h"
#include "ostrel/processor/OstrelProcessor.h"
#include "ostrel/processor/ParamIDs.h"
#include "plovis/ui/Palette.h"
#include "plovis/ui/SharedImageCache.h"
#include "plovis/ui/SkinOverride.h"
#include "plovis/ui/widgets/HelpText.h"
#include "uisupport/UiTestSupport.h"
#include "widgets/PixelDifference.h"

#include <gtest/gtest.h>

namespace ostrel
{
namespace
{
struct PlateFixture : testing::Test
{
    // The members are already constructed when this body runs, so the plate exists before the skin
    // is applied and gets its size and panel only here.
    PlateFixture()
    {
        // Start from an empty cache: what earlier tests drew under another skin must be drawn again.
        plovis::SharedImageCache::getInstance()->clear();
        plovis::getSkinOverride() = { plovis::Skin::sarik, true };
        plovis::Accent accent;
        plovis::applySkin (plovis::Skin::sarik, accent);
        // In JUCE prepareToPlay() does not itself store the rate and block size that
        // getSampleRate() and getBlockSize() report, so they are set first.
        processor.setRateAndBufferSizeDetails (48000.0, 512);
        processor.prepareToPlay (48000.0, 512);
        plate.setBounds (0, 0, 820, 476);
        // JUCE components start invisible, and getComponentAt() finds nothing in an invisible one.
        plate.setVisible (true);
        // In plate coordinates: x runs from 22 to 701 and y from 308 to 457. The expected
        // positions in the tests derive from this rectangle.
        plate.setPanelBounds ({ 22, 308, 680, 150 });
    }

    // Declared before the plate, which is constructed from it; members are destroyed in reverse
    // order, so the plate goes first.
    OstrelProcessor processor;
    OstrelPlate plate { processor };
};

TEST_F (PlateFixture, ControlsSitInTheirColumns)
{
    EXPECT_EQ (plate.getModeDropdown().getBounds(), juce::Rectangle<int> (34, 346, 100, 30));
    EXPECT_EQ (plate.getExternalScSwitch().getBounds(), juce::Rectangle<int> (57, 414, 54, 28));

    // Seven columns share 550 of the panel's 680 px: 550 / 7 = 78.571.
    const auto c = OstrelPlate::columnWidth (680);
    EXPECT_NEAR (c, 78.571f, 0.001f);
    EXPECT_EQ (juce::roundToInt (OstrelPlate::knobWidth (680)), 75);

    // Both arrays run parallel to getKnobs() and the loop takes its length from there, so a knob
    // added or moved needs the same change in each.
    const char* labels[] = { "Depth", "Select", "Sharp", "Attack", "Release", "Link", "Mix" };
    const char* ids[] = { "depth", "selectivity", "sharpness", "attack", "release", "link", "mix" };
    const auto knobs = plate.getKnobs();
    for (size_t i = 0; i < knobs.size(); ++i)
    {
        const auto b = knobs[i]->getBounds();
        EXPECT_EQ (b.getY(), 326);
        EXPECT_EQ (b.getWidth(), 75);
        EXPECT_EQ (b.getHeight(), 118);
        // Columns start 126 px into the panel. The first centre is 22 + 126 + 39.29 = 187.29 and
        // the last 658.71. The 1 px tolerance covers rounding to integer bounds and getCentreX()
        // halving 75 to 37.
        EXPECT_NEAR (b.getCentreX(), 22.0f + 126.0f + ((float) i + 0.5f) * c, 1.0f) << labels[i];
        EXPECT_EQ (knobs[i]->getLabel(), labels[i]);
        EXPECT_EQ (knobs[i]->getParameter().getParameterID(), ids[i]);
        EXPECT_EQ (knobs[i]->getStyle(), plovis::Knob::Style::unipolar);
        EXPECT_TRUE (knobs[i]->isVisible());
    }
}

TEST_F (PlateFixture, OnlyThePanelTakesTheMouse)
{
    EXPECT_FALSE (plate.hitTest (300, 100)); // over the graph: the screen below gets it
    EXPECT_TRUE (plate.hitTest (22, 308));
    // The last pixel inside: right is 22 + 680 = 702 and bottom 308 + 150 = 458, both exclusive,
    // which the next two checks confirm.
    EXPECT_TRUE (plate.hitTest (701, 457));
    EXPECT_FALSE (plate.hitTest (702, 400));
    EXPECT_FALSE (plate.hitTest (300, 458));
    // JUCE asks a component's own hitTest() before looking at its children, so a refusal there
    // hides the whole plate from the mouse at that point.
    EXPECT_EQ (plate.getComponentAt (300, 100), nullptr);
    EXPECT_EQ (plate.getComponentAt (28, 320), &plate); // between controls: taken, goes nowhere
}

TEST_F (PlateFixture, EmptyPanelIsNeitherLaidOutNorPainted)
{
    OstrelPlate empty (processor);
    empty.setBounds (0, 0, 820, 476);
    // Called directly so that the layout code surely runs without a panel; the dropdown must still
    // keep its empty bounds.
    empty.resized();
    EXPECT_TRUE (empty.getModeDropdown().getBounds().isEmpty());
    const auto image = plovis::test::renderComponent ("plate-empty", empty, 1.0f);
    EXPECT_TRUE (plovis::test::inkBounds (image).isEmpty());
}

TEST_F (PlateFixture, HelpTexts)
{
    EXPECT_EQ (plovis::getHelp (plate.getExternalScSwitch()),
               "Ext SC: find the resonances in the external sidechain (send a track to inputs 3/4)");
    // Indices follow the column order: 0 is Depth, 6 is Mix.
    const auto knobs = plate.getKnobs();
    EXPECT_TRUE (plovis::getHelp (*knobs[0]).startsWith ("Depth: how much and how small"));
    EXPECT_EQ (plovis::getHelp (*knobs[1]), "Selectivity: low = broad humps count, high = only narrow peaks");
    EXPECT_EQ (plovis::getHelp (*knobs[2]), "Sharpness: low = wide, soft dips, high = narrow notches");
    EXPECT_TRUE (plovis::getHelp (*knobs[3]).endsWith ("so settings under ~10 ms act the same"));
    EXPECT_TRUE (plovis::getHelp (*knobs[4]).startsWith ("Release: how fast the reduction recovers."));
    EXPECT_EQ (plovis::getHelp (*knobs[5]),
               "Link: 100% = both channels get the same reduction, 0% = independent");
    EXPECT_EQ (plovis::getHelp (*knobs[6]),
               "Mix: blend of the processed and the original signal (latency aligned)");

    // The dropdown's help is the current mode's.
    EXPECT_TRUE (plovis::getHelp (plate.getModeDropdown()).startsWith ("Mode Stereo:"));
    auto* mode = processor.apvts.getParameter (ParamIDs::mode);
    // The value is normalised, so 1.0 selects the last mode. The help is asked for again
    // afterwards because it must follow the parameter, not the mode at construction.
    mode->setValueNotifyingHost (1.0f);
    EXPECT_TRUE (plovis::getHelp (plate.getModeDropdown()).startsWith ("Mode Mid / Side:"));
}

TEST_F (PlateFixture, ReleaseAtItsMinimumReadsAuto)
{
    auto* release = processor.apvts.getParameter (ParamIDs::release);
    // Normalised as well: 0.0 is the bottom of the range whatever its unit. The text is read
    // straight after the change, with no message loop run in between.
    release->setValueNotifyingHost (0.0f);
    EXPECT_EQ (plate.getKnobs()[4]->getDisplayText(), "Auto");

    release->setValueNotifyingHost (0.5f);
    EXPECT_NE (plate.getKnobs()[4]->getDisplayText(), "Auto");
}

TEST_F (PlateFixture, EmptyFinishProviderMeansPurple)
{
    // Rendered before any provider is assigned, so this image shows the fallback finish.
    const auto purple = plovis::test::renderComponent ("plate-default-finish", plate, 1.0f);
    plate.getFinish = [] { return plovis::sarik::Finish::purple; };
    plate.repaint();
    const auto explicitPurple = plovis::test::renderComponent ("plate-purple", plate, 1.0f);
    plate.getFinish = [] { return plovis::sarik::Finish::black; };
    const auto black = plovis::test::renderComponent ("plate-black", plate, 1.0f);

    // The sample point lies inside the panel. Tolerance 0 asks for the identical colour, while the
    // black finish has to differ by more than 2.
    EXPECT_TRUE (plovis::test::near (purple.getPixelAt (400, 330), explicitPurple.getPixelAt (400, 330), 0));
    EXPECT_FALSE (plovis::test::near (purple.getPixelAt (400, 330), black.getPixelAt (400, 330), 2));
}

TEST_F (PlateFixture, ThePanelIsDrawnInTheSkinInForce)
{
    // "Mode" and "Ext SC" are set in the skin's faces: a panel copied under one skin must not be
    // found under another.
    plovis::Accent accent;
    plovis::applySkin (plovis::Skin::studio, accent);
    // The studio image comes first so that its panel could be in the cache when the same plate is
    // drawn at the same size and scale under the other skin. Clearing the cache between the two
    // would make the test pointless.
    const auto studio = plovis::test::renderComponent ("plate-studio", plate, 1.0f);
    plovis::applySkin (plovis::Skin::sarik, accent);
    const auto sarik = plovis::test::renderComponent ("plate-sarik", plate, 1.0f);

    // Emptied so that the fresh plate has to draw its panel itself and cannot pick up the copy
    // being checked.
    plovis::SharedImageCache::getInstance()->clear();
    OstrelPlate fresh { processor };
    // Same bounds and panel as the fixture's plate, as the two images are compared pixel by pixel
    // with no tolerance.
    fresh.setBounds (plate.getBounds());
    fresh.setPanelBounds (plate.getPanelBounds());
    const auto expected = plovis::test::renderComponent ("plate-sarik-fresh", fresh, 1.0f);
    // The skins set the texts apart, so a copy found under the wrong one would show.
    EXPECT_GT (plovis::test::differingPixels (studio, studio.getBounds(), sarik, {}, 3), 0);
    EXPECT_EQ (plovis::test::differingPixels (expected, expected.getBounds(), sarik, {}, 0), 0);
}

TEST (OstrelPlateDivider, DarkGrooveWithALightEdge)
{
    const auto image = plovis::test::render ("plate-divider",
                                             40,
                                             160,
                                             1.0f,
                                             [] (juce::Graphics& g)
                                             {
                                                 // A mid grey background leaves room for both a
                                                 // darker and a lighter pixel to show.
                                                 g.fillAll (juce::Colours::grey);
                                                 drawPlateDivider (g, { 10, 10, 20, 150 }, 9.6f);
                                             });
    const auto grey = juce::Colours::grey;
    // The groove runs down the middle of the area, x = 10 + 20 / 2 = 20, with the light edge one
    // pixel to its right.
    EXPECT_LT (image.getPixelAt (20, 60).getBrightness(), grey.getBrightness());
    EXPECT_GT (image.getPixelAt (21, 60).getBrightness(), grey.getBrightness());
    EXPECT_TRUE (plovis::test::near (image.getPixelAt (20, 31), grey, 0)); // starts 22 px down
    EXPECT_FALSE (plovis::test::near (image.getPixelAt (20, 32), grey, 0));
    // The area's top is 10, so the groove covers y 32 to 137: 10 + 22 = 32, and 32 + 106 = 138 is
    // the first untouched row.
    EXPECT_TRUE (plovis::test::near (image.getPixelAt (20, 138), grey, 0)); // 106 px long
}
} // namespace
} // namespace ostrel
