/*
 * Paints the glass texture from back to front. renderFinishTexture has fillGrain write the pixels
 * directly, then opens a Graphics context scaled to base units, in which the draw functions blend
 * translucent layers over the grain. One random generator runs through the whole sequence, so the
 * look of a layer depends on how many values were taken before it. The vortices are worked out
 * once and shared, which puts the halos at the centres the flow lines turn round.
 */
#include "plovis/ui/sarik/FinishTexture.h"

#include "plovis/ui/sarik/NoiseGrid.h"

#include <array>
#include <cmath>

namespace plovis::sarik
{
namespace
{
constexpr float coarseCell = 34.0f;
constexpr float fineCell = 7.0f;
// Ramp position of the pure middle colour. rampColour divides by it and by 1 minus it, so it has
// to stay strictly between 0 and 1.
constexpr float rampMiddle = 0.6f;
constexpr float pathStep = 6.0f;
// Strata run this far outside the field. It has to exceed pathStep: the stepped loops can stop
// almost one step short, and that uneven end must still fall outside the picture.
constexpr float pathOverhang = 10.0f;

// A turning centre in base units; sense is 1 for clockwise and -1 for anticlockwise on screen,
// where y grows downwards.
struct Vortex
{
    float x, y, sense;
};

// Brightened values can pass 255, and casting a float outside the range of uint8 is undefined, so
// the clamp comes before the cast.
juce::uint8 channel (float value) { return static_cast<juce::uint8> (juce::jlimit (0.0f, 255.0f, value)); }

// With the middle at 0.6, p = 0.3 lies halfway from textureA to textureB and p = 0.8 halfway from
// textureB to textureC. Both branches meet in textureB, so the ramp has no seam.
juce::Colour rampColour (const FinishColours& c, float p)
{
    return p < rampMiddle ? c.textureA.interpolatedWith (c.textureB, p / rampMiddle)
                          : c.textureB.interpolatedWith (c.textureC, (p - rampMiddle) / (1.0f - rampMiddle));
}

// Takes one random value per pixel, row by row, once both grids are made. The count follows the
// image size, so at another size the later layers start from a different point in the sequence.
void fillGrain (juce::Image& image, const FinishColours& c, float pixelScale, PlateRandom& random)
{
    const auto w = image.getWidth();
    const auto h = image.getHeight();
    const auto coarse = makeNoiseGrid (w, h, coarseCell * pixelScale, random);
    const auto fine = makeNoiseGrid (w, h, fineCell * pixelScale, random);

    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < h; ++y)
    {
        const auto fy = static_cast<float> (y);
        for (int x = 0; x < w; ++x)
        {
            const auto fx = static_cast<float> (x);
            const auto base = rampColour (c, 0.55f * fx / (float) w + 0.45f * fy / (float) h);
            const auto n = 0.2f * (coarse.sample (fx, fy) - 0.5f) + 0.07f * (fine.sample (fx, fy) - 0.5f)
                           + 0.08f * (random.next() - 0.5f);
            pixels.setPixelColour (x,
                                   y,
                                   juce::Colour (channel ((1.0f + n) * base.getRed()),
                                                 channel ((1.0f + n) * base.getGreen()),
                                                 channel ((1.0f + 0.9f * n) * base.getBlue())));
        }
    }
}

// Pixels a gradient leaves fully transparent are left as they are, so a fill can stop a little
// past where its gradient ends without changing a pixel.
constexpr float fillSpare = 2.0f;

// Fades from the colour at the centre to nothing at the radius. Only the square around the glow is
// filled: a radius of 60 touches at most 124 x 124 units of the area.
void fillRadial (juce::Graphics& g,
                 juce::Colour colour,
                 juce::Point<float> centre,
                 float radius,
                 juce::Rectangle<float> area)
{
    g.setGradientFill (juce::ColourGradient (
        colour, centre, colour.withAlpha (0.0f), centre.translated (radius, 0.0f), true));
    const auto reach = radius + fillSpare;
    g.fillRect (area.getIntersection ({ centre.x - reach, centre.y - reach, 2.0f * reach, 2.0f * reach }));
}

void drawClouds (juce::Graphics& g, const FinishColours& c, juce::Rectangle<float> field, PlateRandom& random)
{
    for (int i = 0; i < 7; ++i)
    {
        // Each random value gets its own statement because C++ leaves the evaluation order of
        // function arguments open: taken inside the call, x, y and radius could trade values
        // between compilers.
        const auto x = random.next() * field.getWidth();
        const auto y = random.next() * field.getHeight();
        const auto radius = 60.0f + 120.0f * random.next();
        fillRadial (g, c.highlight.withAlpha (0.05f), { x, y }, radius, field);
    }
}

juce::Colour stratumColour (int band)
{
    switch (band % 4)
    {
        case 0:
            return juce::Colour (170, 170, 178).withAlpha (0.07f);
        case 2:
            return juce::Colours::black.withAlpha (0.28f);
        default:
            return juce::Colour (120, 120, 128).withAlpha (0.035f);
    }
}

// Stacks wavy bands downwards until the next would start 1.5 field heights down. Each band has its
// own wave, so neighbours can overlap or leave gaps. Bands fall by 0.22 units per unit of x, so
// those that begin above the field can still cross its right side.
void drawStrata (juce::Graphics& g, juce::Rectangle<float> field, PlateRandom& random)
{
    const auto fw = field.getWidth();
    const auto fh = field.getHeight();
    const auto end = fw + pathOverhang;

    auto y0 = -0.5f * fh;
    for (int band = 0; y0 < 1.5f * fh; ++band)
    {
        const auto d = 5.0f + 22.0f * random.next();
        const auto f1 = 0.003f + 0.003f * random.next();
        const auto f2 = 0.011f + 0.008f * random.next();
        const auto a1 = 10.0f + 16.0f * random.next();
        const auto a2 = 2.0f + 3.0f * random.next();
        const auto phase = 6.0f * random.next();
        const auto curve = [=] (float x)
        { return y0 + 0.22f * x + a1 * std::sin (f1 * x + phase) + a2 * std::sin (f2 * x + 2.0f * phase); };

        juce::Path stratum;
        // The outline runs right along the upper edge, then back left along the same curve lowered
        // by d.
        stratum.startNewSubPath (-pathOverhang, curve (-pathOverhang));
        for (auto x = -pathOverhang + pathStep; x <= end; x += pathStep)
            stratum.lineTo (x, curve (x));
        for (auto x = end; x >= -pathOverhang; x -= pathStep)
            stratum.lineTo (x, curve (x) + d);
        stratum.closeSubPath();
        g.setColour (stratumColour (band));
        g.fillPath (stratum);

        // A vein follows its band at the fraction q of the height; q = 0.5 is the middle. Its
        // extra random values are taken only when it is drawn, which shifts all that follow.
        if (random.next() < 0.22f)
        {
            const auto q = random.next();
            juce::Path vein;
            vein.startNewSubPath (-pathOverhang, curve (-pathOverhang) + q * d);
            for (auto x = -pathOverhang + pathStep; x <= end; x += pathStep)
                vein.lineTo (x, curve (x) + q * d);
            const auto alpha = 0.08f + 0.1f * random.next();
            const auto thickness = 0.5f + 0.8f * random.next();
            g.setColour (juce::Colour (225, 225, 232).withAlpha (alpha));
            g.strokePath (vein, juce::PathStrokeType (thickness));
        }

        y0 += d;
    }
}

std::array<Vortex, 4> vorticesOf (juce::Rectangle<float> field)
{
    const auto fw = field.getWidth();
    const auto fh = field.getHeight();
    return { { { 0.24f * fw, 0.5f * fh, 1.0f },
               { 0.62f * fw, 0.35f * fh, -1.0f },
               { 0.88f * fw, 0.75f * fh, 1.0f },
               { 0.45f * fw, 0.95f * fh, -1.0f } } };
}

// Steps along a direction made of a steady drift, right and slightly down, plus a turn round each
// vortex. A line that keeps circling never reaches the x limit, so the step count ends it after
// 260 x 3 = 780 units.
juce::Path flowLine (juce::Point<float> start, const std::array<Vortex, 4>& vortices, float limit)
{
    constexpr int maximumSteps = 260;
    constexpr float stepLength = 3.0f;

    juce::Path line;
    auto p = start;
    line.startNewSubPath (p);
    for (int step = 0; step < maximumSteps && p.x < limit; ++step)
    {
        auto dx = 1.0f;
        auto dy = 0.15f;
        for (const auto& v : vortices)
        {
            // The 900 keeps the divisor above zero at the centre and puts the strongest turn 30
            // units away: e is 2600 / 1800 = 1.44 there, and the push 1.44 x 30 / 30 = 1.44
            // outweighs the drift of 1.
            const auto e = 2600.0f / ((p.y - v.y) * (p.y - v.y) + (p.x - v.x) * (p.x - v.x) + 900.0f);
            dx -= e * (p.y - v.y) * v.sense / 30.0f;
            dy += e * (p.x - v.x) * v.sense / 30.0f;
        }
        // Only the direction counts: dividing by the length keeps the steps equally long near a
        // vortex and far from it.
        const auto length = std::sqrt (dx * dx + dy * dy);
        p += juce::Point<float> (dx, dy) * (stepLength / length);
        line.lineTo (p);
    }
    return line;
}

void drawFlowLines (juce::Graphics& g,
                    const FinishColours& c,
                    juce::Rectangle<float> field,
                    const std::array<Vortex, 4>& vortices,
                    PlateRandom& random)
{
    constexpr int lines = 170;
    const auto fh = field.getHeight();

    for (int i = 0; i < lines; ++i)
    {
        const auto y = (static_cast<float> (i) / lines) * 1.3f * fh - 0.15f * fh;
        const auto line = flowLine ({ -20.0f, y }, vortices, field.getWidth() + 20.0f);
        const auto colour = (i % 3 == 0 ? c.highlightAlt : c.highlight);
        const auto alpha = 0.08f + 0.1f * random.next();
        // The same line is stroked wide and faint, then thin and stronger, for a soft glow.
        g.setColour (colour.withAlpha (0.3f * alpha));
        g.strokePath (line, juce::PathStrokeType (1.8f));
        g.setColour (colour.withAlpha (alpha));
        g.strokePath (line, juce::PathStrokeType (0.6f));
    }
}

void drawHalos (juce::Graphics& g, const FinishColours& c, const std::array<Vortex, 4>& vortices)
{
    constexpr float haloRadius = 60.0f;
    for (const auto& v : vortices)
    {
        // The rings fade from alpha 0.12 at b = 5 to 0.005 at b = 77; b has to stay below 80,
        // where alpha reaches zero.
        for (auto b = 5.0f; b <= 77.0f; b += 6.0f)
        {
            g.setColour (c.highlight.withAlpha ((1.0f - b / 80.0f) * 0.13f));
            g.drawEllipse (v.x - b, v.y - b, 2.0f * b, 2.0f * b, 1.0f);
        }
        const juce::Rectangle<float> disc (
            v.x - haloRadius, v.y - haloRadius, 2.0f * haloRadius, 2.0f * haloRadius);
        g.setGradientFill (juce::ColourGradient (c.highlight.withAlpha (0.16f),
                                                 { v.x, v.y },
                                                 c.highlight.withAlpha (0.0f),
                                                 { v.x + haloRadius, v.y },
                                                 true));
        g.fillEllipse (disc);
    }
}

void drawDotGrid (juce::Graphics& g, const FinishColours& c, juce::Rectangle<float> field)
{
    constexpr float diameter = 1.1f;
    juce::Path dots;
    int row = 0;
    // Odd rows move right by 7, half the spacing of 14, so the dots are staggered.
    for (auto y = 6.0f; y < field.getHeight(); y += 12.0f, ++row)
        for (auto x = 4.0f + 7.0f * (float) (row % 2); x < field.getWidth(); x += 14.0f)
            dots.addEllipse (x - 0.5f * diameter, y - 0.5f * diameter, diameter, diameter);

    g.setColour (c.highlight.withAlpha (0.07f));
    g.fillPath (dots);
}

void drawScratches (juce::Graphics& g,
                    const FinishColours& c,
                    juce::Rectangle<float> field,
                    PlateRandom& random)
{
    for (int i = 0; i < 28; ++i)
    {
        // All eight values are taken up front, so the order of use below, where r[4] comes before
        // r[3], has no effect on the sequence.
        std::array<float, 8> r {};
        for (auto& value : r)
            value = random.next();

        const juce::Point<float> start (r[0] * field.getWidth(), r[1] * field.getHeight());
        // The power favours short scratches: r[2] = 0.5 gives 4 + 110 x 0.218 = 28 units, where an
        // even spread would give 59.
        const auto len = 4.0f + 110.0f * std::pow (r[2], 2.2f);
        const auto theta = (r[4] - 0.5f) * 1.2f + (r[3] < 0.6f ? -0.5f : 0.9f);
        const auto bend = (r[5] - 0.5f) * len * 0.25f;
        const auto cosT = std::cos (theta);
        const auto sinT = std::sin (theta);

        juce::Path scratch;
        scratch.startNewSubPath (start);
        // The control point is the midpoint of the scratch, moved at right angles to it by bend.
        scratch.quadraticTo (
            start + juce::Point<float> (0.5f * len * cosT - bend * sinT, 0.5f * len * sinT + bend * cosT),
            start + juce::Point<float> (len * cosT, len * sinT));
        g.setColour (c.highlight.withAlpha (0.02f + 0.08f * r[6]));
        g.strokePath (scratch,
                      juce::PathStrokeType (
                          0.35f + 0.7f * r[7], juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
}

void drawShade (juce::Graphics& g, const FinishColours& c, juce::Rectangle<float> field)
{
    juce::ColourGradient shade (c.highlight.withAlpha (0.09f),
                                { 0.0f, 0.0f },
                                juce::Colours::black.withAlpha (0.25f),
                                { 0.0f, field.getHeight() },
                                false);
    constexpr float clearFrom = 0.08f, clearTo = 0.92f;
    shade.addColour (clearFrom, juce::Colours::transparentBlack);
    shade.addColour (clearTo, juce::Colours::transparentBlack);
    g.setGradientFill (shade);

    // Between its two clear stops the shade is transparent: only the top and bottom bands change.
    const auto h = field.getHeight();
    const auto top = field.withHeight (juce::jmin (h, clearFrom * h + fillSpare));
    const auto bottomY = juce::jmax (field.getY(), field.getY() + clearTo * h - fillSpare);
    const auto bottom = field.withTop (bottomY);
    // In a field less than about 4.8 units high the bands would overlap and be shaded twice, so a
    // single fill replaces them.
    if (bottom.getY() <= top.getBottom())
    {
        g.fillRect (field);
        return;
    }
    g.fillRect (top);
    g.fillRect (bottom);
}
} // namespace

void renderFinishTexture (juce::Image& image,
                          float fieldWidth,
                          float fieldHeight,
                          float pixelScale,
                          Finish finish,
                          PlateRandom& random)
{
    const auto& c = getFinishColours (finish);
    // The grain works in pixels and writes to the image directly, so it is finished before the
    // context is opened and scaled.
    fillGrain (image, c, pixelScale, random);

    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (pixelScale));

    const juce::Rectangle<float> field (fieldWidth, fieldHeight);
    const auto vortices = vorticesOf (field);
    // The calls that take the generator have to keep this order, or the same seed gives another
    // texture. The order also decides what covers what, with the shade over everything.
    drawClouds (g, c, field, random);
    drawStrata (g, field, random);
    drawFlowLines (g, c, field, vortices, random);
    drawHalos (g, c, vortices);
    drawDotGrid (g, c, field);
    drawScratches (g, c, field, random);
    drawShade (g, c, field);
}
} // namespace plovis::sarik
