/*
 * Paints the pieces that the kit's controls and screens have in common, built up in layers, so the
 * order of the calls decides what stays visible. The value and title painters fit their text in
 * the same way: measure, give up letter spacing, then scale down to a fixed floor. They measure
 * again after each change, because the final width decides where the text starts. Text origins are
 * rounded to whole pixels before drawing.
 */
#include "plovis/ui/sarik/SarikPainters.h"

#include "plovis/ui/Fonts.h"
#include "plovis/ui/SnappedText.h"
#include "plovis/ui/TextMeasure.h"
#include "plovis/ui/sarik/SarikColours.h"
#include "plovis/ui/sarik/ShadowCache.h"

namespace plovis::sarik
{
namespace
{
constexpr int boldWeight = 3;
const juce::Colour engravedWhite { 0xfff2f2f5 };
const juce::Colour unitGrey { 0xffc4c4cc };

juce::Path roundedRect (juce::Rectangle<float> r, float corner)
{
    juce::Path path;
    path.addRoundedRectangle (r, corner);
    return path;
}

// Width without the spacing JUCE adds after the last letter.
float engravedWidth (const juce::Font& font, const juce::String& text)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    // Empty text has no last glyph to ask for, hence the zero. The spacing taken off is a share of
    // the font height: at height 20 and factor 0.08 it is 1.6.
    const auto count = glyphs.getNumGlyphs();
    return count == 0 ? 0.0f
                      : glyphs.getGlyph (count - 1).getRight() - glyphs.getGlyph (0).getLeft()
                            - font.getHeight() * font.getExtraKerningFactor();
}
} // namespace

void drawGlassWell (juce::Graphics& g, juce::Rectangle<float> r, Finish finish)
{
    const auto& c = getFinishColours (finish);

    // Drawn first and one pixel larger all round, so that the well covers the middle and only a
    // dark rim remains.
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.fillRoundedRectangle (r.expanded (1.0f), 3.5f);

    constexpr float wellCorner = 2.5f;
    g.setGradientFill (juce::ColourGradient::vertical (c.wellTop, r.getY(), c.wellBottom, r.getBottom()));
    g.fillRoundedRectangle (r, wellCorner);

    {
        // The clip holds the shadow and the sheen inside the well. It has to end with this block,
        // since the ledge line further down lies outside the well.
        const juce::Graphics::ScopedSaveState clip (g);
        g.reduceClipRegion (roundedRect (r, wellCorner));

        // The inner shadow is the ordinary drop shadow of a frame around the well. The even-odd
        // rule turns the inner rounded shape into a hole, and that hole is one pixel larger than
        // the well, so the frame itself lies outside the clip and only its shadow falls in.
        juce::Path frame;
        frame.addRectangle (r.expanded (8.0f));
        frame.addRoundedRectangle (r.expanded (1.0f), 3.0f);
        frame.setUsingNonZeroWinding (false);
        drawCachedShadow (g, frame, juce::Colours::black.withAlpha (0.9f), 6, { 0, 2 }, "glass");

        // The sheen runs out 40 % of the way across and down: in a well of 100 by 20 it fades from
        // the top left corner to the point (40, 8).
        g.setGradientFill (
            juce::ColourGradient (juce::Colours::white.withAlpha (0.07f),
                                  r.getTopLeft(),
                                  juce::Colours::white.withAlpha (0.0f),
                                  { r.getX() + 0.4f * r.getWidth(), r.getY() + 0.4f * r.getHeight() },
                                  false));
        g.fillRect (r);
    }

    g.setColour (c.highlight.withAlpha (0.22f));
    g.drawLine ({ r.getX() + 3.0f, r.getBottom() + 1.2f, r.getRight() - 3.0f, r.getBottom() + 1.2f }, 0.8f);
}

void drawValueText (juce::Graphics& g,
                    juce::Rectangle<float> area,
                    const juce::String& value,
                    float height,
                    const juce::String& unit,
                    float alpha,
                    juce::Justification justification,
                    juce::Colour colour)
{
    auto valueFont = numberFont (raisedSmallHeight (height), boldWeight);
    auto unitFont = skinFont (0.72f * height, 2);

    const auto unitGap = 3.0f;
    // Captures the fonts by reference, so a later call measures them as they are by then. The
    // second number includes the gap before the unit, and is 0 without a unit.
    const auto measure = [&]
    {
        const auto v = measureTextWidth (valueFont, value);
        const auto u = unit.isEmpty() ? 0.0f : measureTextWidth (unitFont, unit) + unitGap;
        return std::pair { v, u };
    };

    auto [v, u] = measure();
    // The test for a positive width keeps empty text out of the division below.
    if (v + u > area.getWidth() && v + u > 0.0f)
    {
        valueFont = valueFont.withExtraKerningFactor (0.0f);
        unitFont = unitFont.withExtraKerningFactor (0.0f);
        std::tie (v, u) = measure();
        if (v + u > area.getWidth())
        {
            constexpr float smallestShrink = 0.78f;
            // Text 50 wide in an area of 45 is scaled by 0.9. At 100 wide the ratio of 0.45 is
            // raised to 0.78, so very long text still runs past the area.
            const auto shrink = juce::jmax (area.getWidth() / (v + u), smallestShrink);
            valueFont.setHeight (valueFont.getHeight() * shrink);
            unitFont.setHeight (unitFont.getHeight() * shrink);
            std::tie (v, u) = measure();
        }
    }

    // Any justification without the left flag is centred, right-justified included. Value and unit
    // are centred together as one block.
    const auto left = justification.testFlags (juce::Justification::left)
                          ? area.getX()
                          : area.getCentreX() - (v + u) / 2.0f;
    // Centres the span from ascent to descent: with ascent 10, descent 3 and a centre at 20 the
    // baseline is 23.5, rounded to 24. The unit sits on this same baseline although its font is
    // smaller.
    const auto baseline =
        std::round (area.getCentreY() + (valueFont.getAscent() - valueFont.getDescent()) / 2.0f);

    g.setColour (colour.withMultipliedAlpha (alpha));
    g.setFont (valueFont);
    drawSingleLineTextSnapped (g, value, std::round (left), baseline);

    if (unit.isNotEmpty())
    {
        g.setColour (unitGrey.withMultipliedAlpha (alpha));
        g.setFont (unitFont);
        drawSingleLineTextSnapped (g, unit, std::round (left + v + unitGap), baseline);
    }
}

void drawFocusOutline (juce::Component& component, juce::Graphics& g, float corner)
{
    if (! component.hasKeyboardFocus (false))
        return;

    const auto bounds = component.getLocalBounds().toFloat();
    g.setColour (brightWhite);
    // A stroke of 1.5 reaches 0.75 to either side of its path, so the half-pixel inset leaves only
    // 0.25 outside the component. The lower limit of 0 keeps the size from going negative in a
    // component less than a pixel wide or high.
    g.drawRoundedRectangle ({ 0.5f,
                              0.5f,
                              juce::jmax (0.0f, bounds.getWidth() - 1.0f),
                              juce::jmax (0.0f, bounds.getHeight() - 1.0f) },
                            corner,
                            1.5f);
}

void drawEngravedText (juce::Graphics& g,
                       const juce::String& text,
                       float centreX,
                       float baselineY,
                       float height,
                       float alpha,
                       float maxWidth)
{
    // Converted before measuring, because capitals differ in width from the letters passed in.
    const auto upper = text.toUpperCase();
    auto font = skinFont (height, boldWeight).withExtraKerningFactor (0.08f);
    auto width = engravedWidth (font, upper);
    // A maxWidth of 0 or less turns the fitting off.
    if (maxWidth > 0.0f && width > maxWidth)
    {
        font = font.withExtraKerningFactor (0.03f);
        width = engravedWidth (font, upper);
        if (width > maxWidth)
        {
            // A width of 120 for a limit of 100 gives a scale of 0.83; a width of 150 would need
            // 0.67 but stops at 0.8 and stays wider than the limit.
            font.setHeight (font.getHeight() * juce::jmax (maxWidth / width, 0.8f));
            width = engravedWidth (font, upper);
        }
    }

    const auto left = std::round (centreX - width / 2.0f);
    g.setFont (font);
    // The shadow goes first so that the light letters lie on top. On a whole baseline such as 20
    // its offset of 0.8 rounds to one full pixel.
    g.setColour (juce::Colours::black.withAlpha (0.35f * alpha));
    drawSingleLineTextSnapped (g, upper, left, std::round (baselineY + 0.8f));
    g.setColour (engravedWhite.withAlpha (alpha));
    drawSingleLineTextSnapped (g, upper, left, std::round (baselineY));
}

void drawLabel (juce::Graphics& g,
                const juce::String& text,
                juce::Rectangle<float> area,
                float alpha,
                float height,
                juce::Justification justification,
                int weight)
{
    g.setColour (white.withAlpha (alpha));
    g.setFont (skinFont (height, weight));
    drawTextSnapped (g, text, area, justification, false);
}

void drawBead (juce::Graphics& g,
               juce::Point<float> centre,
               float size,
               bool highlighted,
               const juce::String& label,
               float labelHeight)
{
    // With size 5, a highlighted bead has radius 6: a black disc 14 across, a ring 12 across and a
    // core of about 7. The disc reaches past the ring's outer edge, which keeps a thin dark border
    // around it.
    const auto radius = highlighted ? size * 1.2f : size;
    const auto disc = [centre] (float diameter)
    { return juce::Rectangle<float> (diameter, diameter).withCentre (centre); };

    g.setColour (black);
    g.fillEllipse (disc (2.0f * (radius + 1.0f)));
    g.setColour (brightWhite);
    g.drawEllipse (disc (2.0f * radius), 1.5f);

    if (label.isEmpty())
    {
        const auto core = disc (1.16f * radius);
        g.setGradientFill (makeBrushedMetalGradient (core, 1.0f));
        g.fillEllipse (core);
        return;
    }

    // The fallback uses size rather than radius, so highlighting a bead does not enlarge its
    // label.
    const auto h = labelHeight > 0.0f ? labelHeight : 2.0f * size;
    g.setColour (white);
    g.setFont (skinFont (h, boldWeight));
    // The box is centred half a pixel below the bead's centre: for h = 10 it runs from 7 above to
    // 8 below, and 10 to either side.
    drawTextSnapped (g,
                     label,
                     { centre.x - h, centre.y + 0.5f - 0.75f * h, 2.0f * h, 1.5f * h },
                     juce::Justification::centred,
                     true);
}

juce::ColourGradient makeBrushedMetalGradient (juce::Rectangle<float> area, float alpha)
{
    const juce::Colour end { 0xfff7f7f9 };
    juce::ColourGradient gradient (end.withMultipliedAlpha (alpha),
                                   area.getTopLeft(),
                                   end.withMultipliedAlpha (alpha),
                                   area.getBottomRight(),
                                   false);
    // Darker and lighter greys alternate between two equal ends, which gives the brushed bands.
    // Alpha is multiplied into these stops as well as the ends, so the whole gradient fades
    // evenly.
    const std::array<std::pair<double, juce::uint32>, 5> stops { { { 0.2, 0xffdcdde2 },
                                                                   { 0.38, 0xfff4f4f6 },
                                                                   { 0.56, 0xffd4d5da },
                                                                   { 0.74, 0xfff5f5f7 },
                                                                   { 0.9, 0xffdedfe4 } } };
    for (const auto& [position, argb] : stops)
        gradient.addColour (position, juce::Colour (argb).withMultipliedAlpha (alpha));
    return gradient;
}

void drawScreenBackground (juce::Graphics& g, juce::Rectangle<float> area)
{
    g.setColour (black);
    g.fillRect (area);

    {
        const juce::Graphics::ScopedSaveState clip (g);
        g.reduceClipRegion (area.toNearestInt());

        const juce::Colour ringColour { 0xffcdcdd4 };
        // The rings are built around the origin, turned by about 7 degrees and only then moved.
        // Their centre ends up left of and below the area, at (-200, 760) for an area of 800 by
        // 400 at the origin, so only arcs cross the screen.
        const auto placement = juce::AffineTransform::rotation (-0.12f).translated (
            area.getX() - 0.25f * area.getWidth(), area.getY() + 1.9f * area.getHeight());
        constexpr float firstRadius = 300.0f;
        constexpr float lastRadius = 2200.0f;
        auto r = firstRadius;
        // Remainders of i stand in for random numbers, so each repaint gives the same rings. The
        // radius grows by 9 to 31 per step (300, 309, 332, 346), which also guarantees that the
        // loop ends; strokes are 3 to 9 wide and alpha stays between 0.008 and 0.022.
        for (int i = 0; r < lastRadius; ++i)
        {
            juce::Path ring;
            ring.addEllipse (-1.5f * r, -r, 3.0f * r, 2.0f * r);
            const auto ringAlpha = std::abs (std::sin (1.7f * static_cast<float> (i))) * 0.014f + 0.008f;
            g.setColour (ringColour.withAlpha (ringAlpha));
            g.strokePath (ring, juce::PathStrokeType (static_cast<float> ((13 * i) % 7 + 3)), placement);
            r += static_cast<float> ((37 * i) % 23 + 9);
        }
    }

    // The radius of this radial gradient is the distance to the top left corner. The bottom
    // corners lie a little further out and keep the full 0.7.
    g.setGradientFill (juce::ColourGradient (
        black.withAlpha (0.0f),
        { area.getX() + 0.5f * area.getWidth(), area.getY() + 0.45f * area.getHeight() },
        black.withAlpha (0.7f),
        area.getTopLeft(),
        true));
    g.fillRect (area);
}

void drawDottedLine (juce::Graphics& g, juce::Line<float> line, float alpha)
{
    // One pixel on and five off at a thickness of 1 puts a square dot at every sixth pixel.
    const std::array<float, 2> dashes { 1.0f, 5.0f };
    g.setColour (white.withAlpha (alpha));
    g.drawDashedLine (line, dashes.data(), static_cast<int> (dashes.size()), 1.0f, 0);
}
} // namespace plovis::sarik
