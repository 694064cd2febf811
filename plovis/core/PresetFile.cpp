#include "plovis/core/PresetFile.h"

#include "plovis/core/AtomicFileWriter.h"
#include "plovis/core/StateKeys.h"

#include <cmath>

namespace plovis
{
namespace
{
const juce::Identifier pluginAttribute { "plugin" };
const juce::Identifier formatVersionAttribute { "formatVersion" };
const juce::Identifier descriptionAttribute { "description" };
constexpr int formatVersion = 1;

#ifdef JucePlugin_VersionString
const juce::String productVersion { JucePlugin_VersionString };
#else
const juce::String productVersion { "1.0.12" };
#endif

// The whole file when it is no larger than a preset can be; nothing otherwise. The read is
// capped too, in case the file grows after its size was taken.
juce::String readCapped (const juce::File& file)
{
    if (! file.existsAsFile() || file.getSize() > PresetFile::maxFileBytes)
        return {};

    juce::FileInputStream in (file);

    if (! in.openedOk())
        return {};

    juce::MemoryBlock data;
    in.readIntoMemoryBlock (data, (ssize_t) PresetFile::maxFileBytes);

    if (! in.isExhausted())
        return {};

    return juce::String::createStringFromData (data.getData(), (int) data.getSize());
}

bool hasModestMarkup (const juce::String& text)
{
    int count = 0;

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
        if (p.getAndAdvance() == '<' && ++count > PresetFile::maxMarkupCount)
            return false;

    return true;
}

// A plain decimal number: optional sign, digits with an optional fraction, optional exponent.
bool isNumberText (const juce::String& text)
{
    auto p = text.getCharPointer();
    int mantissaDigits = 0;

    if (*p == '+' || *p == '-')
        ++p;

    for (; p.isDigit(); ++p)
        ++mantissaDigits;

    if (*p == '.')
        for (++p; p.isDigit(); ++p)
            ++mantissaDigits;

    if (mantissaDigits == 0)
        return false;

    if (*p == 'e' || *p == 'E')
    {
        ++p;

        if (*p == '+' || *p == '-')
            ++p;

        if (! p.isDigit())
            return false;

        while (p.isDigit())
            ++p;
    }

    return p.isEmpty();
}

// Values are applied as floats, so a double beyond the float range is no usable number either.
bool isFiniteNumber (const juce::var& value)
{
    if (value.isString() && ! isNumberText (value.toString().trim()))
        return false;

    if (! (value.isString() || value.isDouble() || value.isInt() || value.isInt64() || value.isBool()))
        return false;

    return std::isfinite ((float) (double) value);
}
} // namespace

juce::ValueTree PresetFile::read (const juce::File& file)
{
    const auto text = readCapped (file);

    if (text.isEmpty() || ! hasModestMarkup (text))
        return {};

    if (const auto xml = juce::parseXML (text))
        return juce::ValueTree::fromXml (*xml);

    return {};
}

juce::ValueTree PresetFile::readForState (const juce::File& file, juce::AudioProcessorValueTreeState& state)
{
    auto document = read (file);

    for (auto child : document)
    {
        auto* parameter = state.getParameter (child[keys::id].toString());

        if (parameter != nullptr && child.hasProperty (keys::value) && ! isFiniteNumber (child[keys::value]))
            child.setProperty (
                keys::value, parameter->convertFrom0to1 (parameter->getDefaultValue()), nullptr);
    }

    return document;
}

juce::String PresetFile::readDescription (const juce::File& file)
{
    return read (file)[descriptionAttribute].toString();
}

bool PresetFile::write (const juce::ValueTree& document, const juce::File& file)
{
    const auto xml = document.createXml();

    return xml != nullptr && AtomicFileWriter::writeText (file, xml->toString());
}

void PresetFile::addAttributes (juce::ValueTree& snapshot,
                                const juce::String& pluginName,
                                const juce::String& description)
{
    snapshot.setProperty (pluginAttribute, pluginName, nullptr);
    snapshot.setProperty (formatVersionAttribute, formatVersion, nullptr);

    if (description.isNotEmpty())
        snapshot.setProperty (descriptionAttribute, description, nullptr);

    snapshot.setProperty (keys::savedBy, productVersion, nullptr);
}
} // namespace plovis
