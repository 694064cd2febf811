#include "plovis/core/PresetNameRules.h"

namespace plovis
{
namespace
{
bool isControlCharacter (juce::juce_wchar c) { return c < 0x20 || (c >= 0x7f && c <= 0x9f); }

// Unicode's white space beyond the ASCII space (the controls among it are removed anyway).
bool isUnicodeSpace (juce::juce_wchar c)
{
    return c == 0xa0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200a) || c == 0x2028 || c == 0x2029
           || c == 0x202f || c == 0x205f || c == 0x3000;
}

// Unicode's format characters: invisible marks such as the zero-width space and joiners, the
// byte-order mark, the soft hyphen and the bidirectional controls, which can also make a name
// read in another order than it is stored.
bool isFormatCharacter (juce::juce_wchar c)
{
    return c == 0xad || (c >= 0x600 && c <= 0x605) || c == 0x61c || c == 0x6dd || c == 0x70f || c == 0x890
           || c == 0x891 || c == 0x8e2 || c == 0x180e || (c >= 0x200b && c <= 0x200f)
           || (c >= 0x202a && c <= 0x202e) || (c >= 0x2060 && c <= 0x2064) || (c >= 0x2066 && c <= 0x206f)
           || c == 0xfeff || (c >= 0xfff9 && c <= 0xfffb) || c == 0x110bd || c == 0x110cd
           || (c >= 0x13430 && c <= 0x1343f) || (c >= 0x1bca0 && c <= 0x1bca3)
           || (c >= 0x1d173 && c <= 0x1d17a) || c == 0xe0001 || (c >= 0xe0020 && c <= 0xe007f);
}

// A name is shown as it is stored: what cannot be seen is no part of it. Unicode spaces become
// plain spaces, so a name of nothing but spaces is trimmed away like one of ASCII spaces.
juce::String withOnlyVisibleCharacters (const juce::String& text)
{
    juce::String result;

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();

        if (isUnicodeSpace (c))
            result << ' ';
        else if (! isControlCharacter (c) && ! isFormatCharacter (c))
            result << juce::String::charToString (c);
    }

    return result;
}

juce::String withoutLeadingDotsAndTildes (juce::String text)
{
    for (text = text.trimStart(); text.startsWithChar ('.') || text.startsWithChar ('~');)
        text = text.substring (1).trimStart();

    return text;
}

bool isDeviceName (const juce::String& name)
{
    static const juce::StringArray fixed { "CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$" };
    const auto stem = name.upToFirstOccurrenceOf (".", false, false).trimEnd().toUpperCase();

    if (fixed.contains (stem))
        return true;

    return stem.length() == 4 && (stem.startsWith ("COM") || stem.startsWith ("LPT"))
           && juce::CharacterFunctions::isDigit (stem[3]);
}
} // namespace

juce::String PresetNameRules::makeLegal (const juce::String& typedName)
{
    const auto cleaned = juce::File::createLegalFileName (withOnlyVisibleCharacters (typedName).trim());
    const auto legal = withoutLeadingDotsAndTildes (cleaned).trimEnd();

    return isDeviceName (legal) ? juce::String() : legal;
}

bool PresetNameRules::isReserved (const juce::String& legalName,
                                  const std::vector<FactoryPreset>& factoryPresets)
{
    if (legalName == initName || legalName == defaultName)
        return true;

    for (const auto& preset : factoryPresets)
        if (preset.name == legalName)
            return true;

    return false;
}
} // namespace plovis
