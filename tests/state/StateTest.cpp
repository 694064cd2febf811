/*
 * Checks how a processor writes its state chunk and reads it back: the layout of the bytes, the
 * round trip into another instance, the handover between threads, and which input is ignored,
 * upgraded or replaced by defaults. The usual path is to move a processor off its defaults, save
 * it, perhaps edit the XML and wrap it in a new envelope, then restore it into another instance.
 * Results are read from the parameters, the live tree or a second save. Whole chunks are compared
 * to prove that nothing changed, which relies on equal states saving to equal bytes. A restore
 * made off the message thread reaches the live tree only once the test pumps the message queue
 * itself.
 */
#include "StateChunk.h"
#include "StateTestProcessor.h"
#include "core/TestProduct.h"

#include "plovis/core/StateKeys.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <thread>

namespace juce
{
// JUCE's own step of the message loop (juce_events): the tests' main thread is the message thread
// but runs no loop of its own.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
using plovis::test::chunkText;
using plovis::test::chunkXml;
using plovis::test::envelope;
using plovis::test::restoreState;
using plovis::test::saveState;
using plovis::test::StateTestProcessor;
using plovis::test::TestProduct;

namespace keys = plovis::keys;

// The id must name an existing parameter, because the lookup result is dereferenced without a
// check.
juce::RangedAudioParameter& parameterOf (plovis::PlovisProcessor& processor, const juce::String& id)
{
    return *processor.apvts.getParameter (id);
}

// Takes the value in the parameter's own units and sends it to the host normalised to 0..1. No
// gesture surrounds the change, unlike in editPlain, so use that one where a test needs an undo
// step.
void setPlain (plovis::PlovisProcessor& processor, const juce::String& id, float value)
{
    auto& parameter = parameterOf (processor, id);
    parameter.setValueNotifyingHost (parameter.convertTo0to1 (value));
}

// Reads the parameter object and not the tree, so it shows a restored value even while the live
// tree still waits for the message thread.
float plainOf (plovis::PlovisProcessor& processor, const juce::String& id)
{
    auto& parameter = parameterOf (processor, id);
    return parameter.convertFrom0to1 (parameter.getValue());
}

/** A change as the editor makes it: one gesture, recorded as an undo step by the processor. */
void editPlain (plovis::PlovisProcessor& processor, const juce::String& id, float value)
{
    auto& parameter = parameterOf (processor, id);
    parameter.beginChangeGesture();
    // The change has to fall between the begin and end calls to belong to the gesture.
    parameter.setValueNotifyingHost (parameter.convertTo0to1 (value));
    parameter.endChangeGesture();
}

/** A product away from its defaults everywhere: parameters, bypass, root properties, and B
    active with A holding other settings. */
void moveEverything (TestProduct& product)
{
    setPlain (product, "gain", -6.0f);
    setPlain (product, "amount", 20.0f);
    // The order matters: what was set above stays behind in slot A (gain -6, amount 20), and what
    // follows belongs to B. Setting gain to 4.5 only after the switch makes the two slots differ,
    // so a test can tell which one it got back.
    product.abCompare.switchTo (1);
    setPlain (product, "gain", 4.5f);
    setPlain (product, "freq", 250.0f);
    setPlain (product, "switch", 1.0f);
    setPlain (product, keys::bypassId, 1.0f);
    product.apvts.state.setProperty (keys::presetName, "Warm vocal", nullptr);
    product.setUiScale (1.25f);
    product.apvts.state.setProperty (keys::sarikFinish, 0, nullptr);
}

// Keeps the order in which the attributes are stored, so comparing two lists also checks their
// order.
juce::StringArray attributeNames (const juce::XmlElement& element)
{
    juce::StringArray names;

    for (int i = 0; i < element.getNumAttributes(); ++i)
        names.add (element.getAttributeName (i));

    return names;
}

// An invalid tree becomes an empty string, so two empty slots compare equal and an empty one
// differs from a filled one.
juce::String xmlOf (const juce::ValueTree& tree)
{
    return tree.isValid() ? tree.toXmlString (juce::XmlElement::TextFormat().singleLine()) : juce::String();
}

TEST (PluginState, ChunkIsJuceEnvelopeAroundTheStateTree)
{
    TestProduct product;
    moveEverything (product);

    const auto chunk = saveState (product);
    const auto* bytes = static_cast<const juce::uint8*> (chunk.getData());

    // Eight header bytes and the closing zero make nine, so anything larger holds some text. The
    // assertion also guards the reads at fixed offsets below.
    ASSERT_GT (chunk.getSize(), 9u);
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes), 0x21324356u);
    // The stored length counts the text alone, without the header or the closing zero: a chunk of
    // 309 bytes must say 300.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), (juce::uint32) chunk.getSize() - 9);
    EXPECT_EQ (bytes[chunk.getSize() - 1], 0);

    const auto text = chunkText (chunk);
    EXPECT_TRUE (text.startsWith ("<?xml")) << text;
    EXPECT_FALSE (text.containsChar ('\n')) << "written on one line";

    const auto xml = chunkXml (chunk);
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("PLOVIS_STATE"));

    // The live root properties in the order they were set, then the two that saving adds.
    auto expectedAttributes = attributeNames (*product.apvts.state.createXml());
    // Appending to the live names fixes the order as well: the two extra attributes have to follow
    // all the others, stateVersion first.
    expectedAttributes.addArray ({ "stateVersion", "savedBy" });
    EXPECT_EQ (attributeNames (*xml), expectedAttributes);
    EXPECT_TRUE (expectedAttributes.contains ("presetName") && expectedAttributes.contains ("uiScale")
                 && expectedAttributes.contains ("sarikFinish"));
    EXPECT_EQ (xml->getStringAttribute ("stateVersion"), "1");
    EXPECT_EQ (xml->getStringAttribute ("savedBy"), "1.0.12");

    juce::StringArray paramIds;

    for (auto* child : xml->getChildWithTagNameIterator ("PARAM"))
    {
        EXPECT_EQ (attributeNames (*child), juce::StringArray ({ "id", "value" }));
        paramIds.add (child->getStringAttribute ("id"));
    }

    // Sorted because the order of the PARAM elements is not part of what is checked, only that
    // each id occurs exactly once.
    paramIds.sort (false);
    EXPECT_EQ (paramIds, juce::StringArray ({ "amount", "bypass", "freq", "gain", "switch" }))
        << "one PARAM per parameter, bypass included";

    const auto* comparison = xml->getChildElement (xml->getNumChildElements() - 1);
    ASSERT_TRUE (comparison->hasTagName ("AB_COMPARE")) << "the comparison comes last";
    EXPECT_EQ (comparison->getStringAttribute ("active"), "1");
    ASSERT_EQ (comparison->getNumChildElements(), 1);
    // The child goes back through a ValueTree so that both sides are printed by the same writer.
    // Comparing raw XML text could fail on formatting alone.
    EXPECT_EQ (juce::ValueTree::fromXml (*comparison->getChildElement (0)).toXmlString(),
               product.abCompare.getOtherSlot().toXmlString())
        << "slot A, the inactive one";

    // The version and the comparison belong to the chunk only. These checks fail if saving adds
    // them to the live tree instead of to a copy.
    EXPECT_FALSE (product.apvts.state.hasProperty (keys::stateVersion))
        << "saving leaves the live tree alone";
    EXPECT_FALSE (product.apvts.state.getChildWithName (keys::abCompare).isValid());
}

// A new product has not switched slots yet, so there is no inactive slot to write and the element
// carries just its index.
TEST (PluginState, ComparisonWithEmptySlotsSavesOnlyTheActiveIndex)
{
    TestProduct product;
    const auto xml = chunkXml (saveState (product));
    const auto* comparison = xml->getChildByName ("AB_COMPARE");

    ASSERT_NE (comparison, nullptr);
    EXPECT_EQ (comparison->getStringAttribute ("active"), "0");
    EXPECT_EQ (comparison->getNumChildElements(), 0);
}

/** A product moved away from its defaults everywhere and its chunk, and another instance with an
    edit of its own to undo, to restore that chunk into. */
struct RoundTrip
{
    RoundTrip()
    {
        moveEverything (original);
        chunk = saveState (original);
        // Made as a gesture so that there is an undo step for the restore to clear. The value 90
        // also differs from the 20 and from the default, so a restore that skips this parameter is
        // noticed.
        editPlain (restored, "amount", 90.0f);
    }

    void expectParametersRestored()
    {
        // Both products are of the same type, so an index means the same parameter in each. Values
        // are compared exactly in their normalised form, without tolerance.
        for (auto* parameter : original.getParameters())
            EXPECT_EQ (parameter->getValue(),
                       restored.getParameters()[parameter->getParameterIndex()]->getValue())
                << parameter->getName (32);
    }

    // The tests unpack these members by position as original, chunk and restored. Keep this order:
    // the first and last have the same type, so swapping them would still compile and reverse the
    // roles.
    TestProduct original;
    juce::MemoryBlock chunk;
    TestProduct restored;
};

TEST (PluginState, RoundTripRestoresEverythingIntoAnotherInstanceAndClearsUndo)
{
    RoundTrip trip;
    auto& [original, chunk, restored] = trip;
    // Without this the later check that undo is empty would pass even if the restore cleared
    // nothing.
    ASSERT_TRUE (restored.undoManager.canUndo());

    restoreState (restored, chunk);
    trip.expectParametersRestored();

    EXPECT_EQ (restored.apvts.state[keys::presetName].toString(), "Warm vocal");
    EXPECT_FLOAT_EQ (restored.getUiScale(), 1.25f);
    EXPECT_EQ ((int) restored.apvts.state[keys::sarikFinish], 0);
    EXPECT_EQ (restored.abCompare.getActiveSlot(), 1);
    EXPECT_EQ (xmlOf (restored.abCompare.getOtherSlot()), xmlOf (original.abCompare.getOtherSlot()));

    EXPECT_FALSE (restored.apvts.state.hasProperty (keys::stateVersion));
    EXPECT_FALSE (restored.apvts.state.hasProperty (keys::savedBy));
    EXPECT_FALSE (restored.apvts.state.getChildWithName (keys::abCompare).isValid());
    EXPECT_FALSE (restored.undoManager.canUndo()) << "a restore leaves nothing to undo";
    EXPECT_EQ (saveState (restored), chunk) << "saving again gives the same chunk";

    // Comes after the save above, since switching changes the active slot and with it the chunk.
    restored.abCompare.switchTo (0);
    EXPECT_FLOAT_EQ (plainOf (restored, "gain"), -6.0f) << "the saved slot A comes back through a switch";
    EXPECT_FLOAT_EQ (plainOf (restored, "amount"), 20.0f);
}

/** Hears of restored states as an editor does, and where. */
struct RestoreListener final : plovis::StateHandover::Listener
{
    // Registers itself for its whole lifetime, so the processor must outlive it. Tests declare it
    // after the processor, which makes it go first.
    explicit RestoreListener (plovis::PlovisProcessor& p)
        : processor (p)
    {
        processor.getStateHandover().addListener (this);
    }
    ~RestoreListener() override { processor.getStateHandover().removeListener (this); }

    void stateRestored() override
    {
        ++heard;
        // Once false it stays false, so a single call on a wrong thread is still visible after
        // later correct ones.
        onMessageThread = onMessageThread && juce::MessageManager::existsAndIsCurrentThread();
    }

    plovis::PlovisProcessor& processor;
    int heard = 0;
    bool onMessageThread = true;
};

/** Runs the message loop until done holds; false after a few seconds without. */
bool dispatchUntil (const std::function<bool()>& done)
{
    // Each pass handles one message or, when none is pending, sleeps for 1 ms. An idle queue
    // therefore gives up after about 5000 ms, while passes that handle messages use up the same
    // count without sleeping.
    for (int i = 0; i < 5000 && ! done(); ++i)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
    // Asked once more because the last pass may have been the one that fulfilled the condition.
    return done();
}

// A host that restores and saves on a thread of its own touches nothing of the message thread's:
// the parameters follow at once and a save right after gives the state restored, while the live
// tree, its undo history and its listeners follow on the message thread.
TEST (PluginState, ARestoreOnAHostThreadIsHandedToTheMessageThread)
{
    RoundTrip trip;
    auto& [original, chunk, restored] = trip;
    const RestoreListener listener (restored);

    juce::MemoryBlock savedOnTheHostThread;
    std::thread host (
        [&]
        {
            restoreState (restored, chunk);
            savedOnTheHostThread = saveState (restored);
        });
    // Joining makes the host thread's results readable here without a lock. No message is
    // dispatched between this and dispatchUntil, so the checks in between see the live tree before
    // the handover reaches it.
    host.join();

    trip.expectParametersRestored();
    EXPECT_EQ (savedOnTheHostThread, chunk);
    EXPECT_FALSE (restored.apvts.state.hasProperty (keys::presetName))
        << "the live tree changed off its thread";
    EXPECT_TRUE (restored.undoManager.canUndo());
    EXPECT_EQ (listener.heard, 0);

    ASSERT_TRUE (dispatchUntil ([&] { return listener.heard > 0; }));
    // One restore must be announced once, although a save on the host thread came right after it.
    EXPECT_EQ (listener.heard, 1);
    EXPECT_TRUE (listener.onMessageThread);
    EXPECT_EQ (restored.apvts.state[keys::presetName].toString(), "Warm vocal");
    EXPECT_EQ (restored.abCompare.getActiveSlot(), 1);
    EXPECT_FALSE (restored.undoManager.canUndo()) << "a restore leaves nothing to undo";
    EXPECT_EQ (saveState (restored), chunk);
}

TEST (PluginState, ChunksThatAreNoStateChangeNothing)
{
    TestProduct reference;
    const auto valid = saveState (reference);
    const auto validText = chunkText (valid);

    // Flips the lowest bit of the first byte, 0x56 to 0x57, and leaves the rest valid, so only the
    // magic number can be the reason for refusal.
    juce::MemoryBlock wrongMagic (valid);
    static_cast<char*> (wrongMagic.getData())[0] ^= 0x01;

    // Claims the size of the whole chunk as the text length, nine more than the text has, so the
    // text would end beyond the data.
    juce::MemoryBlock lengthTooLong (valid);
    static_cast<juce::uint32*> (lengthTooLong.getData())[1] =
        juce::ByteOrder::swapIfBigEndian ((juce::uint32) valid.getSize());

    // The fixed seed gives the same noise in every run, so a failure can be repeated.
    juce::Random random (7);
    juce::MemoryBlock noise (512);
    random.fillBitsRandomly (noise.getData(), noise.getSize());

    // The cuts fall in different places: inside the header, right after it, within the text, and,
    // with 4 bytes less, just before its end, where the zero byte and the last three bytes of text
    // are gone. The foreign root is replaced in both tags, so that XML stays well formed and only
    // its name is wrong.
    const std::vector<std::pair<const char*, juce::MemoryBlock>> chunks {
        { "empty", {} },
        { "cut after 6 bytes", juce::MemoryBlock (valid.getData(), 6) },
        { "header only", juce::MemoryBlock (valid.getData(), 8) },
        { "cut in the middle", juce::MemoryBlock (valid.getData(), valid.getSize() / 2) },
        { "cut before the last element closes", juce::MemoryBlock (valid.getData(), valid.getSize() - 4) },
        { "wrong magic", wrongMagic },
        { "length beyond the data", lengthTooLong },
        { "random bytes", noise },
        { "foreign root", envelope (validText.replace ("PLOVIS_STATE", "OTHER_STATE")) },
        { "not XML", envelope ("just some text") },
        { "empty text", envelope (juce::String()) },
        { "unbalanced", envelope ("<PLOVIS_STATE><PARAM id=\"gain\" value=\"12\"></PLOVIS_STATE>") },
    };

    // Every chunk meets a fresh product that is away from its defaults. On an untouched one, a bad
    // chunk that reset everything to defaults would go unnoticed.
    for (const auto& [name, chunk] : chunks)
    {
        TestProduct product;
        moveEverything (product);
        const auto before = saveState (product);

        restoreState (product, chunk);

        EXPECT_EQ (saveState (product), before) << name;
    }

    TestProduct product;
    const auto before = saveState (product);
    product.setStateInformation (nullptr, 100);
    EXPECT_EQ (saveState (product), before) << "no data at all";
}

TEST (PluginState, ChunkWithoutVersionIsUpgradedOnceBeforeDefaultsAreAdded)
{
    struct Case
    {
        const char* storedVersion; // nullptr: no attribute
        // { 0 } stands for a single upgrade from version 0, an empty list for none.
        std::vector<int> expectedUpgrades;
    };

    // Absent, unreadable and negative versions all count as 0, even one too large for an int such
    // as -99999999999999999999. From 1 upwards nothing is upgraded, and 1e300 has to land on that
    // side instead of overflowing into a negative number.
    for (const auto& c : { Case { nullptr, { 0 } },
                           Case { "0", { 0 } },
                           Case { "1", {} },
                           Case { "7", {} },
                           Case { "-2000000000", { 0 } },
                           Case { "-99999999999999999999", { 0 } },
                           Case { "1e300", {} },
                           Case { "nan", { 0 } },
                           Case { "garbage", { 0 } } })
    {
        StateTestProcessor saved;
        auto xml = chunkXml (saveState (saved));
        xml->removeAttribute ("stateVersion");

        if (c.storedVersion != nullptr)
            xml->setAttribute ("stateVersion", c.storedVersion);

        // Leaves a gap for the restore to fill with a default. If the defaults came before the
        // upgrade, the callback would find "mix" in the tree.
        xml->removeChildElement (xml->getChildByAttribute ("id", "mix"), true);

        StateTestProcessor processor;
        // Starts as true so that the check also fails when the callback never runs.
        bool sawMix = true;
        processor.onUpgrade = [&sawMix] (juce::ValueTree& tree, int)
        { sawMix = tree.getChildWithProperty (keys::id, "mix").isValid(); };

        restoreState (processor, envelope (*xml));

        const auto label = c.storedVersion != nullptr ? c.storedVersion : "absent";
        EXPECT_EQ (processor.upgradedFrom, c.expectedUpgrades) << label;

        if (! c.expectedUpgrades.empty())
        {
            EXPECT_FALSE (sawMix) << label << ": the upgrade sees the tree as stored";
        }
    }
}

TEST (PluginState, MissingAndUnusableValuesTakeTheParameterDefault)
{
    struct Case
    {
        const char* mixValue; // nullptr: no "mix" PARAM at all
        float expectedMix;
    };

    // 1e39 is finite as a double but beyond the largest float, about 3.4e38, so it must be treated
    // like an infinity. The 25 shows that a usable value does get through.
    for (const auto& c : { Case { nullptr, 100.0f },
                           Case { "nan", 100.0f },
                           Case { "inf", 100.0f },
                           Case { "-inf", 100.0f },
                           Case { "1e39", 100.0f },
                           Case { "25", 25.0f },
                           Case { "250", 100.0f } })
    {
        StateTestProcessor saved;
        saved.setPlain ("mix", 40.0f);
        auto xml = chunkXml (saveState (saved));
        auto* mix = xml->getChildByAttribute ("id", "mix");

        if (c.mixValue != nullptr)
            mix->setAttribute ("value", c.mixValue);
        else
            xml->removeChildElement (mix, true);

        StateTestProcessor processor;
        // Three different numbers tell the outcomes apart: 40 was saved, 70 was there before the
        // restore and 100 is the default. A result of 70 would mean that the old value survived.
        processor.setPlain ("mix", 70.0f);
        restoreState (processor, envelope (*xml));

        const auto label = c.mixValue != nullptr ? c.mixValue : "missing";
        EXPECT_FLOAT_EQ (processor.plain ("mix"), c.expectedMix) << label;
        EXPECT_FLOAT_EQ (processor.plain ("depth"), 50.0f) << label;
    }
}

TEST (PluginState, UnusableValueInTheSavedSlotTakesTheDefaultWhenSwitchedTo)
{
    StateTestProcessor saved;
    saved.setPlain ("mix", 40.0f);
    // Switching puts the mix of 40 into slot A, which makes it the slot saved inside AB_COMPARE.
    // The edit below therefore touches the inactive settings and leaves the active ones alone.
    saved.abCompare.switchTo (1);
    auto xml = chunkXml (saveState (saved));
    auto* slotA = xml->getChildByName ("AB_COMPARE")->getChildElement (0);
    slotA->getChildByAttribute ("id", "mix")->setAttribute ("value", "nan");

    StateTestProcessor processor;
    restoreState (processor, envelope (*xml));
    processor.abCompare.switchTo (0);

    EXPECT_FLOAT_EQ (processor.plain ("mix"), 100.0f);
}

TEST (PluginState, SavedAutoReleaseFollowsReleaseNotTheSwitch)
{
    struct Case
    {
        float releaseNormalised;
        float autoReleaseSwitch;
        double expectedFlag;
    };

    // The first two cases set the switch against the release: at the minimum the flag is 1 though
    // the switch is off, and at 0.5 it is 0 though the switch is on. A save that merely copied the
    // switch would fail both.
    for (const auto& c : { Case { 0.0f, 0.0f, 1.0 }, Case { 0.5f, 1.0f, 0.0 }, Case { 0.5f, 0.0f, 0.0 } })
    {
        StateTestProcessor processor;
        processor.parameter ("release").setValueNotifyingHost (c.releaseNormalised);
        processor.parameter ("autoRelease").setValueNotifyingHost (c.autoReleaseSwitch);

        const auto xml = chunkXml (saveState (processor));

        EXPECT_EQ (xml->getChildByAttribute ("id", "autoRelease")->getDoubleAttribute ("value"),
                   c.expectedFlag)
            << "release " << c.releaseNormalised;
        EXPECT_EQ (processor.parameter ("autoRelease").getValue(), c.autoReleaseSwitch)
            << "the live switch stays";
    }
}

TEST (PluginState, RestoredAutoReleaseMovesReleaseToItsMinimum)
{
    struct Case
    {
        const char* autoRelease;
        float expectedRelease;
    };

    // Both chunks store a release of 200, so the flag alone decides: 1 overrides it with 10, while
    // 0 lets it stand.
    for (const auto& c : { Case { "1", 10.0f }, Case { "0", 200.0f } })
    {
        StateTestProcessor saved;
        auto xml = chunkXml (saveState (saved));
        xml->getChildByAttribute ("id", "release")->setAttribute ("value", "200");
        xml->getChildByAttribute ("id", "autoRelease")->setAttribute ("value", c.autoRelease);

        StateTestProcessor processor;
        restoreState (processor, envelope (*xml));

        EXPECT_NEAR (processor.plain ("release"), c.expectedRelease, 1.0e-3f)
            << "autoRelease " << c.autoRelease;
    }
}

TEST (PluginState, UnknownChildrenStayAndExtraComparisonsGo)
{
    StateTestProcessor saved;
    saved.abCompare.switchTo (1);
    auto xml = chunkXml (saveState (saved));
    // Appended behind the real comparison and without an active index. The XML element takes
    // ownership of the new child.
    xml->addChildElement (new juce::XmlElement ("AB_COMPARE"));
    xml->createNewChildElement ("PARAM")->setAttribute ("id", "retired");

    StateTestProcessor processor;
    restoreState (processor, envelope (*xml));

    EXPECT_FALSE (processor.apvts.state.getChildWithName (keys::abCompare).isValid());
    EXPECT_TRUE (processor.apvts.state.getChildWithProperty (keys::id, "retired").isValid());
    // Slot 1 was active when saving, so this result can be told from the index 0 of a new
    // processor.
    EXPECT_EQ (processor.abCompare.getActiveSlot(), 1) << "the first comparison is the one restored";
}

TEST (PluginState, NoTreeGivesAnEmptyChunkInsteadOfStaleData)
{
    StateTestProcessor processor;
    // Filled beforehand so that a save which returns early without touching the block would leave
    // 5 bytes and fail.
    juce::MemoryBlock chunk ("stale", 5);

    processor.apvts.replaceState (juce::ValueTree());
    processor.getStateInformation (chunk);

    EXPECT_EQ (chunk.getSize(), 0u);
}
} // namespace
