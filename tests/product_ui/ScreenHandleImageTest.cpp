#include "OstrelScreenFixture.h"

#include "ostrel/processor/ParamIDs.h"
#include "plovis/ui/Palette.h"
#include "plovis/ui/SkinOverride.h"
#include "uisupport/UiTestSupport.h"
#include "widgets/PixelDifference.h"

#include <functional>

// The band edges under the pointer: the Low bead hovered, and the High edge held in a drag, over
// a curve with a few resonances turned down.
namespace ostrel::test
{
namespace
{
constexpr int referenceTolerance = 3;

struct HandleImages : ScreenFixture
{
    HandleImages()
        : savedSkin (plovis::getSkinOverride())
    {
        // The product forces the Sarik skin: the screen is drawn in its palette and label faces.
        plovis::getSkinOverride() = { plovis::Skin::sarik, true };
        plovis::Accent accent;
        plovis::applySkin (plovis::Skin::sarik, accent);
        plovis::SpectrumAnalyzer::setRangeSetting (0.0f);

        set (ParamIDs::low, 150.0f);
        set (ParamIDs::high, 6000.0f);
        setEngine (0.0f);
        for (const auto band : { 200, 201, 202 })
            processor.reducer.displayReductionDb[(size_t) band].store (6.0f);
        refreshFor (1.0);
    }

    ~HandleImages() override
    {
        plovis::getSkinOverride() = savedSkin;
        plovis::SpectrumAnalyzer::setRangeSetting (0.0f);
    }

    const plovis::SkinOverride savedSkin;
};

TEST_F (HandleImages, HoveredAndDraggedEdgesMatchTheirReferences)
{
    struct Case
    {
        const char* name;
        std::function<void (HandleImages&)> act;
        int hovered, dragged;
    };
    const Case cases[] = {
        { "screen-hover-low", [] (HandleImages& f) { f.move (f.bead (1)); }, 1, 0 },
        { "screen-drag-high",
          [] (HandleImages& f)
          {
              const auto at = f.bead (2);
              f.move (at);
              f.press (at);
              f.drag (at - juce::Point<float> (80.0f, 0.0f));
          },
          2,
          2 },
    };

    const auto rest = plovis::test::renderComponent ("screen-handles-rest", *screen, 1.0f);
    for (const auto& c : cases)
    {
        c.act (*this);
        ASSERT_EQ (screen->getHoverHandle(), c.hovered) << c.name;
        ASSERT_EQ (screen->getDragHandle(), c.dragged) << c.name;

        for (const auto scale : { 1.0f, 2.0f })
        {
            const auto name = juce::String (c.name) + "-" + juce::String ((int) scale) + "x";
            const auto image = plovis::test::renderComponent (name, *screen, scale);
            if (scale == 1.0f) // the lit handle shows beyond the tolerance, so the reference pins it
            {
                EXPECT_GT (plovis::test::differingPixels (
                               rest, screen->getGeometry().getHandleArea(), image, {}, referenceTolerance),
                           30)
                    << name;
            }
            EXPECT_TRUE (plovis::test::matchesReference (name, image, referenceTolerance, 20));
        }
        release ({});
        move ({ 400.0f, 400.0f }); // off the graph: no hover, no readout
    }
}
} // namespace
} // namespace ostrel::test
