#include "StateChunk.h"
#include "StateTestProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace
{
using plovis::test::chunkText;
using plovis::test::envelope;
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
    that restores the same parameters and comparison into another instance. */
void expectSound (StateTestProcessor& processor, const juce::String& label)
{
    StateTestProcessor copy;
    restoreState (copy, saveState (processor));

    for (auto* parameter : processor.getParameters())
    {
        const auto value = parameter->getValue();
        ASSERT_TRUE (std::isfinite (value) && value >= 0.0f && value <= 1.0f) << label;
        ASSERT_EQ (copy.getParameters()[parameter->getParameterIndex()]->getValue(), value) << label;
    }

    ASSERT_EQ (copy.abCompare.getActiveSlot(), processor.abCompare.getActiveSlot()) << label;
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
                                          "stateVersion=\"-9\"" };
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

TEST (StateFuzz, RandomAndMutatedChunksLeaveASoundProcessor)
{
    StateTestProcessor seedProcessor;
    fillState (seedProcessor);
    const auto seed = saveState (seedProcessor);

    const std::vector<std::pair<const char*, Mutation>> mutations {
        { "flipped bytes", flipBytes },
        { "cut or extended", cutOrExtend },
        { "spliced text", spliceText },
        { "random bytes", randomBytes },
    };

    juce::Random random (20261215);
    StateTestProcessor processor;

    for (const auto& [name, mutate] : mutations)
        for (int i = 0; i < casesPerMutation; ++i)
        {
            auto chunk = seed;
            mutate (chunk, random);
            restoreState (processor, chunk);

            if (i % 50 == 0)
                expectSound (processor, juce::String (name) + " #" + juce::String (i));
        }

    expectSound (processor, "after all cases");
}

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

TEST (StateFuzz, DeeplyNestedDocumentsAreRefused)
{
    const juce::String root = "<PLOVIS_STATE><PARAM id=\"depth\" value=\"1\"/>";

    for (const auto& [name, text] :
         { std::pair { "closed",
                       root + repeated ("<X>", 200000) + repeated ("</X>", 200000) + "</PLOVIS_STATE>" },
           std::pair { "unclosed, with quoted markup", root + repeated ("<X a='>'>", 200000) } })
    {
        StateTestProcessor processor;
        const auto before = saveState (processor);

        restoreState (processor, envelope (text));

        EXPECT_EQ (saveState (processor), before) << name;
    }
}

TEST (StateFuzz, DeclaredEntitiesDoNoHarm)
{
    const juce::String root = "<PLOVIS_STATE><PARAM id=\"depth\" value=\"1\"/>";
    const juce::String selfReferring = "<!DOCTYPE PLOVIS_STATE [<!ENTITY a \"&a;\">]>";
    const juce::String expanding =
        "<!DOCTYPE PLOVIS_STATE [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;"
        "&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]>";

    for (const auto& [name, text] :
         { std::pair { "self-referring",
                       selfReferring + root + "<PARAM id=\"mix\" value=\"&a;\"/></PLOVIS_STATE>" },
           std::pair { "expanding", expanding + root + "<PARAM id=\"mix\" value=\"&c;\"/></PLOVIS_STATE>" } })
    {
        StateTestProcessor processor;
        restoreState (processor, envelope (text));
        expectSound (processor, name);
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
