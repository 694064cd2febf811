#include "StateChunk.h"
#include "StateTestProcessor.h"
#include "support/ChildProcessCheck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iostream>
#include <string>

namespace
{
using plovis::test::chunkText;
using plovis::test::envelope;
using plovis::test::expectInChildProcess;
using plovis::test::restoreState;
using plovis::test::saveState;
using plovis::test::StateTestProcessor;

constexpr int casesPerMutation = 1500;

/** A processor with something in every part of its state: moved parameters, root properties
    and a saved comparison slot. */
void fillState (StateTestProcessor& processor)
{
    processor.setPlain ("depth", 12.0f);
    processor.abCompare.switchTo (1);
    processor.setPlain ("mix", 35.0f);
    processor.setPlain ("mode", 1.0f);
    processor.apvts.state.setProperty ("presetName", "Seed", nullptr);
}

/** After any chunk the processor must still be sound: finite parameters in range, and a state
    that another instance restores and saves again unchanged ("autoRelease" is saved from
    Release, so a chunk that left the two apart is not unsound). Reports to stderr, since it also
    runs in child processes. */
bool isSound (StateTestProcessor& processor, const juce::String& label)
{
    for (auto* parameter : processor.getParameters())
    {
        const auto value = parameter->getValue();

        if (! (std::isfinite (value) && value >= 0.0f && value <= 1.0f))
        {
            std::cerr << label << ": parameter " << parameter->getParameterIndex() << " reads " << value
                      << "\n";
            return false;
        }
    }

    const auto saved = saveState (processor);
    StateTestProcessor copy;
    restoreState (copy, saved);

    if (saveState (copy) != saved)
    {
        std::cerr << label << ": another instance saves\n"
                  << chunkText (saveState (copy)) << "\ninstead of\n"
                  << chunkText (saved) << "\n";
        return false;
    }

    return true;
}

using Mutation = std::function<void (juce::MemoryBlock&, juce::Random&)>;

void flipBytes (juce::MemoryBlock& chunk, juce::Random& random)
{
    for (int i = 1 + random.nextInt (4); --i >= 0;)
        chunk[random.nextInt ((int) chunk.getSize())] = (char) random.nextInt (256);
}

void cutOrExtend (juce::MemoryBlock& chunk, juce::Random& random)
{
    chunk.setSize ((size_t) random.nextInt ((int) chunk.getSize() * 2), true);
}

void spliceText (juce::MemoryBlock& chunk, juce::Random& random)
{
    static const std::string pieces[] = { "<",
                                          ">",
                                          "/>",
                                          "</PARAM>",
                                          "\"",
                                          "&",
                                          "&#x0;",
                                          "<!--",
                                          "]]>",
                                          "nan",
                                          "-1e400",
                                          "<PARAM id=\"mix\"/>",
                                          "<AB_COMPARE active=\"",
                                          "\xff\xfe",
                                          "\xc3",
                                          "<![CDATA[",
                                          "stateVersion=\"-9\"",
                                          "<!DOCTYPE PLOVIS_STATE [",
                                          "<!ENTITY a \"x&a;\">",
                                          "<!ENTITY b \"&c;&c;\"><!ENTITY c \"&b;\">",
                                          "]>",
                                          "&a;",
                                          "&b;",
                                          "'",
                                          "<!-->" };
    std::string text (static_cast<const char*> (chunk.getData()) + 8, chunk.getSize() - 9);
    const auto at = (size_t) random.nextInt ((int) text.size() + 1);
    text.replace (at, (size_t) random.nextInt (8), pieces[random.nextInt ((int) std::size (pieces))]);
    chunk = envelope (text.data(), text.size());
}

void randomBytes (juce::MemoryBlock& chunk, juce::Random& random)
{
    chunk.setSize ((size_t) random.nextInt (2048), false);
    random.fillBitsRandomly (chunk.getData(), chunk.getSize());

    // Half of them pass the envelope, so the XML reader sees random text too.
    if (random.nextBool() && chunk.getSize() > 8)
    {
        static_cast<juce::uint32*> (chunk.getData())[0] = juce::ByteOrder::swapIfBigEndian (0x21324356u);
        static_cast<juce::uint32*> (chunk.getData())[1] =
            juce::ByteOrder::swapIfBigEndian ((juce::uint32) chunk.getSize() - 8);
    }
}

/** A document type in front of the state whose entities refer to themselves or to each other,
    in chains of random length, referred to from attribute values and text. */
void declareEntities (juce::MemoryBlock& chunk, juce::Random& random)
{
    const auto count = 1 + random.nextInt (4);
    juce::String declarations;

    for (int i = 0; i < count; ++i)
    {
        const auto self = juce::String::charToString ((juce::juce_wchar) ('a' + i));
        const auto other = juce::String::charToString ((juce::juce_wchar) ('a' + random.nextInt (count)));
        declarations << "<!ENTITY " << self << " \"" << juce::String::repeatedString ("x", random.nextInt (3))
                     << "&" << other << ";&" << self << ";\">";
    }

    const auto reference =
        "&" + juce::String::charToString ((juce::juce_wchar) ('a' + random.nextInt (count))) + ";";
    auto text = chunkText (chunk);
    text = text.replace ("<PLOVIS_STATE", "<!DOCTYPE PLOVIS_STATE [" + declarations + "]><PLOVIS_STATE")
               .replace ("presetName=\"Seed\"", "presetName=\"" + reference + "\"")
               .replace ("</PLOVIS_STATE>", reference + "</PLOVIS_STATE>");
    chunk = envelope (text);
}

/** Every mutation applied casesPerMutation times to a full state; false at the first processor
    left unsound. Runs in a child process: a chunk that crashes the reader fails the test. */
bool survivesMutatedChunks()
{
    StateTestProcessor seedProcessor;
    fillState (seedProcessor);
    const auto seed = saveState (seedProcessor);

    const std::vector<std::pair<const char*, Mutation>> mutations {
        { "flipped bytes", flipBytes },           { "cut or extended", cutOrExtend },
        { "spliced text", spliceText },           { "random bytes", randomBytes },
        { "declared entities", declareEntities },
    };

    juce::Random random (20261215);
    StateTestProcessor processor;

    for (const auto& [name, mutate] : mutations)
        for (int i = 0; i < casesPerMutation; ++i)
        {
            auto chunk = seed;
            mutate (chunk, random);
            restoreState (processor, chunk);

            if (i % 50 == 0 && ! isSound (processor, juce::String (name) + " #" + juce::String (i)))
                return false;
        }

    return isSound (processor, "after all cases");
}

TEST (StateFuzz, RandomAndMutatedChunksLeaveASoundProcessor) { expectInChildProcess (survivesMutatedChunks); }

TEST (StateFuzz, EveryPrefixOfAChunkChangesNothing)
{
    StateTestProcessor seedProcessor;
    fillState (seedProcessor);
    const auto seed = saveState (seedProcessor);

    StateTestProcessor processor;
    processor.setPlain ("depth", 80.0f);
    const auto before = saveState (processor);

    // The envelope's zero byte at the end is not part of the text; all shorter cuts lose text.
    for (size_t length = 0; length + 1 < seed.getSize(); ++length)
        processor.setStateInformation (seed.getData(), (int) length);

    EXPECT_EQ (saveState (processor), before);
}

juce::String repeated (const std::string& piece, int times)
{
    std::string text;
    text.reserve (piece.size() * (size_t) times);

    for (int i = 0; i < times; ++i)
        text += piece;

    return juce::String (text);
}

/** True when the chunk changes nothing at all in a fresh processor. */
bool changesNothing (const juce::MemoryBlock& chunk)
{
    StateTestProcessor processor;
    const auto before = saveState (processor);
    restoreState (processor, chunk);
    return saveState (processor) == before;
}

struct HostileChunk
{
    const char* name;
    juce::String text;
};

std::vector<HostileChunk> hostileChunks()
{
    const juce::String root = "<PLOVIS_STATE><PARAM id=\"depth\" value=\"1\"/>";
    const juce::String end = "</PLOVIS_STATE>";
    const auto nested = repeated ("<X>", 200000);

    return {
        // About 110 bytes: the entity expands into itself until the stack is gone.
        { "self-referring entity",
          "<!DOCTYPE PLOVIS_STATE [<!ENTITY a \"x&a;\">]>" + root + "<PARAM id=\"mix\" value=\"&a;\"/>"
              + end },
        { "entities referring to each other",
          "<!DOCTYPE PLOVIS_STATE [<!ENTITY a \"&b;\"><!ENTITY b \"&a;\">]>" + root + "&a;" + end },
        { "expanding entities",
          "<!DOCTYPE PLOVIS_STATE [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;"
          "&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]>"
              + root + "<PARAM id=\"mix\" value=\"&c;\"/>" + end },
        { "a document type without entities", "<!DOCTYPE PLOVIS_STATE>" + root + end },
        { "a declaration after the root opened", root + "<!ENTITY a \"x\">" + end },
        // A lone quote inside the document type once stopped the nesting count.
        { "lone quote in a document type, then deep nesting",
          "<!DOCTYPE PLOVIS_STATE [<a '>]>" + root + nested + end },
        { "lone quote in a tag, then deep nesting", root + "<X a='>" + nested + end },
        { "lone quote in text, then deep nesting", root + "'" + nested + end },
        { "closed deep nesting", root + nested + repeated ("</X>", 200000) + end },
        { "unclosed, with quoted markup", root + repeated ("<X a='>'>", 200000) },
        { "self-closing marks inside values", root + repeated ("<X a=\"/>\" >", 200000) + end },
        // JUCE's reader never returns from a processing instruction that text follows.
        { "processing instruction inside the state", root + "<?pi?>text" + end },
        // The reader ends a close tag at the first '>', so the nesting after it is no comment.
        { "a close tag that hides deep nesting behind a comment opener",
          root + "<Y></Y <!-- >" + nested + " -->" + end },
    };
}

// Each case crashed or hung the host before it was refused, or reached the reader; a crash or a
// hang now fails only its own case.
TEST (StateFuzz, DocumentTypesAndDeepNestingAreRefusedBeforeTheReaderSeesThem)
{
    for (const auto& chunk : hostileChunks())
    {
        SCOPED_TRACE (chunk.name);
        const auto bytes = envelope (chunk.text);
        expectInChildProcess (
            [&bytes]
            {
                return plovis::PluginState::parseChunk (bytes.getData(), (int) bytes.getSize()) == nullptr
                       && changesNothing (bytes);
            });
    }
}

TEST (StateFuzz, ShallowDocumentsWithCommentsAndQuotedMarkupAreRead)
{
    // What the depth limit must not catch: markup-like text in comments, CDATA and quoted values.
    const auto text = "<?xml version=\"1.0\"?><!-- " + repeated ("<X>", 100)
                      + " --><PLOVIS_STATE presetName='a&lt;b' note=\"" + repeated ("&lt;X&gt;", 100)
                      + "\"><![CDATA[" + repeated ("<X>", 100)
                      + "]]><PARAM id=\"depth\" value=\"7\"/></PLOVIS_STATE>";

    StateTestProcessor processor;
    restoreState (processor, envelope (text));

    EXPECT_FLOAT_EQ (processor.plain ("depth"), 7.0f);
    EXPECT_EQ (processor.apvts.state["presetName"].toString(), "a<b");
}
} // namespace
