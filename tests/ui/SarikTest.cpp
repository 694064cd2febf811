/*
 * Covers the sarik skin's two finishes, from stored state to colours and menu, and the painters
 * that draw with cached shadows. The finish lives as a property in a ValueTree: getFinish reads
 * it, the menu ticks it, and a menu action writes it and then notifies. Shadows are kept in a
 * singleton that outlives a single test, so tests that count entries or need a newly rendered
 * shadow empty it first. Rendering fills the cache as a side effect, which the counts make
 * visible.
 */
#include "plovis/core/StateKeys.h"
#include "plovis/ui/Palette.h"
#include "plovis/ui/sarik/Finish.h"
#include "plovis/ui/sarik/SarikPainters.h"
#include "plovis/ui/sarik/ShadowCache.h"
#include "uisupport/UiTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using plovis::sarik::Finish;

// The expected tables in the colour test follow this order, so both must change together.
std::array<juce::uint32, 14> argbOf (const plovis::sarik::FinishColours& c)
{
    const std::array<juce::Colour, 14> all { c.textureA,     c.textureB,   c.textureC, c.highlight,
                                             c.highlightAlt, c.faceLight,  c.faceMid,  c.faceDark,
                                             c.faceDeep,     c.screwLight, c.screwMid, c.screwDark,
                                             c.wellTop,      c.wellBottom };
    std::array<juce::uint32, 14> argb {};
    for (size_t i = 0; i < all.size(); ++i)
        argb[i] = all[i].getARGB();
    return argb;
}

// The finish submenu's items, found as a user would: by name under "Colour".
struct FinishMenu
{
    // Owns the items that purple and black point into. The pointers are valid as long as this menu
    // lives unchanged, and a copy of the struct would still point into the original.
    juce::PopupMenu menu;
    // Stays null if no item carries the name, so tests assert on it before the first use.
    const juce::PopupMenu::Item* purple = nullptr;
    const juce::PopupMenu::Item* black = nullptr;

    // A ValueTree is a handle to shared data. Capturing it by value still lets the menu's actions
    // change the tree that the test inspects.
    FinishMenu (juce::ValueTree state, std::function<void()> onChange)
    {
        plovis::sarik::addFinishMenu (
            menu, [state] { return state; }, std::move (onChange));
        // The flag true makes the iterator enter submenus, where the finish items are. The search
        // runs after the menu is complete, as adding items later could move them.
        for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        {
            const auto& item = it.getItem();
            if (item.text == "Purple")
                purple = &item;
            if (item.text == "Black")
                black = &item;
        }
    }
};

juce::Path squarePath (juce::Rectangle<float> r)
{
    juce::Path path;
    path.addRectangle (r);
    return path;
}

// After deletion, the next getInstance creates an empty cache, so counts start from zero whatever
// ran before.
void resetShadowCache() { plovis::sarik::ShadowCache::deleteInstance(); }

int cachedShadows() { return plovis::sarik::ShadowCache::getInstance()->size(); }

// Canvas size and scale are fixed, so the well's rectangle is the one thing that varies between
// calls.
void drawWellAt (juce::Rectangle<float> r)
{
    plovis::test::render ("well",
                          80,
                          40,
                          1.0f,
                          [&] (juce::Graphics& g) { plovis::sarik::drawGlassWell (g, r, Finish::purple); });
}
} // namespace

TEST (SarikFinish, ColoursOfBothFinishes)
{
    const std::array<juce::uint32, 14> black { 0xff18181b, 0xff0a0a0c, 0xff111114, 0xffe8eaf0, 0xffd6d8de,
                                               0xffcbcbd0, 0xff4d4d52, 0xff1b1b1e, 0xff070709, 0xff8c8c92,
                                               0xff36363c, 0xff0c0c0e, 0xff070709, 0xff141416 };
    const std::array<juce::uint32, 14> purple { 0xff201940, 0xff120e26, 0xff191334, 0xffded2ff, 0xffaac3ff,
                                                0xffc4b8f2, 0xff4b3f86, 0xff1a1533, 0xff07060d, 0xff8d84b3,
                                                0xff3a3360, 0xff0d0b18, 0xff07060f, 0xff141127 };
    EXPECT_EQ (argbOf (plovis::sarik::getFinishColours (Finish::black)), black);
    EXPECT_EQ (argbOf (plovis::sarik::getFinishColours (Finish::purple)), purple);
    // A finish outside the enum takes the purple colours.
    EXPECT_EQ (argbOf (plovis::sarik::getFinishColours (static_cast<Finish> (5))), purple);
}

TEST (SarikFinish, ReadFromTheStateWithPurpleAsDefault)
{
    juce::ValueTree state ("PARAMETERS");
    EXPECT_EQ (plovis::sarik::getFinish (state), Finish::purple);
    // With no property set the finish is purple, but a stored number other than 1 reads as black:
    // 5 does not fall back to the default. The text "1" is converted and counts as 1.
    const std::array<std::pair<juce::var, Finish>, 4> cases {
        { { 1, Finish::purple }, { 0, Finish::black }, { 5, Finish::black }, { "1", Finish::purple } }
    };
    for (const auto& [value, expected] : cases)
    {
        state.setProperty (plovis::keys::sarikFinish, value, nullptr);
        EXPECT_EQ (plovis::sarik::getFinish (state), expected) << value.toString();
    }
}

TEST (SarikFinish, MenuTicksTheStoredFinishAndWritesTheChoice)
{
    juce::ValueTree state ("PARAMETERS");
    int changes = 0;
    {
        // Nothing is stored yet, so the tick must come from the default. No action is called in
        // this block, which leaves changes at zero for the steps below.
        const FinishMenu fresh (state, [&] { ++changes; });
        ASSERT_NE (fresh.purple, nullptr);
        ASSERT_NE (fresh.black, nullptr);
        EXPECT_TRUE (fresh.purple->isTicked);
        EXPECT_FALSE (fresh.black->isTicked);
    }

    const FinishMenu menu (state, [&] { ++changes; });
    menu.black->action();
    EXPECT_EQ (static_cast<int> (state[plovis::keys::sarikFinish]), 0);
    EXPECT_EQ (changes, 1);
    // Choosing the finish that is already stored still notifies, so a callback cannot assume that
    // the value differs from before.
    menu.black->action();
    EXPECT_EQ (static_cast<int> (state[plovis::keys::sarikFinish]), 0);
    EXPECT_EQ (changes, 2);

    // Ticks are set when the menu is built, so the new choice is checked on a fresh menu. Its
    // callback is an empty std::function, which would throw if it were called without a test.
    const FinishMenu reopened (state, {});
    EXPECT_TRUE (reopened.black->isTicked);
    EXPECT_FALSE (reopened.purple->isTicked);
    reopened.purple->action();
    EXPECT_EQ (static_cast<int> (state[plovis::keys::sarikFinish]), 1) << "an empty callback is fine";
}

TEST (ShadowCache, AShadowIsRenderedOnceAndSharedAtWholePixelMoves)
{
    resetShadowCache();
    drawWellAt ({ 10, 10, 40, 16 });
    EXPECT_EQ (cachedShadows(), 1);
    // Moved by (1, 2), the shape sits at the same place within a pixel and can reuse the rendered
    // shadow.
    drawWellAt ({ 11, 12, 40, 16 });
    EXPECT_EQ (cachedShadows(), 1);
    // A quarter-pixel shift changes how the edges cover pixels, so this position needs an entry of
    // its own.
    drawWellAt ({ 10.25f, 10, 40, 16 });
    EXPECT_EQ (cachedShadows(), 2);
}

TEST (ShadowCache, StartsAgainFromEmptyWhenFull)
{
    resetShadowCache();
    const auto image = plovis::test::render (
        "shadows",
        40,
        40,
        1.0f,
        [] (juce::Graphics& g)
        {
            // The shape and shadow are identical each time; the differing last argument is what
            // makes 257 separate entries.
            for (int i = 0; i < 257; ++i)
                plovis::sarik::drawCachedShadow (
                    g, squarePath ({ 10, 10, 10, 10 }), juce::Colours::black, 4, { 0, 2 }, juce::String (i));
            EXPECT_EQ (cachedShadows(), 257);
            // The limit is checked before an entry is added. The 257th shadow still fits, while
            // the next new one finds the cache full, clears it and is stored alone, hence a size
            // of 1.
            plovis::sarik::drawCachedShadow (
                g, squarePath ({ 10, 10, 10, 10 }), juce::Colours::black, 4, { 0, 2 }, "258th");
            EXPECT_EQ (cachedShadows(), 1);
        });
    // The square ends at y 20 and the painter draws its shadow without the shape, so ink at y 22
    // can come from the shadow alone.
    EXPECT_GT (image.getPixelAt (15, 22).getAlpha(), 0) << "the shadow falls below the shape";
}

TEST (SarikPainters, CachedShadowMatchesAFreshlyRenderedOne)
{
    resetShadowCache();
    juce::Path shape;
    // The fractional x and y make this a real test of placement, since whole-pixel positions could
    // match without any subpixel handling.
    shape.addRoundedRectangle (12.25f, 9.5f, 20.0f, 12.0f, 3.0f);
    const juce::DropShadow shadow (juce::Colours::black.withAlpha (0.8f), 5, { 1, 2 });
    const auto cached = plovis::test::render (
        "shadow-cached",
        50,
        40,
        1.0f,
        [&] (juce::Graphics& g) {
            plovis::sarik::drawCachedShadow (g, shape, shadow.colour, shadow.radius, shadow.offset, "probe");
        });
    const auto direct = plovis::test::render (
        "shadow-direct", 50, 40, 1.0f, [&] (juce::Graphics& g) { shadow.drawForPath (g, shape); });
    // Keeps the largest alpha difference over all pixels, so a single misplaced edge cannot be
    // averaged away.
    int worst = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 50; ++x)
            worst = std::max (worst,
                              std::abs (int (cached.getPixelAt (x, y).getAlpha())
                                        - int (direct.getPixelAt (x, y).getAlpha())));
    EXPECT_LE (worst, 24) << "the cached copy sits within a quarter pixel of the exact position";
    // Two blank images would also match; ink taller than the shape's 12 px shows that a blurred
    // shadow was really drawn.
    EXPECT_GT (plovis::test::inkBounds (cached).getHeight(), 12);
}

TEST (SarikPainters, ValueTextShrinksNoFurtherThanItsFloor)
{
    // The sarik skin writes its own accent into this variable, so an empty one is enough.
    auto accent = plovis::Accent {};
    plovis::applySkin (plovis::Skin::sarik, accent);
    // Returns the height of the drawn digits for a box of the given width. Text, font size and box
    // height stay the same, so a difference comes from fitting the width.
    const auto inkHeight = [] (const juce::String& name, float width)
    {
        const auto image = plovis::test::render (name,
                                                 200,
                                                 60,
                                                 1.0f,
                                                 [&] (juce::Graphics& g)
                                                 {
                                                     plovis::sarik::drawValueText (g,
                                                                                   { 0, 0, width, 60 },
                                                                                   "-12.5",
                                                                                   24.0f,
                                                                                   {},
                                                                                   1.0f,
                                                                                   juce::Justification::left,
                                                                                   juce::Colours::white);
                                                 });
        return plovis::test::inkBounds (image, 127).getHeight();
    };
    // The first box leaves ample room and gives the natural height; 4 px cannot hold the text at
    // any readable size and forces the shrinking to its limit.
    const auto natural = inkHeight ("value-fits", 200.0f);
    const auto squeezed = inkHeight ("value-squeezed", 4.0f);
    EXPECT_LT (squeezed, natural);
    // The text may shrink to 78 % of its size, and 1.5 px allow for pixel rounding: a natural
    // height of 20 would require at least 14.1.
    EXPECT_GE (squeezed, natural * 0.78f - 1.5f);
    // The palette is global, so studio is put back for tests that run later.
    plovis::applySkin (plovis::Skin::studio, accent);
}
