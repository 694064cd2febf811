/*
 * Converts the plug-in's state to and from the binary chunk. Reading goes from the envelope
 * through UTF-8 and XML checks to a ValueTree, which is upgraded, settled and split into the
 * parameter tree and the A/B comparison. Writing goes the other way: a copy of the tree takes the
 * present parameter values, the comparison and the version and build marks, then becomes XML
 * inside the envelope. decode and encode work on trees of their own, while read and write connect
 * them to the live state and the ABCompare object.
 */
#include "plovis/core/PluginState.h"

#include "plovis/core/ParameterSnapshot.h"
#include "plovis/core/SafeXmlReader.h"
#include "plovis/core/StateKeys.h"

#include <string_view>

namespace plovis
{
namespace
{
// JUCE's binary envelope: a magic number and the text length, both little-endian, then the text.
constexpr juce::uint32 envelopeMagic = 0x21324356;
constexpr int envelopeHeaderSize = 8;

const juce::String buildVersion { JucePlugin_VersionString };

/** The XML text of a chunk, or an empty view when the chunk is no complete JUCE envelope. */
std::string_view envelopeText (const void* data, int sizeInBytes)
{
    // The size is tested first, so that both header words can be read. A chunk of 8 bytes or fewer
    // has no room for text and is refused.
    if (data == nullptr || sizeInBytes <= envelopeHeaderSize
        || juce::ByteOrder::littleEndianInt (data) != envelopeMagic)
        return {};

    const auto length = juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));

    // The subtraction cannot go below 1 after the size test above. A chunk of 108 bytes may state
    // up to 100 bytes of text; anything after the stated length stays outside the view.
    if (length > (juce::uint32) (sizeInBytes - envelopeHeaderSize))
        return {};

    return { static_cast<const char*> (data) + envelopeHeaderSize, (size_t) length };
}

void upgrade (juce::ValueTree& tree, const PluginState::Upgrader& upgradeState)
{
    // Calling an empty std::function would throw, so having no upgrader means that the tree is
    // taken as it is.
    if (! upgradeState)
        return;

    // Each call lifts the tree by one version. With currentVersion at 1, a tree of version 0 gets
    // one call with 0, and a tree of version 1 gets none.
    for (auto version = readClampedInt (tree[keys::stateVersion], 0, PluginState::currentVersion);
         version < PluginState::currentVersion;
         ++version)
        upgradeState (tree, version);
}

// A parameter the chunk does not list returns to its default instead of keeping whatever it had;
// a value is read by the same rule as in preset files, and one that is no finite number would
// reach the audio as NaN, so it gives the default too.
void settleParameterValues (const juce::AudioProcessorValueTreeState& state, juce::ValueTree& tree)
{
    for (auto* parameter : state.processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);

        if (ranged == nullptr)
            continue;

        const auto defaultValue = static_cast<double> (defaultPlainValue (*ranged));
        bool listed = false;

        // The loop goes on after a match, so when a chunk lists the same id twice, both children
        // are settled.
        for (auto child : tree)
        {
            if (child[keys::id].toString() != ranged->paramID)
                continue;

            listed = true;
            settleStoredValue (*ranged, child);
        }

        if (! listed)
            tree.appendChild (
                juce::ValueTree (keys::param,
                                 { { keys::id, ranged->paramID }, { keys::value, defaultValue } }),
                nullptr);
    }
}

// Needs the settled tree: settleParameterValues has by then given both parameters a child, and
// their values can be read as plain numbers.
void applyAutoReleaseRule (const juce::AudioProcessorValueTreeState& state, juce::ValueTree& tree)
{
    auto* release = state.getParameter (releaseId);
    auto* autoRelease = state.getParameter (autoReleaseId);
    auto releaseChild = tree.getChildWithProperty (keys::id, releaseId);
    const auto autoReleaseChild = tree.getChildWithProperty (keys::id, autoReleaseId);

    if (release == nullptr || autoRelease == nullptr || ! releaseChild.isValid()
        || ! autoReleaseChild.isValid())
        return;

    const auto automatic = static_cast<double> (autoReleaseChild[keys::value]) >= 0.5;
    // The tree holds plain values but the tolerance is a normalised one, so Release is converted
    // before the comparison and its minimum is converted back before it is stored.
    const auto releaseNormalised =
        release->convertTo0to1 (static_cast<float> (static_cast<double> (releaseChild[keys::value])));

    if (automatic && releaseNormalised > releaseAtMinimumTolerance)
        releaseChild.setProperty (
            keys::value, static_cast<double> (release->convertFrom0to1 (0.0f)), nullptr);
}

/** Removes every "AB_COMPARE" child and returns the first, or an invalid tree when there was none. */
juce::ValueTree takeAbCompare (juce::ValueTree& tree)
{
    const auto first = tree.getChildWithName (keys::abCompare);

    // The search starts again after each removal instead of iterating over a list that shrinks.
    // The first child outlives its removal because the ValueTree handle shares ownership of its
    // node.
    for (auto child = first; child.isValid(); child = tree.getChildWithName (keys::abCompare))
        tree.removeChild (child, nullptr);

    return first;
}
} // namespace

PluginState::Decoded PluginState::decode (const juce::AudioProcessorValueTreeState& state,
                                          const juce::Identifier& type,
                                          const void* data,
                                          int sizeInBytes,
                                          const Upgrader& upgradeState)
{
    const auto xml = parseChunk (data, sizeInBytes);

    if (xml == nullptr || ! xml->hasTagName (type.toString()))
        return {};

    auto tree = juce::ValueTree::fromXml (*xml);

    if (! tree.isValid())
        return {};

    // The order matters: the upgrader sees the values as they were stored and needs the version
    // mark, which is removed only afterwards, and the Auto release rule reads values that are
    // already settled.
    upgrade (tree, upgradeState);
    settleParameterValues (state, tree);
    applyAutoReleaseRule (state, tree);
    tree.removeProperty (keys::stateVersion, nullptr);
    tree.removeProperty (keys::savedBy, nullptr);

    auto comparison = takeAbCompare (tree);
    return { std::move (tree), std::move (comparison) };
}

void PluginState::takeParameterValues (juce::ValueTree& tree, const juce::AudioProcessorValueTreeState& state)
{
    for (auto child : tree)
    {
        const auto* value = state.getRawParameterValue (child[keys::id].toString());

        if (value == nullptr || ! child.hasType (keys::param))
            continue;

        const auto present = value->load();
        const auto* stored = child.getPropertyPointer (keys::value);

        // A stored double 0.1 becomes 0.1f in the cast and equals a present 0.1f, so it is not
        // rewritten in a longer form.
        if (stored == nullptr || static_cast<float> (*stored) != present)
            child.setProperty (keys::value, present, nullptr);
    }
}

// The tree passed in is changed, and ValueTree handles share one node, so callers must pass a real
// copy, as write does with copyState.
void PluginState::encode (juce::ValueTree copy,
                          juce::AudioProcessorValueTreeState& state,
                          juce::ValueTree comparison,
                          juce::MemoryBlock& destination)
{
    // Emptied first, so that each early way out leaves no old content behind.
    destination.reset();

    if (! copy.isValid())
        return;

    takeParameterValues (copy, state);
    writeAutoReleaseFlag (state, copy);
    copy.appendChild (comparison, nullptr);
    copy.setProperty (keys::stateVersion, currentVersion, nullptr);
    copy.setProperty (keys::savedBy, buildVersion, nullptr);

    if (const auto xml = copy.createXml())
        juce::AudioProcessor::copyXmlToBinary (*xml, destination);
}

void PluginState::write (juce::AudioProcessorValueTreeState& state,
                         ABCompare& abCompare,
                         juce::MemoryBlock& destination)
{
    encode (state.copyState(), state, abCompare.createStateTree(), destination);
}

bool PluginState::read (juce::AudioProcessorValueTreeState& state,
                        ABCompare& abCompare,
                        const void* data,
                        int sizeInBytes,
                        const Upgrader& upgradeState)
{
    // Without a live tree there is no type to hold the chunk against.
    if (! state.state.isValid())
        return false;

    auto decoded = decode (state, state.state.getType(), data, sizeInBytes, upgradeState);

    if (! decoded.isValid())
        return false;

    // Both replacements come after the last check that can refuse the chunk, so the parameters and
    // the comparison change together or not at all.
    state.replaceState (decoded.tree);
    abCompare.restoreState (decoded.comparison);
    return true;
}

std::unique_ptr<juce::XmlElement> PluginState::parseChunk (const void* data, int sizeInBytes)
{
    const auto text = envelopeText (data, sizeInBytes);

    if (text.empty() || ! juce::CharPointer_UTF8::isValidString (text.data(), (int) text.size()))
        return {};

    // The end pointer bounds the string, because the text need not have a terminating null at its
    // stated length.
    return SafeXmlReader::parse (juce::String (juce::CharPointer_UTF8 (text.data()),
                                               juce::CharPointer_UTF8 (text.data() + text.size())));
}
} // namespace plovis
