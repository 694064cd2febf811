#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace plovis::test
{
/** The state chunk a processor saves. */
inline juce::MemoryBlock saveState (juce::AudioProcessor& processor)
{
    juce::MemoryBlock chunk;
    processor.getStateInformation (chunk);
    return chunk;
}

inline void restoreState (juce::AudioProcessor& processor, const juce::MemoryBlock& chunk)
{
    processor.setStateInformation (chunk.getData(), (int) chunk.getSize());
}

/** The XML text inside a chunk's envelope, read straight from the bytes. */
inline juce::String chunkText (const juce::MemoryBlock& chunk)
{
    if (chunk.getSize() < 9)
        return {};

    return juce::String::fromUTF8 (static_cast<const char*> (chunk.getData()) + 8, (int) chunk.getSize() - 9);
}

inline std::unique_ptr<juce::XmlElement> chunkXml (const juce::MemoryBlock& chunk)
{
    return juce::parseXML (chunkText (chunk));
}

/** A chunk in JUCE's envelope around any bytes. */
inline juce::MemoryBlock envelope (const void* text, size_t size)
{
    juce::MemoryBlock chunk;
    juce::MemoryOutputStream out (chunk, false);
    out.writeInt (0x21324356);
    out.writeInt ((int) size);
    out.write (text, size);
    out.writeByte (0);
    out.flush();
    return chunk;
}

inline juce::MemoryBlock envelope (const juce::String& text)
{
    return envelope (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

/** A chunk around an XML element, written as the framework writes it. */
inline juce::MemoryBlock envelope (const juce::XmlElement& xml)
{
    juce::MemoryBlock chunk;
    juce::AudioProcessor::copyXmlToBinary (xml, chunk);
    return chunk;
}
} // namespace plovis::test
