/*
 * Draws a rotary knob from a snapshot of its state, in the look of the skin in force. lookOf
 * copies what the drawing needs out of the component, and paint then works from that copy and the
 * current palette without touching the knob again. The dial is painted first by the skin's own
 * routine, inside a translucent layer when the knob is disabled, and the label and value text
 * follow outside that layer. The helpers at the top share one convention: angles in radians
 * clockwise from straight up, radii in pixels from the dial's centre.
 */
#include "plovis/ui/widgets/KnobPainter.h"

#include "plovis/ui/Fonts.h"
#include "plovis/ui/LabelCase.h"
#include "plovis/ui/Palette.h"
#include "plovis/ui/SnappedText.h"
#include "plovis/ui/sarik/SarikColours.h"
#include "plovis/ui/sarik/SarikPainters.h"
#include "plovis/ui/widgets/Knob.h"
#include "plovis/ui/widgets/SarikKnob.h"

#include <cmath>

namespace plovis
{
namespace
{
constexpr int scaleDots = 11;
// A dot fades out over this normalised distance beyond the lit range.
constexpr float dotFade = 0.05f;

struct Dial
{
    juce::Point<float> c;
    float r;
    float angle;

    juce::Point<float> at (float angleRadians, float radius) const
    {
        // Screen y grows downwards, hence the negated cosine: angle 0 lands straight above the
        // centre and a quarter turn lands to its right.
        return c + juce::Point<float> (std::sin (angleRadians), -std::cos (angleRadians)) * radius;
    }
};

Dial dialOf (const KnobLook& look)
{
    return { look.dial.getCentre(), look.dial.getWidth() / 2.0f, Knob::angleFor (look.value) };
}

juce::Rectangle<float> circle (juce::Point<float> c, float r)
{
    return { c.x - r, c.y - r, 2.0f * r, 2.0f * r };
}

juce::PathStrokeType roundStroke (float thickness)
{
    // The rounded caps reach half the thickness past each end of a line, which callers allow for
    // when they place end points.
    return { thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded };
}

void strokeLine (juce::Graphics& g, juce::Point<float> from, juce::Point<float> to, float thickness)
{
    juce::Path line;
    line.startNewSubPath (from);
    line.lineTo (to);
    g.strokePath (line, roundStroke (thickness));
}

juce::Path arc (juce::Point<float> c, float radius, float from, float to)
{
    juce::Path path;
    // The angles follow the same clockwise-from-top convention as Knob::angleFor, so its results
    // go in unchanged. The final true starts a new sub-path, so no line leads into the arc.
    path.addCentredArc (c.x, c.y, radius, radius, 0.0f, from, to, true);
    return path;
}

// By size: large, medium, small.
template <typename T>
T bySize (int size, T large, T medium, T small)
{
    // Out-of-range sizes fold onto the nearest end: below 0 counts as large, above 2 as small.
    return size <= 0 ? large : (size == 1 ? medium : small);
}

juce::Colour instrumentAccent (const KnobLook& look)
{
    if (! look.accentOverride)
        return getPalette().activeAccent();
    // Works on a copy, so the override goes through the same activeAccent() choice as the
    // palette's own accent while the palette in force stays as it is.
    auto palette = getPalette();
    palette.accent = *look.accentOverride;
    return palette.activeAccent();
}

void paintScale (juce::Graphics& g, const KnobLook& look, const Dial& d, juce::Colour accent)
{
    const auto& p = getPalette();
    const auto origin = look.bipolar ? 0.5f : 0.0f;
    // The lit range runs between origin and value in either direction: a bipolar knob at 0.25
    // lights 0.25 to 0.5, a unipolar one 0 to 0.25.
    const auto litFrom = juce::jmin (look.value, origin);
    const auto litTo = juce::jmax (look.value, origin);
    const auto lit = look.size == 0 ? accent.darker (0.2f) : p.text;
    // The unlit colour moves from 18 towards 40 percent of the dim text colour as hover or drag
    // rises; the larger of the two counts, so they don't add up.
    const auto unlit =
        p.textDisabled.interpolatedWith (p.textDim, 0.18f + 0.22f * juce::jmax (look.hover, look.drag));

    for (int i = 0; i < scaleDots; ++i)
    {
        const auto pos = static_cast<float> (i) / static_cast<float> (scaleDots - 1);
        const auto outside = pos < litFrom ? litFrom - pos : (pos > litTo ? pos - litTo : 0.0f);
        // With a unipolar value of 0.27 the dot at 0.3 lies 0.03 outside and is lit by 1 - 0.03 /
        // 0.05 = 0.4. As the fade is shorter than the dot spacing, the next dot comes up gradually
        // while those beyond it stay unlit.
        const auto light = juce::jlimit (0.0f, 1.0f, 1.0f - outside / dotFade);
        const auto major = i == 0 || i == scaleDots / 2 || i == scaleDots - 1;
        // The minimum diameters take over on smaller dials, below a radius of 50 for the end and
        // centre dots and 52 for the others.
        const auto diameter = major ? juce::jmax (0.068f * d.r, 3.4f) : juce::jmax (0.05f * d.r, 2.6f);
        g.setColour (unlit.interpolatedWith (lit, light));
        // Each centre is pulled in by the dot's own radius plus half a pixel, so large and small
        // dots line up on their outer edge inside the dial.
        g.fillEllipse (circle (d.at (Knob::angleFor (pos), d.r - diameter / 2.0f - 0.5f), diameter / 2.0f));
    }
}
} // namespace

//==============================================================================
KnobLook KnobPainter::lookOf (const Knob& knob)
{
    KnobLook look;
    look.bounds = knob.getLocalBounds().toFloat();
    look.dial = knob.getDialBounds();
    look.labelArea = knob.getLabelBounds();
    look.valueArea = knob.getValueBounds();
    // The animated value, not the last reported one, so the dial glides to a new setting.
    look.value = knob.getDisplayedValue();
    look.hover = knob.getHoverAmount();
    look.drag = knob.getDragAmount();
    look.bipolar = knob.getStyle() == Knob::Style::bipolar;
    look.size = knob.size;
    look.accentOverride = knob.accentOverride;
    look.showValue = knob.showValue;
    look.valueOnly = knob.valueOnly;
    look.enabled = knob.isEnabled();
    // False counts focus on the knob itself only, not on a child component.
    look.focused = knob.hasKeyboardFocus (false);
    look.textEntryOpen = knob.getTextEntry() != nullptr;
    look.label = knob.getLabel();
    look.valueText = knob.getDisplayText();
    return look;
}

void KnobPainter::paint (juce::Graphics& g, const KnobLook& look)
{
    const auto& p = getPalette();

    // The layer fades the dial as one picture; fading each shape separately would let the lower
    // ones show through.
    if (! look.enabled)
        g.beginTransparencyLayer (disabledOpacity);

    if (p.isSkin (Skin::instrument))
        paintInstrument (g, look);
    else if (p.isSkin (Skin::studio))
        paintStudio (g, look);
    else
        paintSarik (g, look);

    // Closed before the texts, which pick their own disabled colours and would otherwise be dimmed
    // twice. The condition must match the one that opened the layer.
    if (! look.enabled)
        g.endTransparencyLayer();

    if (p.isSkin (Skin::instrument))
        paintTexts (
            g, look, bySize (look.size, 14.0f, 12.5f, 12.0f), bySize (look.size, 15.0f, 13.5f, 12.5f));
    else if (p.isSkin (Skin::studio))
        paintTexts (g, look, 12.0f, 13.0f);
    else
        paintSarikTexts (g, look);
}

//==============================================================================
void KnobPainter::paintInstrument (juce::Graphics& g, const KnobLook& look)
{
    const auto& p = getPalette();
    const auto d = dialOf (look);
    const auto size = juce::jlimit (0, 2, look.size);
    const auto accent = instrumentAccent (look);

    paintScale (g, look, d, accent);

    const auto b = (size == 2 ? 0.7f : 0.75f) * d.r;
    const auto body = circle (d.c, b);
    const auto base =
        bySize (size, accent, p.text.brighter (0.03f), p.panel)
            .interpolatedWith (size == 1 ? p.textDim : juce::Colours::white, 0.08f * look.hover);

    // Shadows sink as the knob is held and lift as it is hovered.
    const auto u = (0.3f * look.hover + 1.0f - 0.45f * look.drag) * juce::jmax (0.06f * b, 1.5f);
    // A faint disc 1.5 pixels larger all round and a darker one of the body's size form the
    // shadow, both shifted down in proportion to u. They must come before the body, which covers
    // all but their lower edges.
    g.setColour (juce::Colours::black.withAlpha (0.07f));
    g.fillEllipse (d.c.x - b - 1.5f, d.c.y - b - 1.5f + 1.8f * u, 2.0f * b + 3.0f, 2.0f * b + 3.0f);
    g.setColour (juce::Colours::black.withAlpha (size == 2 ? 0.24f : 0.17f));
    g.fillEllipse (body.translated (0.0f, u));

    g.setGradientFill (juce::ColourGradient::vertical (
        base.interpolatedWith (juce::Colours::white, bySize (size, 0.12f, 0.07f, 0.35f)),
        body.getY(),
        base.darker (size == 2 ? 0.05f : 0.08f),
        body.getBottom()));
    g.fillEllipse (body);

    const auto white = juce::Colours::white;
    // Two rims, light above and dark below. Each gradient is clear from the centre line onwards,
    // so a full ellipse shows in one half only.
    g.setGradientFill (juce::ColourGradient::vertical (
        white.withAlpha (bySize (size, 0.35f, 0.16f, 0.9f)), body.getY(), white.withAlpha (0.0f), d.c.y));
    g.drawEllipse (body.reduced (0.75f), 1.0f);
    const auto black = juce::Colours::black;
    g.setGradientFill (juce::ColourGradient::vertical (
        black.withAlpha (0.0f), d.c.y, black.withAlpha (size == 2 ? 0.28f : 0.22f), body.getBottom()));
    g.drawEllipse (body.reduced (0.5f), 1.0f);

    g.setColour (bySize (size, white.withAlpha (0.16f), white.withAlpha (0.08f), black.withAlpha (0.08f)));
    g.drawEllipse (circle (d.c, 0.85f * b), 1.0f);

    const auto t = juce::jmax (0.095f * b, 2.5f);
    g.setColour (size == 1 ? p.panel : p.text);
    // The line ends 0.85 t inside the body and its round cap adds 0.5 t, which leaves 0.35 t clear
    // of the edge.
    strokeLine (g, d.at (d.angle, 0.3f * b), d.at (d.angle, b - 0.85f * t), t);

    if (look.focused)
    {
        g.setColour (p.text);
        // On a medium dial of radius 40 the body's radius is 30, so the ring covers 33.5 to 35.5
        // and stays inside the major dots, which reach in to 36.1.
        g.drawEllipse (circle (d.c, b + 4.5f), 2.0f);
    }
}

//==============================================================================
void KnobPainter::paintStudio (juce::Graphics& g, const KnobLook& look)
{
    const auto& p = getPalette();
    const auto d = dialOf (look);
    const auto& accent = look.accentOverride ? *look.accentOverride : p.accent;
    const auto a = 0.86f * d.r;
    const auto c = 0.64f * d.r;
    const auto t = juce::jmax (0.095f * d.r, 2.5f);
    const auto sweepStart = Knob::angleFor (0.0f);
    // Here the origin is an angle: 0 is the top centre, the same place as a normalised 0.5.
    const auto origin = look.bipolar ? 0.0f : sweepStart;
    const auto black = juce::Colours::black;
    const auto white = juce::Colours::white;

    // The radial shadow is fully clear 0.93 r from its centre, before the edge of the disc it
    // fills, so no outline shows.
    g.setGradientFill (juce::ColourGradient (black.withAlpha (0.55f),
                                             d.c.x,
                                             d.c.y + 0.12f * d.r,
                                             black.withAlpha (0.0f),
                                             d.c.x,
                                             d.c.y + 1.05f * d.r,
                                             true));
    g.fillEllipse (circle ({ d.c.x, d.c.y + 0.1f * d.r }, 1.1f * d.r));

    g.setColour (white.withAlpha (0.06f + 0.03f * look.hover));
    g.strokePath (arc (d.c, a, sweepStart, -sweepStart), roundStroke (t));

    // At the origin the arc has no length, so both it and its glow are left out.
    if (std::abs (d.angle - origin) > 0.001f)
    {
        const auto valueArc = arc (d.c, a, juce::jmin (d.angle, origin), juce::jmax (d.angle, origin));
        juce::FillType fill (juce::ColourGradient (
            accent.secondary, d.c.x - d.r, d.c.y + d.r, accent.primary, d.c.x + d.r, d.c.y - d.r, false));
        const auto glow = 0.1f + 0.1f * look.hover + 0.15f * look.drag;
        // The glow is built from wide to narrow, 3.7, 2.8 and 1.9 times t, at a third, a half and
        // all of the glow opacity. The passes overlap, so it is strongest next to the arc.
        for (int n = 3; n >= 1; --n)
        {
            fill.setOpacity (glow / static_cast<float> (n));
            g.setFillType (fill);
            g.strokePath (valueArc, roundStroke ((0.9f * static_cast<float> (n) + 1.0f) * t));
        }
        // The loop leaves the fill at glow opacity; it has to be opaque again for the arc itself.
        fill.setOpacity (1.0f);
        g.setFillType (fill);
        g.strokePath (valueArc, roundStroke (t));
    }

    const auto cap = circle (d.c, c);
    g.setGradientFill (juce::ColourGradient::vertical (
        p.faceHover.brighter (0.05f + 0.1f * look.hover), cap.getY(), p.window, cap.getBottom()));
    g.fillEllipse (cap);
    g.setGradientFill (
        juce::ColourGradient::vertical (white.withAlpha (0.16f), cap.getY(), white.withAlpha (0.0f), d.c.y));
    g.drawEllipse (cap.reduced (0.5f), 1.0f);

    g.setColour (p.text.withAlpha (0.92f));
    strokeLine (g, d.at (d.angle, 0.38f * c), d.at (d.angle, 0.82f * c), juce::jmax (0.07f * d.r, 2.0f));

    // The end dot is drawn even when the arc is skipped, so the position stays marked at the
    // origin.
    const auto end = d.at (d.angle, a);
    g.setColour (accent.primary.withAlpha (0.25f + 0.25f * look.drag));
    g.fillEllipse (circle (end, 1.24f * t));
    g.setColour (white.withAlpha (0.95f));
    g.fillEllipse (circle (end, 0.62f * t));

    if (look.focused)
    {
        g.setColour (accent.primary.withAlpha (0.8f));
        // With a radius of 40 the cap ends at 25.6 and the track begins at 32.5; the ring, at
        // 29.6, sits in the gap between them.
        g.drawEllipse (circle (d.c, c + 4.0f), 1.5f);
    }
}

//==============================================================================
void KnobPainter::paintSarik (juce::Graphics& g, const KnobLook& look)
{
    const auto focusColour = sarik::white.withAlpha (0.7f);
    constexpr float focusThickness = 1.2f;

    // Without a dial, the focus frame follows the knob's whole bounds; the value well comes later,
    // from paintSarikTexts.
    if (look.valueOnly)
    {
        if (look.focused)
        {
            g.setColour (focusColour);
            g.drawRoundedRectangle (look.bounds.reduced (0.5f), 3.5f, focusThickness);
        }
        return;
    }

    const juce::Point<float> centre { look.dial.getCentreX(), look.dial.getCentreY() - 1.0f };
    // The dial area is 1.45 times the knob's own size: a width of 58 gives a radius of 20, leaving
    // 9 pixels around it for the focus ring at 23.5.
    const auto radius = look.dial.getWidth() * 0.5f / 1.45f;
    sarik::drawKnob (g, centre, radius, look.value, true, look.hover);

    if (look.focused)
    {
        g.setColour (focusColour);
        g.drawEllipse (circle (centre, radius + 3.5f), focusThickness);
    }
}

//==============================================================================
void KnobPainter::paintTexts (juce::Graphics& g, const KnobLook& look, float labelSize, float valueSize)
{
    const auto& p = getPalette();

    g.setFont (makeFont (1.12f * labelSize, 1, false));
    g.setColour (look.enabled ? p.textDim.interpolatedWith (p.text, 0.5f * juce::jmax (look.hover, look.drag))
                              : p.textFaint);
    drawFittedTextSnapped (
        g, toLabelCase (look.label), look.labelArea, juce::Justification::centred, 1, 0.75f);

    // An open text entry takes the value's place, so only the label is drawn then.
    if (! look.showValue || look.textEntryOpen)
        return;

    g.setFont (numberFont (valueSize, 2));
    g.setColour (look.enabled ? p.text : p.textFaint);
    drawFittedTextSnapped (g, look.valueText, look.valueArea, juce::Justification::centred, 1, 0.8f);
}

void KnobPainter::paintSarikTexts (juce::Graphics& g, const KnobLook& look)
{
    const auto alpha = look.enabled ? 1.0f : 0.5f;

    if (! look.valueOnly)
    {
        const auto area = look.labelArea.toFloat();
        sarik::drawEngravedText (g,
                                 look.label,
                                 area.getCentreX(),
                                 area.getBottom() - 4.0f,
                                 11.5f,
                                 look.enabled ? 0.92f : 0.5f,
                                 look.bounds.getWidth() - 10.0f);
    }

    if (! look.showValue)
        return;

    const auto well = look.valueArea.toFloat();
    // The well is drawn even while a text entry is open; just the number and unit are held back.
    sarik::drawGlassWell (g, well, sarik::Finish::black);
    if (look.textEntryOpen)
        return;

    const auto [number, unit] = splitValueText (look.valueText);
    sarik::drawValueText (
        g, well, number, 13.0f, unit, alpha, juce::Justification::centred, sarik::brightWhite);
}

std::pair<juce::String, juce::String> KnobPainter::splitValueText (const juce::String& text)
{
    const auto t = text.trim();
    const auto space = t.lastIndexOfChar (' ');
    // The last word is split off as the unit only if it has no digit: "-6.0 dB" gives "-6.0" and
    // "dB", and "1 200 Hz" gives "1 200" and "Hz", but "1 200" stays whole. Text without a space
    // yields -1 here and also stays whole, with an empty unit.
    if (space >= 1)
        if (const auto unit = t.substring (space + 1); ! unit.containsAnyOf ("0123456789"))
            return { t.substring (0, space), unit };
    return { t, {} };
}
} // namespace plovis
