/*
 * Reads and writes preset documents as ValueTrees. Each read passes through the size-capped loader
 * and the safe XML reader, and a failure at any stage comes out as an invalid tree. For saving,
 * addAttributes marks a snapshot before write turns it into XML text.
 */
#include "plovis/core/PresetFile.h"

#include "plovis/core/AtomicFileWriter.h"
#include "plovis/core/ParameterSnapshot.h"
#include "plovis/core/SafeXmlReader.h"
#include "plovis/core/StateKeys.h"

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

    // A file of exactly maxFileBytes is accepted. If more remains after the capped read, the whole
    // file is refused instead of passing on a document cut short.
    if (! in.isExhausted())
        return {};

    return juce::String::createStringFromData (data.getData(), (int) data.getSize());
}
} // namespace

juce::ValueTree PresetFile::read (const juce::File& file)
{
    if (const auto xml = SafeXmlReader::parse (readCapped (file)))
        return juce::ValueTree::fromXml (*xml);

    return {};
}

juce::ValueTree PresetFile::readForState (const juce::File& file, juce::AudioProcessorValueTreeState& state)
{
    auto document = read (file);

    // The child is a handle to the node inside document, so settling it changes the returned tree.
    // Children with an unknown id stay as they were read.
    for (auto child : document)
        if (auto* parameter = state.getParameter (child[keys::id].toString()))
            settleStoredValue (*parameter, child);

    return document;
}

juce::String PresetFile::readDescription (const juce::File& file)
{
    // An invalid tree gives a void property, which turns into an empty string, so a failed read
    // needs no branch of its own.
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
