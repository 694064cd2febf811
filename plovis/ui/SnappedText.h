#pragma once

#include <juce_graphics/juce_graphics.h>

// Text drawing that puts every glyph's anchor on the physical pixel grid, so text stays crisp at
// any interface scale. All take the graphics context's current font and colour.
namespace plovis
{
/** Moves each glyph's anchor (x, baseline) onto the grid of a physical scale (at least 0.25). */
void snapGlyphs (juce::GlyphArrangement& glyphs, float physicalScale);

/** Snaps every glyph to the context's physical pixels and draws the arrangement. */
void drawGlyphsSnapped (juce::Graphics& g, juce::GlyphArrangement glyphs);

/** juce::Graphics::drawFittedText with snapped glyphs; a minimum scale of 0 means JUCE's own. */
void drawFittedTextSnapped (juce::Graphics& g,
                            const juce::String& text,
                            juce::Rectangle<int> area,
                            juce::Justification justification,
                            int maximumLines,
                            float minimumHorizontalScale = 0.0f);

/** juce::Graphics::drawSingleLineText with snapped glyphs. */
void drawSingleLineTextSnapped (juce::Graphics& g,
                                const juce::String& text,
                                float startX,
                                float baselineY,
                                juce::Justification justification = juce::Justification::left);

/** juce::Graphics::drawText with snapped glyphs. A text too wide for the area first loses any
    positive letter spacing, then shrinks to at most 80 % of its height, and only then is cut. */
void drawTextSnapped (juce::Graphics& g,
                      const juce::String& text,
                      juce::Rectangle<float> area,
                      juce::Justification justification,
                      bool useEllipsis = false);
} // namespace plovis
