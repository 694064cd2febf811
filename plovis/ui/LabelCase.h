#pragma once

#include <juce_core/juce_core.h>

namespace plovis
{
/** Lower-cases each space-separated word, except short all-capital abbreviations (at most four
    letters: "A/B", "MIDI") and the unit names "dB", "Hz", "kHz", "dBTP", "LUFS" and "LU". Spaces
    are kept exactly as they were. */
juce::String toLabelCase (const juce::String& text);

/** The text with every hyphen-minus replaced by a typographic minus sign (U+2212). */
juce::String withTypographicMinus (const juce::String& text);
} // namespace plovis
