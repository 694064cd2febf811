/*
 * Paints a knob as a stack of layers from back to front, where later layers cover parts of earlier
 * ones, so the order of the calls in drawKnob matters. The position, size and angle are worked out
 * once, snapped to the pixel grid, and handed unchanged to every layer, which keeps their edges
 * aligned. The light stays fixed at the upper left: turning the knob moves the grip band, its
 * edges and the pointer, while the gradients on the wall, face and band metal keep their place.
 */
#include "plovis/ui/widgets/SarikKnob.h"

#include "plovis/ui/sarik/ShadowCache.h"

#include <cmath>

namespace plovis::sarik
{
namespace
{
const juce::Colour tickColour { 0xffeeeef2 };
const juce::Colour wallLight { 0xffd8d8dc };
const juce::Colour wallMid { 0xffa4a4aa };
const juce::Colour wallDark { 0xff5e5e64 };
const juce::Colour wallDeep { 0xff3e3e44 };
const juce::Colour faceLight { 0xfffbfbfc };
const juce::Colour faceMid { 0xffe4e4e8 };
const juce::Colour faceDark { 0xffc2c2c8 };
const juce::Colour bandMid { 0xfff1f1f4 };
const juce::Colour bandDark { 0xffc6c6cc };
const juce::Colour sheenA { 0xffd9d9df };
const juce::Colour sheenB { 0xffd2d4da };
const juce::Colour pointerInk { 0xff0c0c0e };

constexpr float sweepDegrees = 270.0f;
constexpr float startDegrees = -135.0f;
constexpr int tickCount = 11;

juce::Rectangle<float> circle (juce::Point<float> c, float r)
{
    return { c.x - r, c.y - r, 2.0f * r, 2.0f * r };
}

juce::Path ellipse (juce::Rectangle<float> r)
{
    juce::Path path;
    path.addEllipse (r);
    return path;
}

// The snapped measurements shared by the layers, in the caller's units rather than physical
// pixels. The angle is in radians, with zero pointing straight up and positive angles running
// clockwise.
struct Geometry
{
    juce::Point<float> c;
    float r;
    float angle;
    float depth;
    juce::Point<float> along;  // the pointer's direction
    juce::Point<float> across; // a quarter turn clockwise from it

    // Maps a distance along the pointer and a distance across it to a point on screen, so that the
    // turning parts can be laid out as if the pointer were an axis.
    juce::Point<float> at (float alongBy, float acrossBy) const
    {
        return c + along * alongBy + across * acrossBy;
    }
};

// Rounds in physical pixels and divides back. At scale 1.5 a centre x of 10.2 becomes 15.3, rounds
// to 15 and returns as 10.0. The scale has a floor of 0.5 so that the division holds, and the
// radius is at least one physical pixel.
Geometry snappedGeometry (juce::Graphics& g, juce::Point<float> centre, float radius, float value)
{
    const auto s = juce::jmax (g.getInternalContext().getPhysicalPixelScaleFactor(), 0.5f);
    Geometry k;
    k.c = { std::round (s * centre.x) / s, std::round (s * centre.y) / s };
    k.r = juce::jmax (std::round (s * radius), 1.0f) / s;
    // Values outside 0..1 are held at the ends of the sweep. A value of 0.5 gives 0.5 * 270 - 135
    // = 0 degrees, straight up; 0 gives -135, down and to the left.
    k.angle = juce::degreesToRadians (juce::jlimit (0.0f, 1.0f, value) * sweepDegrees + startDegrees);
    // Small knobs keep a visible wall: a radius of 10 would give 1.6, so 3 is used.
    k.depth = juce::jmax (0.16f * k.r, 3.0f);
    k.along = { std::sin (k.angle), -std::cos (k.angle) };
    k.across = { std::cos (k.angle), std::sin (k.angle) };
    return k;
}

// The dots circle a point halfway down the wall, between the top face and the base, so the scale
// looks centred on the whole body.
void drawTicks (juce::Graphics& g, const Geometry& k)
{
    const juce::Point<float> hub { k.c.x, k.c.y + k.depth / 2.0f };
    for (int i = 0; i < tickCount; ++i)
    {
        const auto major = i % 5 == 0;
        // Ten steps of 27 degrees make up the 270-degree sweep, so the first and last dots stand
        // at the pointer's end positions. The larger dots are those at the start, middle and end.
        const auto a = juce::degreesToRadians (27.0f * static_cast<float> (i) + startDegrees);
        const auto p = hub + juce::Point<float> (std::sin (a), -std::cos (a)) * (1.37f * k.r);
        g.setColour (tickColour.withAlpha (major ? 0.85f : 0.38f));
        g.fillEllipse (circle (p, (major ? 3.6f : 2.2f) / 2.0f));
    }
}

// The soft cast shadow falls to the lower right. Its shape, colour and blur don't depend on the
// angle, so turning the knob asks for the same shadow again.
void drawShadows (juce::Graphics& g, const Geometry& k)
{
    const auto r = k.r;
    const auto d = k.depth;
    const auto cast =
        juce::Rectangle<float> (2.1f * r, 1.9f * r).withCentre ({ k.c.x + 0.22f * r, k.c.y + 0.42f * r + d });
    drawCachedShadow (g,
                      ellipse (cast),
                      juce::Colours::black.withAlpha (0.7f),
                      juce::jmax (juce::roundToInt (0.4f * r), 2),
                      { 0, 0 },
                      "knob");

    struct Contact
    {
        float alpha, grow, dx, dy;
    };
    // Stacked from the widest and faintest to the tightest and darkest, so the shade deepens
    // towards the base of the wall.
    constexpr Contact contacts[] = { { 0.22f, 3.6f, -1.4f, -0.6f },
                                     { 0.32f, 2.0f, -0.6f, -0.1f },
                                     { 0.55f, 0.6f, 0.0f, 0.3f } };
    for (const auto& contact : contacts)
    {
        g.setColour (juce::Colours::black.withAlpha (contact.alpha));
        const auto size = 2.0f * r + contact.grow;
        g.fillEllipse (k.c.x - r + contact.dx, k.c.y - r + contact.dy + d, size, size);
    }
}

// The wall is the base circle joined to a rectangle reaching up to the centre line of the top
// face. The upper part of that rectangle lies under the face, which is painted later.
void drawSideWall (juce::Graphics& g, const Geometry& k)
{
    const auto r = k.r;
    juce::Path wall;
    wall.addEllipse (circle ({ k.c.x, k.c.y + k.depth }, r));
    wall.addRectangle (k.c.x - r, k.c.y, 2.0f * r, k.depth);

    juce::ColourGradient metal (wallLight, k.c.x - r, 0.0f, wallDeep, k.c.x + r, 0.0f, false);
    metal.addColour (0.3, wallMid);
    metal.addColour (0.75, wallDark);
    g.setGradientFill (metal);
    g.fillPath (wall);

    // A second pass darkens the base circle downwards, which gives the wall's curved lower edge
    // its depth.
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (10, 10, 14).withAlpha (0.0f),
                                                       k.c.y,
                                                       juce::Colour (10, 10, 14).withAlpha (0.45f),
                                                       k.c.y + k.depth + r));
    g.fillEllipse (circle ({ k.c.x, k.c.y + k.depth }, r));
}

void drawFace (juce::Graphics& g, const Geometry& k)
{
    const auto r = k.r;
    juce::ColourGradient face (
        faceLight, k.c.x - 0.35f * r, k.c.y - 0.4f * r, faceDark, k.c.x + 0.7f * r, k.c.y + 0.7f * r, true);
    face.addColour (0.6, faceMid);
    g.setGradientFill (face);
    g.fillEllipse (circle (k.c, r));
}

void drawGripBand (juce::Graphics& g, const Geometry& k)
{
    const auto r = k.r;
    const auto square = circle (k.c, r);
    // Restores the caller's clip region when the function returns. Without it, the band edges and
    // the pointer drawn next would be cut to this clip.
    const juce::Graphics::ScopedSaveState faceClip (g);
    g.reduceClipRegion (ellipse (square));

    // The face darkens away from the band on both sides.
    for (const auto side : { -1.0f, 1.0f })
    {
        g.setGradientFill (juce::ColourGradient (juce::Colour (54, 54, 64).withAlpha (0.28f),
                                                 k.at (0.0f, side * 0.36f * r),
                                                 juce::Colour (44, 44, 54).withAlpha (0.0f),
                                                 k.at (0.0f, side * 0.5f * r),
                                                 false));
        g.fillRect (square);
    }

    // Built upright around the origin, then turned to the pointer's angle and moved to the centre.
    // It is four radii long so that its short ends lie outside the face, where the clip hides
    // them.
    juce::Path band;
    band.addRectangle (-0.36f * r, -2.0f * r, 0.72f * r, 4.0f * r);
    band.applyTransform (juce::AffineTransform::rotation (k.angle).translated (k.c));
    // Stroked before the band is filled, so the metal covers the inner half of the line and a thin
    // dark rim remains outside.
    g.setColour (juce::Colour (36, 36, 44).withAlpha (0.45f));
    g.strokePath (band, juce::PathStrokeType (1.2f, juce::PathStrokeType::beveled));

    const juce::Graphics::ScopedSaveState bandClip (g);
    g.reduceClipRegion (band);

    // The gradient is placed from the knob's centre without the angle, so reflections stay still
    // while the band turns beneath them.
    juce::ColourGradient metal (juce::Colours::white,
                                k.c.x - 0.4f * r,
                                k.c.y - 0.45f * r,
                                bandDark,
                                k.c.x + 0.8f * r,
                                k.c.y + 0.8f * r,
                                true);
    metal.addColour (0.45, bandMid);
    g.setGradientFill (metal);
    g.fillRect (square);

    const auto clear = juce::Colours::white.withAlpha (0.0f);
    juce::ColourGradient sheen (clear, k.c.x - r, k.c.y - r, clear, k.c.x + r, k.c.y + r, false);
    sheen.addColour (0.35, sheenA.withAlpha (0.3f));
    sheen.addColour (0.55, clear);
    sheen.addColour (0.8, sheenB.withAlpha (0.26f));
    g.setGradientFill (sheen);
    g.fillRect (square);

    const juce::Point<float> spot { k.c.x - 0.3f * r, k.c.y - 0.4f * r };
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.95f),
                                             spot,
                                             clear,
                                             spot + juce::Point<float> (0.55f * r, 0.0f),
                                             true));
    g.fillRect (square);
}

void drawBandEdges (juce::Graphics& g, const Geometry& k)
{
    const auto offset = 0.36f * k.r;
    // Half the length of the chord that a band edge cuts through the face. For a radius of 10 the
    // offset is 3.6 and the half length sqrt (100 - 12.96), about 9.33, so the lines end on the
    // rim.
    const auto half = std::sqrt (k.r * k.r - offset * offset);
    g.setColour (juce::Colours::white.withAlpha (0.7f));
    for (const auto side : { -1.0f, 1.0f })
        g.drawLine ({ k.at (-half, side * offset), k.at (half, side * offset) }, 1.0f);
}

void drawPointer (juce::Graphics& g, const Geometry& k, float hover)
{
    const auto r = k.r;
    // Full hover raises the outline's opacity from 0.45 to 0.6.
    g.setColour (juce::Colour (40, 40, 48).withAlpha (0.45f + 0.15f * hover));
    g.drawEllipse (circle (k.c, r - 0.5f), 1.0f);

    // Thin pointers are held at 2.4 units: a radius of 20 would give 2.2.
    const auto w = juce::jmax (0.11f * r, 2.4f);
    juce::Path pointer;
    pointer.startNewSubPath (k.at (0.14f * r, 0.0f));
    pointer.lineTo (k.at (r - 2.6f, 0.0f));
    const auto stroke = [] (float thickness)
    { return juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded); };

    // A wider, translucent stroke goes down first and leaves a soft edge around the ink.
    g.setColour (juce::Colour (20, 20, 26).withAlpha (0.25f));
    g.strokePath (pointer, stroke (w + 1.4f));
    g.setColour (pointerInk);
    g.strokePath (pointer, stroke (w));

    // The highlight lies on the pointer's counter-clockwise side.
    const auto side = -(w / 2.0f + 0.9f);
    g.setColour (juce::Colours::white.withAlpha (0.6f));
    g.drawLine ({ k.at (0.16f * r, side), k.at (r - 3.6f, side) }, 0.7f);
}
} // namespace

void drawKnob (juce::Graphics& g,
               juce::Point<float> centre,
               float radius,
               float value,
               bool ticks,
               float hover)
{
    const auto k = snappedGeometry (g, centre, radius, value);
    if (ticks)
        drawTicks (g, k);
    drawShadows (g, k);
    drawSideWall (g, k);
    drawFace (g, k);
    drawGripBand (g, k);
    drawBandEdges (g, k);
    drawPointer (g, k, hover);
}
} // namespace plovis::sarik
