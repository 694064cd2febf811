#include "OstrelScreenFixture.h"

#include "ostrel/processor/ParamIDs.h"
#include "plovis/ui/Palette.h"
#include "plovis/ui/SharedImageCache.h"
#include "plovis/ui/SkinOverride.h"
#include "uisupport/UiTestSupport.h"
#include "widgets/PixelDifference.h"

namespace ostrel::test
{
namespace
{
struct DrawingFixture : ScreenFixture
{
    DrawingFixture()
    {
        // The product forces the Sarik skin: its palette and label faces are what the screen is drawn in.
        plovis::getSkinOverride() = { plovis::Skin::sarik, true };
        plovis::Accent accent;
        plovis::applySkin (plovis::Skin::sarik, accent);
        plovis::SpectrumAnalyzer::setRangeSetting (0.0f);
        // Layers rendered by earlier tests would otherwise be found instead of rendered.
        plovis::SharedImageCache::getInstance()->clear();
    }
    ~DrawingFixture() override { plovis::SpectrumAnalyzer::setRangeSetting (0.0f); }

    juce::Image draw (const juce::String& name, float scale = 1.0f)
    {
        return plovis::test::renderComponent (name, *screen, scale);
    }

    /** A curve with a few resonances turned down, settled. */
    void settleResonances()
    {
        setEngine (0.0f);
        const std::pair<int, float> peaks[] = { { 120, 3.5f }, { 121, 5.0f }, { 122, 3.0f },
                                                { 306, 9.0f }, { 307, 6.0f }, { 420, 2.0f } };
        for (const auto& [band, db] : peaks)
            processor.reducer.displayReductionDb[(size_t) band].store (db);
        refreshFor (1.0);
    }

    static int brightness (const juce::Image& image, int x, int y)
    {
        const auto c = image.getPixelAt (x, y);
        return c.getRed() + c.getGreen() + c.getBlue();
    }

    /** Pixels of a row that differ between two images. */
    static int rowDifference (const juce::Image& a, const juce::Image& b, int y, int x0, int x1)
    {
        int count = 0;
        for (int x = x0; x < x1; ++x)
            count += brightness (a, x, y) != brightness (b, x, y) ? 1 : 0;
        return count;
    }
};

TEST_F (DrawingFixture, ReferenceImages)
{
    set (ParamIDs::low, 120.0f);
    set (ParamIDs::high, 8000.0f);
    settleResonances();
    move ({ 183.0f, 200.0f }); // the hover readout over the first resonance

    for (const auto scale : { 1.0f, 2.0f })
    {
        const auto name = "screen-" + juce::String ((int) scale) + "x";
        EXPECT_TRUE (plovis::test::matchesReference (name, draw (name, scale), 3, 20));
    }
}

TEST_F (DrawingFixture, DbLinesFollowTheRangeSetting)
{
    const auto full = draw ("screen-range-default");
    plovis::SpectrumAnalyzer::setRangeSetting (60.0f);
    const auto ranged = draw ("screen-range-60");

    // The -60 dB line at y 261 is gone with a 60 dB range; the rows between lines stay the same.
    EXPECT_GT (rowDifference (full, ranged, 261, 80, 680), 50);
    EXPECT_EQ (rowDifference (full, ranged, 245, 80, 680), 0);
}

TEST_F (DrawingFixture, OuterBandsAreDimmedAboveTheFrequencyLabels)
{
    const auto open = draw ("screen-undimmed");
    set (ParamIDs::low, 500.0f);
    set (ParamIDs::high, 2000.0f);
    const auto band = draw ("screen-dimmed");

    for (const auto x : { 100, 600 })
    {
        EXPECT_NEAR (brightness (band, x, 200), brightness (open, x, 200) * 0.58f, 6.0f) << x;
        EXPECT_EQ (brightness (band, x, 285), brightness (open, x, 285)) << x; // the label strip
    }
    EXPECT_EQ (brightness (band, 400, 200), brightness (open, 400, 200));
}

TEST_F (DrawingFixture, KeyWarningShowsWhileTheKeyIsSilent)
{
    const auto quiet = draw ("screen-key-present");
    processor.keySilent = true;
    refreshFor (frame);
    const auto warned = draw ("screen-key-silent");
    processor.keySilent = false;

    EXPECT_GT (rowDifference (quiet, warned, 10 + 71, 300, 420), 10);
}

TEST_F (DrawingFixture, LayersRenderOnlyWhenWhatTheyShowChanges)
{
    settleResonances();
    draw ("cache-first");
    const auto first = screen->getLayerRenders();
    EXPECT_EQ (first.grid, 1);
    EXPECT_EQ (first.scales, 1);
    EXPECT_EQ (first.peak, 1);
    EXPECT_EQ (first.handles, 2);

    draw ("cache-second"); // identical: everything is blitted
    auto now = screen->getLayerRenders();
    EXPECT_EQ (now.grid, 1);
    EXPECT_EQ (now.scales, 1);
    EXPECT_EQ (now.peak, 1);
    EXPECT_EQ (now.handles, 2);

    move (bead (2)); // one handle lights up
    draw ("cache-hover");
    now = screen->getLayerRenders();
    EXPECT_EQ (now.handles, 3);
    EXPECT_EQ (now.grid, 1);

    plovis::SpectrumAnalyzer::setRangeSetting (90.0f);
    draw ("cache-range");
    now = screen->getLayerRenders();
    EXPECT_EQ (now.scales, 2);
    EXPECT_EQ (now.grid, 1);

    draw ("cache-3x", 3.0f); // another render scale (1x and 2x both render at 2) renders everything again
    now = screen->getLayerRenders();
    EXPECT_EQ (now.grid, 2);
    EXPECT_EQ (now.scales, 3);
    EXPECT_EQ (now.peak, 2);
}

TEST_F (DrawingFixture, LayersMadeForAnotherScaleOrSkinAreNeverDrawnInstead)
{
    // A scale a rounding away from the last, and another skin: each must look as it does drawn
    // by a screen that never saw the first.
    struct Case
    {
        const char* name;
        float firstScale, scale;
        plovis::Skin skin;
    };
    const Case cases[] = {
        { "2.004 after 2", 2.0f, 2.004f, plovis::Skin::sarik },
        { "1.996 after 2", 2.0f, 1.996f, plovis::Skin::sarik },
        { "the studio skin after Sarik", 1.0f, 1.0f, plovis::Skin::studio },
    };

    for (const auto& c : cases)
    {
        plovis::SharedImageCache::getInstance()->clear();
        plovis::Accent accent;
        plovis::applySkin (plovis::Skin::sarik, accent);
        settleResonances();
        draw ("layers-first", c.firstScale);

        plovis::applySkin (c.skin, accent);
        const auto drawn = draw (juce::String ("layers-then-") + c.name, c.scale);

        plovis::SharedImageCache::getInstance()->clear();
        OstrelScreen fresh (processor);
        fresh.setBounds (screen->getBounds());
        fresh.setGraphBounds (screen->getGraphBounds());
        for (double t = 0.0; t < 1.0; t += frame)
            fresh.updateCurve (clock += frame);
        const auto alone =
            plovis::test::renderComponent (juce::String ("layers-alone-") + c.name, fresh, c.scale);
        EXPECT_EQ (plovis::test::differingPixels (drawn, drawn.getBounds(), alone, {}, 2), 0) << c.name;
    }
}

TEST_F (DrawingFixture, LabelsAreMeasuredInTheSkinInForce)
{
    plovis::Accent accent;
    plovis::applySkin (plovis::Skin::studio, accent);
    const auto studio = screen->getLabelWidth ("SUPPRESSION");
    plovis::applySkin (plovis::Skin::sarik, accent);
    OstrelScreen fresh (processor);
    EXPECT_NE (studio, fresh.getLabelWidth ("SUPPRESSION"));
    EXPECT_EQ (screen->getLabelWidth ("SUPPRESSION"), fresh.getLabelWidth ("SUPPRESSION"));
}

TEST_F (DrawingFixture, DraggingReRendersAHandleOnlyWhenItsTextChanges)
{
    set (ParamIDs::low, 500.0f);
    move (bead (1));
    draw ("drag-start");
    const auto before = screen->getLayerRenders().handles;

    set (ParamIDs::low, 500.3f); // the rule moves by a fraction, "LOW 500 Hz" stays
    draw ("drag-same-text");
    EXPECT_EQ (screen->getLayerRenders().handles, before);

    set (ParamIDs::low, 640.0f);
    draw ("drag-new-text");
    EXPECT_EQ (screen->getLayerRenders().handles, before + 1);
}
} // namespace
} // namespace ostrel::test
