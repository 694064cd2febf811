#include "plovis/core/PresetNameRules.h"

namespace plovis
{
namespace
{
bool isControlCharacter (juce::juce_wchar c) { return c < 0x20 || (c >= 0x7f && c <= 0x9f); }

juce::String withoutControlCharacters (const juce::String& text)
{
    juce::String result;

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();

        if (! isControlCharacter (c))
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
    const auto cleaned = juce::File::createLegalFileName (withoutControlCharacters (typedName).trim());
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
