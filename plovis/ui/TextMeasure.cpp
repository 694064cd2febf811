/*
 * Lays the text out as one line of glyphs and measures their box, spaces included.
 */
#include "plovis/ui/TextMeasure.h"

namespace plovis
{
float measureTextWidth (const juce::Font& font, const juce::String& text)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    return std::ceil (glyphs.getBoundingBox (0, -1, true).getWidth());
}
} // namespace plovis
