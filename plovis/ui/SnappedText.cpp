/*
 * Lays out text with JUCE's glyph arrangements, then nudges each glyph onto the physical pixel
 * grid before drawing it. The text functions differ in layout alone: each returns early when there
 * is nothing to draw, builds an arrangement in the context's font and hands it to
 * drawGlyphsSnapped, which asks the context for its scale. Snapping comes last, after fitting and
 * justification, because either would move the glyphs off the grid again.
 */
#include "plovis/ui/SnappedText.h"

#include "plovis/ui/TextMeasure.h"

namespace plovis
{
namespace
{
// The floor also keeps snapped from dividing by zero.
constexpr float smallestSnapScale = 0.25f;
constexpr float smallestShrink = 0.8f;

float snapScaleOf (juce::Graphics& g) { return g.getInternalContext().getPhysicalPixelScaleFactor(); }

// At scale 1.5, 10.3 becomes 15.45, rounds to pixel 15 and returns as 10.0.
float snapped (float value, float scale) { return static_cast<float> (std::round (value * scale)) / scale; }
} // namespace

void snapGlyphs (juce::GlyphArrangement& glyphs, float physicalScale)
{
    const auto s = juce::jmax (physicalScale, smallestSnapScale);
    for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
    {
        auto& glyph = glyphs.getGlyph (i);
        const auto x = glyph.getLeft();
        const auto y = glyph.getBaselineY();
        // moveBy takes an offset, hence the differences. Each glyph is rounded by itself, so gaps
        // between neighbours can change slightly, but rounding errors don't add up along the line.
        glyph.moveBy (snapped (x, s) - x, snapped (y, s) - y);
    }
}

void drawGlyphsSnapped (juce::Graphics& g, juce::GlyphArrangement glyphs)
{
    snapGlyphs (glyphs, snapScaleOf (g));
    glyphs.draw (g);
}

void drawFittedTextSnapped (juce::Graphics& g,
                            const juce::String& text,
                            juce::Rectangle<int> area,
                            juce::Justification justification,
                            int maximumLines,
                            float minimumHorizontalScale)
{
    if (text.isEmpty() || area.isEmpty() || ! g.clipRegionIntersects (area))
        return;

    juce::GlyphArrangement glyphs;
    glyphs.addFittedText (g.getCurrentFont(),
                          text,
                          static_cast<float> (area.getX()),
                          static_cast<float> (area.getY()),
                          static_cast<float> (area.getWidth()),
                          static_cast<float> (area.getHeight()),
                          justification,
                          maximumLines,
                          minimumHorizontalScale);
    drawGlyphsSnapped (g, std::move (glyphs));
}

void drawSingleLineTextSnapped (juce::Graphics& g,
                                const juce::String& text,
                                float startX,
                                float baselineY,
                                juce::Justification justification)
{
    if (text.isEmpty())
        return;

    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (g.getCurrentFont(), text, startX, baselineY);

    // The -1 takes in every glyph, and spaces count towards the width. Left-justified text needs
    // no shift, as it already starts at startX.
    const auto width = glyphs.getBoundingBox (0, -1, true).getWidth();
    if (justification.testFlags (juce::Justification::right))
        glyphs.moveRangeOfGlyphs (0, -1, -width, 0.0f);
    else if (justification.testFlags (juce::Justification::horizontallyCentred))
        glyphs.moveRangeOfGlyphs (0, -1, -width / 2.0f, 0.0f);

    drawGlyphsSnapped (g, std::move (glyphs));
}

void drawTextSnapped (juce::Graphics& g,
                      const juce::String& text,
                      juce::Rectangle<float> area,
                      juce::Justification justification,
                      bool useEllipsis)
{
    // The float area is rounded outwards, so text touching only part of a pixel at the clip's edge
    // is not skipped.
    if (text.isEmpty() || area.isEmpty() || ! g.clipRegionIntersects (area.getSmallestIntegerContainer()))
        return;

    auto font = g.getCurrentFont();
    const auto available = area.getWidth();
    if (measureTextWidth (font, text) > available)
    {
        // The minimum removes positive spacing but leaves negative spacing as it is, so text is
        // never widened here.
        font = font.withExtraKerningFactor (juce::jmin (font.getExtraKerningFactor(), 0.0f));
        const auto tightWidth = measureTextWidth (font, text);
        // With 100 available, a tight width of 110 gives a factor of about 0.91 and fits; 150
        // would need 0.67, is held at 0.8 and still takes about 120, so the next step cuts it.
        if (tightWidth > available)
            font.setHeight (font.getHeight() * juce::jmax (available / tightWidth, smallestShrink));
    }

    juce::GlyphArrangement glyphs;
    // Laid out at the origin, since justifyGlyphs then moves the whole line into the area.
    glyphs.addCurtailedLineOfText (font, text, 0.0f, 0.0f, available, useEllipsis);
    glyphs.justifyGlyphs (
        0, glyphs.getNumGlyphs(), area.getX(), area.getY(), area.getWidth(), area.getHeight(), justification);
    drawGlyphsSnapped (g, std::move (glyphs));
}
} // namespace plovis
