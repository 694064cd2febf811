#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace plovis
{
/** The one door through which outside XML (state chunks, preset files, the default preset,
    settings) reaches JUCE's XML reader.

    JUCE's reader expands a document type's entities without end (an entity that contains itself
    runs it off the stack in about a hundred bytes) and recurses once per nested element. Nothing
    this product writes declares a document type or nests deeper than a few elements, so a text
    is refused before the reader sees it when it holds any markup declaration ("<!" other than a
    comment or a CDATA section), when elements nest deeper than maximumDepth, when a tag is
    malformed in a way that would let the reader see elements that the depth count did not, or
    when a processing instruction stands inside an element (the reader can loop on one for
    ever); the XML declaration and anything else before the document element are read. */
class SafeXmlReader
{
public:
    static constexpr int maximumDepth = 64;

    /** True when the text may be handed to JUCE's XML reader. Only the text up to its first
        null character counts, as for the reader. */
    static bool isSafe (const juce::String& text);

    /** The document element, or nullptr when the text is refused or does not parse. */
    static std::unique_ptr<juce::XmlElement> parse (const juce::String& text);
};
} // namespace plovis
