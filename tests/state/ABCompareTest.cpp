/*
 * Checks the A/B comparison: switching slots, copying to the other slot, undo and redo, and
 * restoring saved state. Tests on a bare StateTestProcessor look at slot contents, change
 * messages, host calls and whether an undo step appears, while the ProductComparison tests drive a
 * whole product through real edits and its undo manager. Slots are compared as XML text, so an
 * empty slot and a filled one can be told apart by the same check. Setup comes before the counters
 * are attached and the undo history is cleared, so that what is counted belongs to the call under
 * test.
 */
#include "StateTestProcessor.h"
#include "core/TestProduct.h"

#include "plovis/core/ParameterSnapshot.h"
#include "plovis/core/StateKeys.h"

#include <gtest/gtest.h>

namespace
{
using plovis::test::HostCallCounter;
using plovis::test::StateTestProcessor;
using plovis::test::TestProduct;

namespace keys = plovis::keys;

// Counts change messages for as long as it lives. It has to be declared after the processor that
// owns the comparison, so that it is destroyed first and can still remove itself as a listener.
class ChangeCounter : private juce::ChangeListener
{
public:
    explicit ChangeCounter (plovis::ABCompare& compareToWatch)
        : compare (compareToWatch)
    {
        compare.addChangeListener (this);
    }

    ~ChangeCounter() override { compare.removeChangeListener (this); }

    /** Delivers what is pending and returns how many messages arrived since the last call. */
    int take()
    {
        // Change messages are asynchronous, and no message loop runs here to deliver them. JUCE
        // merges messages that are still pending, so a count of 1 shows that a change was
        // announced, not how often.
        compare.dispatchPendingMessages();
        return std::exchange (count, 0);
    }

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }

    plovis::ABCompare& compare;
    int count = 0;
};

// ValueTree is a handle to shared data, so the child is also added to the caller's tree, although
// parent is passed by value. The child must not already have a parent, which is why callers pass a
// copy of a snapshot they use again.
juce::ValueTree withChild (juce::ValueTree parent, const juce::ValueTree& child)
{
    parent.appendChild (child, nullptr);
    return parent;
}

// Gives an empty string for an invalid tree, so an empty slot compares equal to juce::String().
juce::String xmlOf (const juce::ValueTree& tree)
{
    return tree.isValid() ? tree.toXmlString (juce::XmlElement::TextFormat().singleLine()) : juce::String();
}

/** The product's two float settings as the user sees them. */
struct Settings
{
    float gain;
    float amount;

    // Equality is exact, so the numbers chosen in the tests must survive the conversion to 0..1
    // and back without rounding.
    bool operator== (const Settings& other) const { return gain == other.gain && amount == other.amount; }
};

// GoogleTest finds this by argument-dependent lookup and uses it in failure messages, so it has to
// stay in the same namespace as Settings.
void PrintTo (const Settings& s, std::ostream* os)
{
    *os << "{gain " << s.gain << ", amount " << s.amount << "}";
}

// GoogleTest builds a new fixture for each test, so slots and undo history start fresh. The two
// references point into product, which therefore has to be declared before them.
class ProductComparison : public testing::Test
{
protected:
    float plain (const juce::String& id)
    {
        auto& parameter = *product.apvts.getParameter (id);
        return parameter.convertFrom0to1 (parameter.getValue());
    }

    Settings live() { return { plain ("gain"), plain ("amount") }; }

    /** Edits as the editor does: one gesture per parameter, each an undo step of its own. */
    void edit (Settings settings)
    {
        for (const auto& [id, value] :
             { std::pair { "gain", settings.gain }, std::pair { "amount", settings.amount } })
        {
            auto& parameter = *product.apvts.getParameter (id);
            parameter.beginChangeGesture();
            parameter.setValueNotifyingHost (parameter.convertTo0to1 (value));
            parameter.endChangeGesture();
        }
    }

    TestProduct product;
    plovis::ABCompare& compare = product.abCompare;
    juce::UndoManager& undo = product.undoManager;
};

TEST (ABCompare, FirstSwitchSeedsTheTargetWithTheLiveSettings)
{
    StateTestProcessor processor;
    processor.setPlain ("depth", 30.0f);
    ChangeCounter changes (processor.abCompare);
    HostCallCounter host (processor);

    processor.abCompare.switchTo (1);

    EXPECT_EQ (processor.abCompare.getActiveSlot(), 1);
    // The other slot is now A, filled when it was left. It must equal a fresh capture because
    // seeding B moved no parameter.
    EXPECT_EQ (xmlOf (processor.abCompare.getOtherSlot()), xmlOf (plovis::captureSnapshot (processor.apvts)));
    EXPECT_EQ (host.valueChanges, 0) << "B starts equal to A, so nothing moves";
    EXPECT_EQ (changes.take(), 1);
}

TEST (ABCompare, SwitchClampsTheSlotAndDoesNothingForTheActiveOne)
{
    struct Case
    {
        int startSlot;
        int requested;
        int expectedSlot;
        bool acts;
    };

    // Requests are clamped before they are compared with the active slot: from slot 1, 9 becomes 1
    // and does nothing, while -1 becomes 0 and switches.
    for (const auto& c : { Case { 0, 0, 0, false },
                           Case { 0, -4, 0, false },
                           Case { 0, 5, 1, true },
                           Case { 1, 1, 1, false },
                           Case { 1, 9, 1, false },
                           Case { 1, -1, 0, true } })
    {
        StateTestProcessor processor;
        auto& compare = processor.abCompare;

        if (c.startSlot == 1)
            compare.switchTo (1);

        // Moves the live settings away from what the setup switch stored in A, so a capture made
        // by mistake would change the other slot's text.
        processor.setPlain ("depth", 10.0f);
        // With the history empty, canUndo() afterwards tells only whether the tested switch added
        // a step.
        processor.undoManager.clearUndoHistory();
        const auto otherBefore = xmlOf (compare.getOtherSlot());
        ChangeCounter changes (compare);

        compare.switchTo (c.requested);

        const auto label = juce::String (c.startSlot) + " -> " + juce::String (c.requested);
        EXPECT_EQ (compare.getActiveSlot(), c.expectedSlot) << label;
        EXPECT_EQ (changes.take(), c.acts ? 1 : 0) << label;
        EXPECT_EQ (processor.undoManager.canUndo(), c.acts) << label << ": a switch is an undo step";

        if (! c.acts)
        {
            EXPECT_EQ (xmlOf (compare.getOtherSlot()), otherBefore) << label << ": nothing is captured";
        }
    }
}

// B is edited after the switch, so A and B differ in both parameters and a step that reverted only
// one of them would show.
TEST_F (ProductComparison, SwitchAppliesTheTargetAsOneNamedUndoStep)
{
    edit ({ -3.0f, 20.0f });
    compare.switchTo (1);
    edit ({ 6.0f, 80.0f });

    compare.switchTo (0);

    EXPECT_EQ (live(), (Settings { -3.0f, 20.0f }));
    EXPECT_EQ (undo.getUndoDescription(), "A/B switch");

    undo.undo();

    EXPECT_EQ (live(), (Settings { 6.0f, 80.0f })) << "one Undo reverts every parameter of the switch";
    EXPECT_EQ (compare.getActiveSlot(), 1) << "and the active slot with them";
}

// Walks one history: the first Undo returns to B, then two new switches go to A and back to B. Two
// Undos take these back in reverse order, ending on B, and Redo repeats the first of them, ending
// on A. Undo and Redo therefore have to restore the slot contents as well as the live values, or a
// later switch would apply stale settings.
TEST_F (ProductComparison, NoSequenceOfSwitchUndoAndRedoLosesASetting)
{
    const Settings a { -3.0f, 20.0f };
    const Settings b { 6.0f, 80.0f };

    edit (a);
    compare.switchTo (1);
    edit (b);
    compare.switchTo (0);
    ASSERT_EQ (live(), a);

    undo.undo(); // back on B with B's settings
    ASSERT_EQ (compare.getActiveSlot(), 1);
    ASSERT_EQ (live(), b);

    compare.switchTo (0);
    EXPECT_EQ (live(), a);
    compare.switchTo (1);
    EXPECT_EQ (live(), b) << "B's settings survive switch, Undo, switch";

    undo.undo(); // the last switch: back on A
    undo.undo(); // the switch before: back on B
    EXPECT_EQ (compare.getActiveSlot(), 1);
    EXPECT_EQ (live(), b);

    undo.redo();
    EXPECT_EQ (compare.getActiveSlot(), 0);
    EXPECT_EQ (live(), a);

    compare.switchTo (1);
    EXPECT_EQ (live(), b) << "and survive Redo followed by a switch";
    compare.switchTo (0);
    EXPECT_EQ (live(), a);
}

// Both slots hold the same values here, so the undo step has to exist for the slot change alone.
// Undoing it also empties the slot that the switch had filled.
TEST_F (ProductComparison, UndoOfASwitchNeedsNoParameterChange)
{
    compare.switchTo (1);
    ASSERT_EQ (undo.getUndoDescription(), "A/B switch");

    undo.undo();

    EXPECT_EQ (compare.getActiveSlot(), 0);
    EXPECT_FALSE (compare.getOtherSlot().isValid()) << "the slots are as before the first switch";
}

TEST (ABCompare, CopyToOtherStoresTheLiveSettingsWithoutUndoOrParameterChange)
{
    StateTestProcessor processor;
    auto& compare = processor.abCompare;
    processor.setPlain ("depth", 25.0f);
    processor.setPlain ("mode", 2.0f);
    processor.undoManager.clearUndoHistory();
    ChangeCounter changes (compare);

    {
        // Scoped so that the host counter sees only the copy and not the parameter changes that
        // follow.
        HostCallCounter host (processor);
        compare.copyToOther();
        EXPECT_EQ (host.valueChanges, 0);
    }

    EXPECT_FALSE (processor.undoManager.canUndo());
    EXPECT_EQ (changes.take(), 1);
    EXPECT_EQ (compare.getActiveSlot(), 0);

    // Moves the live values away from the copy. If the switch seeded B from the live settings,
    // depth would read 90 and not the stored 25.
    processor.setPlain ("depth", 90.0f);
    processor.setPlain ("mode", 0.0f);
    compare.switchTo (1);

    EXPECT_FLOAT_EQ (processor.plain ("depth"), 25.0f);
    EXPECT_FLOAT_EQ (processor.plain ("mode"), 2.0f);
}

TEST (ABCompare, RestoreReadsTheActiveIndexAndTheOtherSlot)
{
    const auto snapshot =
        withChild (juce::ValueTree (keys::snapshot),
                   juce::ValueTree (keys::param, { { keys::id, "depth" }, { keys::value, 5.0 } }));

    // Builds a saved comparison. A void active value leaves the property out altogether, which is
    // how the missing index is tested.
    const auto comparison = [&snapshot] (const juce::var& active, bool withSlot)
    {
        juce::ValueTree tree (keys::abCompare);

        if (! active.isVoid())
            tree.setProperty (keys::active, active, nullptr);

        // A tree can have only one parent, so each case gets its own copy of the snapshot.
        if (withSlot)
            tree.appendChild (snapshot.createCopy(), nullptr);

        return tree;
    };

    struct Case
    {
        const char* name;
        juce::ValueTree saved;
        int expectedSlot;
        bool expectsOther;
    };

    // A numeric index is clamped to 0..1, also when it arrives as text: "7" and the huge number
    // give 1, -3 gives 0. Text without a number falls back to 0, and a tree of the wrong type is
    // ignored even if it holds a snapshot.
    for (const auto& c :
         { Case { "invalid", juce::ValueTree(), 0, false },
           Case { "other type", withChild (juce::ValueTree ("OTHER"), snapshot.createCopy()), 0, false },
           Case { "no active, no slot", comparison ({}, false), 0, false },
           Case { "B active", comparison (1, true), 1, true },
           Case { "active above range", comparison ("7", true), 1, true },
           Case { "active below range", comparison (-3, true), 0, true },
           Case { "active huge text", comparison ("99999999999999999999", true), 1, true },
           Case { "active not a number", comparison ("B", true), 0, true } })
    {
        StateTestProcessor processor;
        auto& compare = processor.abCompare;
        compare.switchTo (1); // something to clear
        processor.undoManager.clearUndoHistory();
        ChangeCounter changes (compare);

        compare.restoreState (c.saved);

        EXPECT_EQ (compare.getActiveSlot(), c.expectedSlot) << c.name;
        // The saved slot lists only depth and must come back exactly so, without the other
        // parameters being filled in.
        EXPECT_EQ (xmlOf (compare.getOtherSlot()), c.expectsOther ? xmlOf (snapshot) : juce::String())
            << c.name;
        // Listeners are told even when the saved tree is unusable, because the restore still
        // clears the slots.
        EXPECT_EQ (changes.take(), 1) << c.name;
        EXPECT_FALSE (processor.undoManager.canUndo()) << c.name << ": a restore adds no undo step";
    }
}

// Saved state holds only the other slot, since the active one is the live settings. The slot
// restored here was captured before depth moved to 77, so going to B replaces that value and only
// a capture of A on leaving can bring it back.
TEST (ABCompare, RestoredActiveSlotStaysEmptyUntilTheNextSwitch)
{
    StateTestProcessor processor;
    auto& compare = processor.abCompare;
    compare.restoreState (withChild (juce::ValueTree (keys::abCompare, { { keys::active, 0 } }),
                                     plovis::captureSnapshot (processor.apvts)));
    processor.setPlain ("depth", 77.0f);

    compare.switchTo (1);
    compare.switchTo (0);

    EXPECT_FLOAT_EQ (processor.plain ("depth"), 77.0f) << "A was filled with the live settings at the switch";
}
} // namespace
