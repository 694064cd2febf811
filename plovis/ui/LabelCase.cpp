/*
 * Lowers a label word by word, split at spaces only, but leaves short all-capital words and listed
 * units as written.
 */
#include "plovis/ui/LabelCase.h"

namespace plovis
{
namespace
{
constexpr int longestAbbreviation = 4;

bool isKeptUnit (const juce::String& word)
{
    // Matched with case: "dB" and "kHz" mix cases, so the abbreviation test alone would let them
    // be lowered.
    static const juce::StringArray units { "dB", "Hz", "kHz", "dBTP", "LUFS", "LU" };
    return units.contains (word);
}

bool isAbbreviation (const juce::String& word)
{
    // Only A to Z count, so "EQ-1" is judged as "EQ" and kept, while "INPUT" has five letters and
    // is lowered.
    const auto letters = word.retainCharacters ("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    return letters.isNotEmpty() && letters.length() <= longestAbbreviation
           && letters == letters.toUpperCase();
}

juce::String casedWord (const juce::String& word)
{
    return isAbbreviation (word) || isKeptUnit (word) ? word : word.toLowerCase();
}
} // namespace

juce::String toLabelCase (const juce::String& text)
{
    juce::String result;
    juce::String word;
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;
        if (c == ' ')
        {
            // Repeated spaces survive, as an empty word still adds its space.
            result << casedWord (word) << ' ';
            word.clear();
        }
        else
        {
            word += c;
        }
    }
    return result + casedWord (word);
}

juce::String withTypographicMinus (const juce::String& text)
{
    return text.replaceCharacter ('-', static_cast<juce::juce_wchar> (0x2212));
}
} // namespace plovis
