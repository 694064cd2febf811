/*
 * Renders a complete plate into a transparent image with a margin on all sides for its shadows.
 * renderPlate converts the size to base units, stores it in a Layout and sets one transform, so
 * the helpers can draw with the plate's top left corner at (0, 0). They paint from back to front:
 * shadows, face, corner bevels, the clipped glass field, then the screws. The random generator
 * made from the variant goes only to the field's texture.
 */
#include "plovis/ui/sarik/GlassPlate.h"

#include "plovis/ui/Icons.h"
#include "plovis/ui/sarik/FinishTexture.h"
#include "plovis/ui/sarik/PlateRandom.h"
#include "plovis/ui/sarik/ShadowBlur.h"

#include <cmath>

namespace plovis::sarik
{
namespace
{
// The plate is designed at 1.25 times the size it is drawn at.
constexpr float drawnPerBase = 0.8f;
constexpr float fieldInset = 3.0f;
constexpr float bevelDepth = 2.5f;
constexpr float screwInset = 14.0f;
constexpr float marginUnits = plateMargin / drawnPerBase;

// Filled in once by renderPlate and only read afterwards. The field is the plate less 3 units on
// each side, and never negative.
struct Layout
{
    float u, v;   // plate, base units
    float fw, fh; // glass field, base units
    float c;      // cut
};

juce::Colour alphaBlack (float alpha) { return juce::Colours::black.withAlpha (alpha); }
juce::Colour alphaWhite (float alpha) { return juce::Colours::white.withAlpha (alpha); }

void fillQuad (juce::Graphics& g,
               juce::Colour colour,
               juce::Point<float> a,
               juce::Point<float> b,
               juce::Point<float> c,
               juce::Point<float> d)
{
    juce::Path quad;
    quad.startNewSubPath (a);
    quad.lineTo (b);
    quad.lineTo (c);
    quad.lineTo (d);
    quad.closeSubPath();
    g.setColour (colour);
    g.fillPath (quad);
}

// The first shadow follows the outline; the second comes from a shape 4 units in at the sides and
// 8 at the top, whose size stops at zero on tiny plates. Both lie under the face, so they have to
// be drawn first.
void drawShadows (juce::Graphics& g, const Layout& p, const juce::Path& outline)
{
    drawShadowForPath (g, outline, alphaBlack (0.55f), 30, {});
    drawShadowForPath (
        g,
        chamferedRect ({ 4.0f, 8.0f, juce::jmax (p.u - 8.0f, 0.0f), juce::jmax (p.v - 8.0f, 0.0f) }, p.c),
        alphaBlack (0.95f),
        22,
        { 0, 14 });
}

void drawFace (juce::Graphics& g, const Layout& p, const juce::Path& outline, const FinishColours& c)
{
    // The gradient ends below the plate. On a square plate the bottom right corner lies at (0.35 +
    // 1.4) / (0.1225 + 1.96) = 0.84 of the way, short of faceDeep; on one twice as wide as high it
    // lies at 1.14, past the end.
    juce::ColourGradient face (c.faceLight, { 0.0f, 0.0f }, c.faceDeep, { 0.35f * p.u, 1.4f * p.v }, false);
    face.addColour (0.22, c.faceMid);
    face.addColour (0.7, c.faceDark);
    g.setGradientFill (face);
    g.fillPath (outline);
}

// Four slanted strips along the cut corners, lightest at the top left and darkest at the bottom
// right, as if lit from the top left. With c = 10 the first runs from the edge (0, 10)-(10, 0)
// inwards to (2.5, 12.5)-(12.5, 2.5).
void drawBevels (juce::Graphics& g, const Layout& p, const FinishColours& colours)
{
    const auto u = p.u;
    const auto v = p.v;
    const auto c = p.c;
    const auto d = bevelDepth;
    fillQuad (g, colours.highlight.withAlpha (0.55f), { 0, c }, { c, 0 }, { c + d, d }, { d, c + d });
    fillQuad (
        g, colours.highlight.withAlpha (0.22f), { u - c, 0 }, { u, c }, { u - d, c + d }, { u - c - d, d });
    fillQuad (g, alphaBlack (0.35f), { 0, v - c }, { c, v }, { c + d, v - d }, { d, v - c - d });
    fillQuad (g, alphaBlack (0.6f), { u, v - c }, { u - c, v }, { u - c - d, v - d }, { u - d, v - c - d });
}

void drawTexture (juce::Graphics& g, const Layout& p, float t, Finish finish, PlateRandom& random)
{
    // At least one pixel, because a JUCE image needs a size above zero even when the field is
    // empty.
    const auto pixels = [] (float length) { return juce::jmax (1, juce::roundToInt (length)); };
    // The image isn't cleared on creation: the grain overwrites every pixel.
    juce::Image texture (juce::Image::RGB, pixels (p.fw * t), pixels (p.fh * t), false);
    renderFinishTexture (texture, p.fw, p.fh, t, finish, random);

    const juce::Rectangle<float> field (fieldInset, fieldInset, p.fw, p.fh);
    // Rounding to whole pixels can leave the texture slightly smaller than the field, so this
    // stretched copy covers the edges that the sharp copy below may miss.
    g.drawImage (texture, field, juce::RectanglePlacement::stretchToFit);

    // Unscaled over the stretched copy, with its corner on a whole device pixel: the grain stays
    // sharp wherever the image covers the field.
    const auto corner = std::round ((fieldInset + marginUnits) * t) / t - marginUnits;
    g.drawImageTransformed (texture, juce::AffineTransform::scale (1.0f / t).translated (corner, corner));
}

void drawSheens (juce::Graphics& g,
                 const Layout& p,
                 const juce::Rectangle<float>& field,
                 const FinishColours& c,
                 Finish finish)
{
    // The offsets of 3 in these gradients equal fieldInset, so a change to the inset has to be
    // carried over here.
    juce::ColourGradient sheen (c.highlight.withAlpha (0.1f),
                                { 3.0f, 3.0f },
                                juce::Colours::transparentBlack,
                                { 0.55f * p.fw + 3.0f, p.fh + 3.0f },
                                false);
    sheen.addColour (0.3, c.highlight.withAlpha (0.02f));
    g.setGradientFill (sheen);
    g.fillRect (field);

    // The glow's centre lies above the field, so only its lower part shows.
    const juce::Point<float> glowCentre (0.2f * p.fw + 3.0f, 3.0f - 0.4f * p.fh);
    g.setGradientFill (juce::ColourGradient (c.highlight.withAlpha (0.12f),
                                             glowCentre,
                                             c.highlight.withAlpha (0.0f),
                                             glowCentre.translated (0.5f * p.fw, 0.0f),
                                             true));
    g.fillRect (field);

    if (finish == Finish::black)
    {
        juce::ColourGradient stripe (
            alphaWhite (0.0f), { 3.0f, 3.0f }, alphaWhite (0.0f), { p.fw + 3.0f, p.fh + 3.0f }, false);
        stripe.addColour (0.18, alphaWhite (0.0f));
        stripe.addColour (0.26, alphaWhite (0.045f));
        stripe.addColour (0.3, alphaWhite (0.0f));
        g.setGradientFill (stripe);
        g.fillRect (field);
    }

    juce::ColourGradient depth (
        juce::Colours::transparentBlack, { 0.0f, 3.0f }, alphaBlack (0.35f), { 0.0f, p.fh + 3.0f }, false);
    depth.addColour (0.6, alphaBlack (0.05f));
    g.setGradientFill (depth);
    g.fillRect (field);
}

// Squeezing the y axis to 0.6 about the light turns the circle into an ellipse 250 units by 150 in
// its half axes. The saved state undoes the squeeze, which would otherwise distort whatever is
// drawn next.
void drawLightSpot (juce::Graphics& g, juce::Point<float> light)
{
    constexpr float radius = 250.0f;
    const juce::Graphics::ScopedSaveState state (g);
    g.addTransform (juce::AffineTransform::scale (1.0f, 0.6f, light.x, light.y));

    juce::ColourGradient spot (
        alphaWhite (0.17f), light, alphaWhite (0.0f), light.translated (radius, 0.0f), true);
    spot.addColour (0.35, alphaWhite (0.085f));
    spot.addColour (0.7, alphaWhite (0.015f));
    g.setGradientFill (spot);
    g.fillEllipse (light.x - radius, light.y - radius, 2.0f * radius, 2.0f * radius);
}

void drawField (juce::Graphics& g,
                const Layout& p,
                float t,
                Finish finish,
                juce::Point<float> light,
                PlateRandom& random)
{
    const auto& c = getFinishColours (finish);
    const juce::Rectangle<float> field (fieldInset, fieldInset, p.fw, p.fh);

    // Limits the clip to this function; the screws are drawn later and partly need the area
    // outside it.
    const juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (chamferedRect (field, p.c - 1.0f));

    drawTexture (g, p, t, finish, random);
    drawSheens (g, p, field, c, finish);
    drawLightSpot (g, light);

    g.setColour (alphaBlack (0.7f));
    // The path runs half a unit inside the field, so the stroke of width 1 covers 3 to 4 and the
    // clip doesn't halve it. The highlight line below then covers 4 to 5, right under it.
    g.strokePath (
        chamferedRect ({ 3.5f, 3.5f, juce::jmax (p.fw - 1.0f, 0.0f), juce::jmax (p.fh - 1.0f, 0.0f) },
                       p.c - 1.0f),
        juce::PathStrokeType (1.0f));

    g.setColour (c.highlight.withAlpha (0.22f));
    g.drawLine (p.c + 3.0f, 4.5f, p.fw + 3.0f - p.c, 4.5f, 1.0f);
}

void drawScrews (juce::Graphics& g, const Layout& p, const FinishColours& c)
{
    drawScrew (g, { screwInset, screwInset }, 0, c);
    drawScrew (g, { p.u - screwInset, screwInset }, 1, c);
    drawScrew (g, { screwInset, p.v - screwInset }, 2, c);
    drawScrew (g, { p.u - screwInset, p.v - screwInset }, 3, c);
}
} // namespace

juce::Image renderPlate (int width,
                         int height,
                         float scale,
                         Finish finish,
                         int variant,
                         juce::Point<float> lightPosition,
                         float cut)
{
    const auto margin = 2 * plateMargin;
    juce::Image image (juce::Image::ARGB,
                       juce::jmax (1, juce::roundToInt ((float) (width + margin) * scale)),
                       juce::jmax (1, juce::roundToInt ((float) (height + margin) * scale)),
                       true);

    // Pixels per base unit. A width of 200 at scale 2 gives 250 units and t = 1.6, which is 400
    // pixels again.
    const auto t = drawnPerBase * scale;
    Layout p;
    p.u = (float) width / drawnPerBase;
    p.v = (float) height / drawnPerBase;
    p.fw = juce::jmax (p.u - 2.0f * fieldInset, 0.0f);
    p.fh = juce::jmax (p.v - 2.0f * fieldInset, 0.0f);
    // Unlike the width, height and light position, the cut is used as given, so callers pass it in
    // base units.
    p.c = cut;

    juce::Graphics g (image);
    // The translation comes before the scaling, so the margin is given in base units and ends up
    // as plateMargin x scale pixels.
    g.addTransform (juce::AffineTransform::translation (marginUnits, marginUnits).scaled (t));

    const auto& colours = getFinishColours (finish);
    const auto outline = chamferedRect ({ 0.0f, 0.0f, p.u, p.v }, p.c);
    auto random = PlateRandom::forVariant (variant);

    drawShadows (g, p, outline);
    drawFace (g, p, outline, colours);
    drawBevels (g, p, colours);
    drawField (g, p, t, finish, lightPosition / drawnPerBase, random);
    drawScrews (g, p, colours);
    return image;
}

void drawScrew (juce::Graphics& g, juce::Point<float> centre, int index, const FinishColours& colours)
{
    const auto x = centre.x;
    const auto y = centre.y;
    const auto disc = [] (juce::Point<float> at, float diameter)
    { return juce::Rectangle<float> (diameter, diameter).withCentre (at); };

    g.setColour (alphaBlack (0.7f));
    g.fillEllipse (disc ({ x + 0.8f, y + 1.4f }, 10.8f));

    // The gradient's centre sits up and to the left of the screw's, so the head is darkest at its
    // lower right.
    juce::ColourGradient head (
        colours.screwLight, { x - 1.8f, y - 2.0f }, colours.screwDark, { x + 3.2f, y + 3.0f }, true);
    head.addColour (0.45, colours.screwMid);
    g.setGradientFill (head);
    g.fillEllipse (disc (centre, 10.0f));

    g.setColour (colours.highlight.withAlpha (0.25f));
    g.drawEllipse (disc (centre, 10.0f), 0.7f);

    juce::Path socket;
    for (int k = 0; k < 6; ++k)
    {
        // Six corners 60 degrees apart, turned by the index. A hexagon repeats every 1.047
        // radians, so the turns of 0.2, 0.8, 1.4 and 2.0 look like 0.2, 0.8, 0.35 and 0.95: no two
        // of the plate's four screws match.
        const auto a = (float) k * juce::MathConstants<float>::pi / 3.0f + 0.6f * (float) index + 0.2f;
        const juce::Point<float> point (x + 2.2f * std::cos (a), y + 2.2f * std::sin (a));
        if (k == 0)
            socket.startNewSubPath (point);
        else
            socket.lineTo (point);
    }
    socket.closeSubPath();
    g.setColour (juce::Colour (0xff050407));
    g.fillPath (socket);
}
} // namespace plovis::sarik
