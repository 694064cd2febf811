#pragma once

#include <juce_graphics/juce_graphics.h>

namespace plovis
{
/** The width a text takes in a font as laid out for drawing, rounded up to whole pixels. */
float measureTextWidth (const juce::Font& font, const juce::String& text);
} // namespace plovis
