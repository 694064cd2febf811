/*
 * Feeds the hosted plug-in malformed state chunks, malformed preset files and non-finite parameter
 * values, and checks that it still loads and plays. The state and preset tests run the plug-in in
 * a child process, so a crash there does not take the test program down, and report through a bool
 * and stderr. The parameter test runs in this process and compares pairs of renders. Both kinds of
 * check rely on the same repeatable input signal, tone.
 */
#include "host/HostedModule.h"
#include "support/ChildProcessCheck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <limits>

using plovis::test::expectInChildProcess;
using plovis::test::HostedModule;

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;

/** A prepared instance, or null with the host's error on stderr (this also runs in child
    processes, where no test assertion may be made). */
std::unique_ptr<juce::AudioPluginInstance> createPrepared()
{
    juce::String error;
    auto instance = HostedModule::createPrepared (rate, blockSize, error);

    if (instance == nullptr)
        std::cerr << "no instance: " << error << "\n";

    return instance;
}

// A sine with a little noise, within 0.005 either way. The noise is seeded from time and channel,
// so two renders get identical input and can be compared sample by sample. For two channels the
// seeds never coincide: time 5 uses 10 and 11, time 6 uses 12 and 13.
float tone (std::int64_t t, int channel)
{
    return 0.3f * std::sin (0.01f * (float) t) + 0.01f * (juce::Random (2 * t + channel).nextFloat() - 0.5f);
}

bool playsFiniteSound (juce::AudioPluginInstance& instance)
{
    // Four times the latency leaves three quarters of the render for delayed sound to appear. With
    // a latency of 0 nothing is rendered and the result is false, so the instance must already
    // have reported its latency.
    const auto output = HostedModule::render (instance, blockSize, 4 * instance.getLatencySamples(), tone);
    float peak = 0.0f;

    for (const auto sample : output)
    {
        // Tested before the peak is updated, because std::max (peak, NaN) returns peak and would
        // hide the NaN.
        if (! std::isfinite (sample))
            return false;

        peak = std::max (peak, std::abs (sample));
    }

    return peak > 0.01f;
}

std::vector<float> valuesOf (juce::AudioPluginInstance& instance)
{
    std::vector<float> values;

    for (auto* parameter : instance.getParameters())
        values.push_back (parameter->getValue());

    return values;
}

/** JUCE's binary envelope around any text, as a state chunk carries it. */
juce::MemoryBlock envelope (const juce::String& text)
{
    // Written by hand because copyXmlToBinary takes a parsed element, while these texts have to
    // arrive unparsed. The length counts UTF-8 bytes without the closing zero: "<a/>" stores 4 and
    // makes a chunk of 4 + 4 + 4 + 1 = 13 bytes.
    juce::MemoryBlock chunk;
    juce::MemoryOutputStream out (chunk, false);
    out.writeInt (0x21324356);
    out.writeInt ((int) text.getNumBytesAsUTF8());
    out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
    out.writeByte (0);
    // The stream grows its block in larger steps; flushing trims it to the bytes written before
    // the chunk is returned.
    out.flush();
    return chunk;
}

// Leaves the element open for the hostile part, which `end` then closes. The well-formed depth
// value comes first, so a chunk applied only in part can show up as a changed setting.
const juce::String root { "<PLOVIS_STATE presetName=\"Hostile\"><PARAM id=\"depth\" value=\"1\"/>" };
const juce::String end { "</PLOVIS_STATE>" };

struct HostileText
{
    const char* name;
    juce::String text;
};

std::vector<HostileText> hostileChunks()
{
    // Expanding the first entity yields itself again behind another "x", and the next two yield
    // each other, so plain expansion never ends. The 200000 unclosed elements make a parser that
    // recurses per level go just as deep.
    return {
        { "self-referring entity",
          "<!DOCTYPE PLOVIS_STATE [<!ENTITY a \"x&a;\">]>" + root + "<PARAM id=\"mix\" value=\"&a;\"/>"
              + end },
        { "entities referring to each other",
          "<!DOCTYPE PLOVIS_STATE [<!ENTITY a \"&b;\"><!ENTITY b \"&a;\">]>" + root + "&a;" + end },
        { "lone quote in a document type, then deep nesting",
          "<!DOCTYPE PLOVIS_STATE [<a '>]>" + root + juce::String::repeatedString ("<X>", 200000) + end },
        { "processing instruction inside the state", root + "<?pi?>text" + end },
    };
}
} // namespace

// Chunks that crashed or hung the host: the instance keeps its settings and keeps playing.
TEST (HostedHostileInput, StateChunksLeaveAWorkingInstance)
{
    for (const auto& hostile : hostileChunks())
    {
        SCOPED_TRACE (hostile.name);
        const auto chunk = HostedModule::hostChunkWithComponentState (envelope (hostile.text));

        expectInChildProcess (
            [&chunk]
            {
                auto instance = createPrepared();

                if (instance == nullptr)
                    return false;

                // Taken after preparation and compared exactly, so a change to a single parameter
                // counts as settings not kept.
                const auto before = valuesOf (*instance);
                instance->setStateInformation (chunk.getData(), (int) chunk.getSize());
                const auto kept = valuesOf (*instance) == before;
                const auto plays = playsFiniteSound (*instance);
                // The child hands back one bool; this line tells which of the two conditions
                // failed.
                std::cerr << "settings kept " << kept << ", plays " << plays << "\n";
                return kept && plays;
            });
    }
}

TEST (HostedHostileInput, HostileFilesInThePresetFolderDoNotStopThePlugInFromLoading)
{
    const auto productFolder = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory)
                                   .getChildFile ("Wendrake Engineering")
                                   .getChildFile ("Ostrel");
    const auto presets = productFolder.getChildFile ("Presets");
    ASSERT_TRUE (presets.createDirectory().wasOk());
    const juce::String entity { "<!DOCTYPE SNAPSHOT [<!ENTITY a \"x&a;\">]>" };
    presets.getChildFile ("Entity.plovispreset")
        .replaceWithText (entity
                          + "<SNAPSHOT description=\"&a;\"><PARAM id=\"depth\" value=\"&a;\"/></SNAPSHOT>");
    presets.getChildFile ("Deep.plovispreset")
        .replaceWithText ("<SNAPSHOT description=\"deep\">" + juce::String::repeatedString ("<a>", 3300)
                          + "</SNAPSHOT>");
    presets.getChildFile ("Instruction.plovispreset").replaceWithText ("<SNAPSHOT><?pi?>text</SNAPSHOT>");
    // This one lies beside the Presets folder, not in it, and combines the self-referring entity
    // with a parameter value.
    productFolder.getChildFile ("Default.plovispreset")
        .replaceWithText (entity + "<SNAPSHOT><PARAM id=\"depth\" value=\"&a;\"/></SNAPSHOT>");

    // The files must be in place before this call, since the child creates its instance from
    // scratch. Loading and sound are checked here, not the settings.
    expectInChildProcess (
        []
        {
            auto instance = createPrepared();
            return instance != nullptr && playsFiniteSound (*instance);
        });

    productFolder.getParentDirectory().deleteRecursively();
}

namespace
{
/** The first output channel of half a second through the bundle, with Release at its minimum
    (the automatic release runs) and a deep reduction, after the host set the parameter at
    `index` to `normalised`. */
std::vector<float> renderWith (int index, float normalised)
{
    // A new instance per call, so no audio state from an earlier render reaches the comparison.
    auto instance = createPrepared();

    if (instance == nullptr)
        return {};

    const auto& parameters = instance->getParameters();

    for (auto* parameter : parameters)
    {
        if (parameter->getName (64) == "Release")
            parameter->setValue (0.0f);
        else if (parameter->getName (64) == "Depth")
            parameter->setValue (0.8f);
    }

    // Set last, so that when `index` is Release or Depth itself the tested value replaces the 0 or
    // 0.8 from the loop.
    parameters[index]->setValue (normalised);
    auto output = HostedModule::render (*instance, blockSize, 24000, tone);
    instance->releaseResources();
    return output;
}
} // namespace

// A host that sends NaN or an infinity as a normalised value: every parameter sounds as at its
// default for NaN and as at the end of its range an infinity points to.
TEST (HostedHostileInput, NonFiniteParameterValuesSoundAsDefaultsAndEnds)
{
    auto layout = createPrepared();
    ASSERT_NE (layout, nullptr);
    // A reference into `layout`, which therefore stays alive for the whole test, though it renders
    // nothing and serves only for names and defaults.
    const auto& parameters = layout->getParameters();
    // Pins the count, so adding or removing a parameter stops the test here. Fourteen parameters
    // with three values and two renders each make 84 renders.
    ASSERT_EQ (parameters.size(), 14);

    for (int index = 0; index < parameters.size(); ++index)
    {
        const auto name = parameters[index]->getName (64);

        for (const auto& [value, sameAs] :
             { std::pair { std::numeric_limits<float>::quiet_NaN(), parameters[index]->getDefaultValue() },
               std::pair { std::numeric_limits<float>::infinity(), 1.0f },
               std::pair { -std::numeric_limits<float>::infinity(), 0.0f } })
        {
            const auto output = renderWith (index, value);
            const auto expected = renderWith (index, sameAs);
            ASSERT_EQ (output.size(), expected.size());

            float largestDifference = 0.0f;
            bool finite = true;

            for (size_t i = 0; i < output.size(); ++i)
            {
                // Tracked apart from the difference: a NaN sample gives a NaN difference, which
                // std::max drops in favour of the old maximum.
                finite = finite && std::isfinite (output[i]);
                largestDifference = std::max (largestDifference, std::abs (output[i] - expected[i]));
            }

            EXPECT_TRUE (finite) << name << " " << value;
            EXPECT_LE (largestDifference, 1.0e-6f) << name << " " << value;
        }
    }
}
