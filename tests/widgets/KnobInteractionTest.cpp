/*
 * Drives a knob with synthetic pointer, wheel, key, text and accessibility input and checks what
 * reaches its parameter: the value, the begin and end of host gestures, and the undo steps. The
 * fixture builds a product, a knob on one of its parameters and a pointer aimed at that knob.
 * Tests that count gestures or undo steps first call start, which gives a known value, an empty
 * undo history and a fresh counter. Derived fixtures only choose another parameter or add a
 * helper. The refresh tests pass made-up times, so easing is checked without waiting.
 */
#include "uisupport/DesktopSession.h"
#include "widgets/KnobTestFixture.h"

#include "plovis/ui/widgets/WheelSteps.h"

#include <gtest/gtest.h>

namespace
{
using plovis::Knob;
using plovis::test::GestureCounter;
using plovis::test::hostSets;
using plovis::test::SyntheticPointer;
using plovis::test::undoSteps;

const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
const auto leftShift =
    juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);

struct KnobInteraction : testing::Test
{
    // The id must name a parameter of the product, since the pointer returned by getParameter is
    // dereferenced unchecked.
    explicit KnobInteraction (const juce::String& id = "amount")
        : parameter (*product.apvts.getParameter (id))
        , knob (parameter, &product.undoManager, "Amount", Knob::Style::unipolar)
        , pointer (knob)
    {
        knob.setBounds (0, 0, 80, 110);
        product.undoManager.clearUndoHistory();
    }

    // Puts the parameter at a normalised value as the host would and forgets what that caused. The
    // order matters: the state tree is brought up to date before the history is cleared, so the
    // setup cannot show up as an undo step, and the counter is replaced last, so it counts only
    // what the test does.
    void start (float normalised)
    {
        hostSets (parameter, normalised);
        product.apvts.copyState(); // the state tree takes the host's value now, not on its timer
        product.undoManager.clearUndoHistory();
        gestures = std::make_unique<GestureCounter> (parameter);
    }

    float value() const { return parameter.getValue(); }

    // The order of these members is the order of construction: the parameter reference points into
    // the product, the knob uses both, and the pointer uses the knob. Destruction runs backwards,
    // so the product goes last.
    plovis::test::KnobTestProduct product;
    juce::RangedAudioParameter& parameter;
    Knob knob;
    SyntheticPointer pointer;
    // Filled here as well as in start, so a test that never calls start still has a counter.
    std::unique_ptr<GestureCounter> gestures = std::make_unique<GestureCounter> (parameter);
};

// Uses a parameter whose wheel notch is a fixed 0.04 of the normalised range, unlike "amount",
// whose notches follow its own unit.
struct PlainKnob : KnobInteraction
{
    PlainKnob()
        : KnobInteraction ("plain")
    {
    }
};

TEST_F (KnobInteraction, DragStartsAtThreePixelsCountsFromThereAndIsOneGestureAndOneUndoStep)
{
    start (0.0f);
    pointer.press();
    // Offsets count from the press, not from the previous move. Two pixels are still below the
    // threshold, so no gesture opens.
    pointer.dragTo (0, -2);
    EXPECT_EQ (gestures->begins, 0);
    EXPECT_EQ (value(), 0.0f);

    pointer.dragTo (0, -3);
    EXPECT_EQ (gestures->begins, 1);
    EXPECT_TRUE (knob.isDragging());
    EXPECT_EQ (value(), 0.0f); // the threshold's pixels are not counted

    // 113 pixels less the 3 of the threshold leave 110, and 110 / 220 = 0.5.
    pointer.dragTo (0, -113);
    EXPECT_NEAR (value(), 0.5f, 1e-6f);
    pointer.dragTo (0, -223);
    EXPECT_EQ (value(), 1.0f); // 220 pixels cover the range
    // Moving past the end clamps the value and leaves the gesture open until the release.
    pointer.dragTo (0, -400);
    EXPECT_EQ (value(), 1.0f);
    EXPECT_EQ (gestures->ends, 0);

    pointer.release();
    EXPECT_FALSE (knob.isDragging());
    EXPECT_EQ (gestures->begins, 1);
    EXPECT_EQ (gestures->ends, 1);
    EXPECT_EQ (undoSteps (product.undoManager), 1);
    // One undo takes back the whole drag, not just its last move.
    product.undoManager.undo();
    EXPECT_EQ (value(), 0.0f);
}

TEST_F (KnobInteraction, APressMovedTwoPixelsChangesNothing)
{
    start (0.3f);
    pointer.press();
    // The path from here to the next point is longer than three pixels, but both points lie less
    // than three from the press, and that distance is what decides.
    pointer.dragTo (1, -1);
    pointer.dragTo (0, 2);
    pointer.release();
    // The counts cannot be negative, so a sum of zero means that each of them is zero.
    EXPECT_EQ (gestures->begins + gestures->ends + gestures->changes, 0);
    EXPECT_EQ (undoSteps (product.undoManager), 0);
}

TEST_F (KnobInteraction, HorizontalMovementCountsAQuarterAndShiftATenth)
{
    start (0.0f);
    pointer.press();
    pointer.dragTo (3, 0);
    // The 110 pixels past the threshold would give 0.5 vertically; a quarter of that is 0.125.
    pointer.dragTo (113, 0);
    EXPECT_NEAR (value(), 0.125f, 1e-6f);
    pointer.release();

    start (0.0f);
    pointer.press (leftShift);
    pointer.dragTo (0, -3, leftShift);
    // With shift held from the press, 220 counted pixels move a tenth of the range instead of all
    // of it.
    pointer.dragTo (0, -223, leftShift);
    EXPECT_NEAR (value(), 0.1f, 1e-6f);
    pointer.release();
}

TEST_F (KnobInteraction, ShiftPressedHalfwayKeepsTheValueAndCarriesOnFinely)
{
    start (0.0f);
    pointer.press();
    pointer.dragTo (0, -3);
    pointer.dragTo (0, -113);
    EXPECT_NEAR (value(), 0.5f, 1e-6f);

    // Same position, only the modifier differs. The pixels already travelled keep their coarse
    // worth; rescaling the whole drag would make the value jump from 0.5 to 0.05.
    pointer.dragTo (0, -113, leftShift);
    EXPECT_NEAR (value(), 0.5f, 1e-6f);
    // 110 more pixels at a tenth add 0.05.
    pointer.dragTo (0, -223, leftShift);
    EXPECT_NEAR (value(), 0.55f, 1e-5f);

    // Letting go of shift must not jump either. The next 22 pixels count in full again: 22 / 220 =
    // 0.1, so 0.55 becomes 0.65.
    pointer.dragTo (0, -223);
    EXPECT_NEAR (value(), 0.55f, 1e-5f);
    pointer.dragTo (0, -245);
    EXPECT_NEAR (value(), 0.65f, 1e-5f);
    pointer.release();
    EXPECT_EQ (gestures->begins, 1);
}

TEST_F (KnobInteraction, TheSecondPressOfADoubleClickNeverDrags)
{
    start (0.2f);
    // The 2 is the click count. A drag of 50 pixels on this press would otherwise pass the
    // threshold and move the value the user is about to edit.
    pointer.press (left, 2);
    pointer.dragTo (0, -50);
    pointer.release();
    EXPECT_EQ (gestures->begins, 0);
    EXPECT_EQ (value(), 0.2f);
}

TEST_F (KnobInteraction, CtrlOrAltClickResetsInOneGesture)
{
    for (const auto modifier : { juce::ModifierKeys::ctrlModifier, juce::ModifierKeys::altModifier })
    {
        // Restarting in each round keeps the expected counts at one for both modifiers.
        start (0.9f);
        pointer.press (juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | modifier));
        // The press has already reset the value to the default of 0.5, so this movement must not
        // start a drag from there.
        pointer.dragTo (0, -50);
        pointer.release();
        EXPECT_NEAR (value(), 0.5f, 1e-6f);
        EXPECT_EQ (gestures->begins, 1);
        EXPECT_EQ (gestures->ends, 1);
        EXPECT_EQ (undoSteps (product.undoManager), 1);
    }
}

TEST_F (KnobInteraction, ACustomDefaultIsInPlainUnits)
{
    // The hook replaces the parameter's own default. It returns 80 in the parameter's unit, which
    // a range of 0 to 100 turns into 0.8; read as a normalised value it would be clamped to 1.
    knob.defaultValueFunction = [] { return 80.0f; };
    start (0.1f);
    knob.performMenuItem (Knob::resetItem);
    EXPECT_NEAR (value(), 0.8f, 1e-6f);
    EXPECT_EQ (gestures->begins, 1);
}

TEST_F (KnobInteraction, SnapFunctionSeesTheProposalAndThePresentValueAndIsClamped)
{
    start (0.4f);
    // A value outside the normalised range, so the check below fails if the hook is never called.
    float seenCurrent = -1.0f;
    knob.snapFunction = [&seenCurrent] (float proposed, float current)
    {
        seenCurrent = current;
        // 0.5 + 2 = 2.5 lies outside the range, so the knob has to clamp after the hook and not
        // only before it.
        return proposed + 2.0f;
    };
    knob.setNormalised (0.5f, false);
    EXPECT_NEAR (seenCurrent, 0.4f, 1e-6f);
    EXPECT_EQ (value(), 1.0f);
}

//==============================================================================
TEST_F (PlainKnob, WheelNotchesOfWindowsAndX11AreOneStepEach)
{
    // The two constants are different wheel deltas, yet each must count as exactly one step.
    for (const auto notch : { plovis::wheel::standardNotch, plovis::wheel::x11Notch })
    {
        start (0.2f);
        for (int i = 1; i <= 5; ++i)
        {
            pointer.wheel (notch);
            EXPECT_NEAR (value(), 0.2f + 0.04f * static_cast<float> (i), 1e-5f) << notch;
        }
        // Five notches up reach 0.4 and one down gives 0.36. A notch is a gesture and an undo step
        // of its own, which makes six of each.
        pointer.wheel (-notch);
        EXPECT_NEAR (value(), 0.36f, 1e-5f) << notch;
        EXPECT_EQ (gestures->begins, 6);
        EXPECT_EQ (gestures->ends, 6);
        EXPECT_EQ (undoSteps (product.undoManager), 6);
    }
}

TEST_F (PlainKnob, SmoothWheelFractionsAreCarriedAndDroppedOnReversal)
{
    start (0.5f);
    // Half a notch, flagged as smooth. It is kept until a second half completes the step, and no
    // gesture opens for it in the meantime.
    pointer.wheel (0.1171875f, true);
    EXPECT_EQ (gestures->begins, 0);
    pointer.wheel (0.1171875f, true);
    EXPECT_NEAR (value(), 0.54f, 1e-5f);
    EXPECT_EQ (gestures->begins, 1);

    pointer.wheel (0.1171875f, true);
    pointer.wheel (-0.1171875f, true); // the half notch up is dropped, not undone
    EXPECT_NEAR (value(), 0.54f, 1e-5f);
    // With the upward half dropped, the two downward halves make a full step to 0.50. Had it been
    // netted against them, only half a notch would be pending and the value would stay at 0.54.
    pointer.wheel (-0.1171875f, true);
    EXPECT_NEAR (value(), 0.50f, 1e-5f);
    EXPECT_EQ (gestures->begins, 2);
}

TEST_F (PlainKnob, WheelWithShiftStepsAnEighthAndDoesNothingAtTheEnd)
{
    start (0.5f);
    // An eighth of the usual 0.04 is 0.005.
    pointer.wheel (plovis::wheel::x11Notch, false, juce::ModifierKeys::shiftModifier);
    EXPECT_NEAR (value(), 0.505f, 1e-5f);

    // At the top there is nowhere to go, so the notch must leave no empty gesture or undo step
    // behind.
    start (1.0f);
    pointer.wheel (plovis::wheel::x11Notch);
    EXPECT_EQ (gestures->begins, 0);
    EXPECT_EQ (undoSteps (product.undoManager), 0);
}

TEST_F (KnobInteraction, WheelStepsInTheParametersUnitAndNotAtTheRangeEnd)
{
    start (parameter.convertTo0to1 (42.0f));
    // From 42 the first notch goes to the next multiple of 5, which is 45, and not to 47.
    pointer.wheel (plovis::wheel::x11Notch);
    EXPECT_NEAR (parameter.convertFrom0to1 (value()), 45.0f, 1e-3f);
    // The two steps, 50 and 55, share one gesture because they come from one wheel event.
    pointer.wheel (2.0f * plovis::wheel::x11Notch); // two notches at once
    EXPECT_NEAR (parameter.convertFrom0to1 (value()), 55.0f, 1e-3f);
    EXPECT_EQ (gestures->begins, 2);

    // The first step already equals the value at the range's end: nothing moves, no gesture.
    for (const auto& [end, direction] : { std::pair { 1.0f, 1.0f }, std::pair { 0.0f, -1.0f } })
    {
        start (end);
        pointer.wheel (direction * plovis::wheel::x11Notch);
        EXPECT_EQ (value(), end);
        EXPECT_EQ (gestures->begins, 0);
    }
}

TEST_F (KnobInteraction, AStepThatVanishesInTheRangesRoundingIsRepeated)
{
    int calls = 0;
    // The step is far smaller than the range can represent. Since the result depends only on v and
    // the direction, the value can move only if the knob feeds each result back in until the sum
    // survives the rounding. The test allows at most 64 calls, so the repetition has to be
    // bounded.
    knob.wheelStepFunction = [&calls] (float v, int direction, bool)
    {
        ++calls;
        return v + static_cast<float> (direction) * 1.0e-5f;
    };
    start (0.5f);
    pointer.wheel (plovis::wheel::standardNotch);
    EXPECT_GT (value(), 0.5f);
    EXPECT_GT (calls, 1);
    EXPECT_LE (calls, 64);
    EXPECT_EQ (gestures->begins, 1);
}

//==============================================================================
TEST_F (KnobInteraction, KeysStepClampAndResetEachInOneGesture)
{
    // The from and expected values are normalised.
    struct Case
    {
        int key;
        juce::ModifierKeys mods;
        float from;
        float expected;
    };
    // Arrows move 0.02, with shift a quarter of that, and page keys 0.1. Two rows overshoot on
    // purpose: 0.99 + 0.02 and 0.05 - 0.1 must end at exactly the limits. Delete and backspace go
    // to the default of 0.5.
    const Case cases[] = {
        { juce::KeyPress::upKey, {}, 0.99f, 1.0f },
        { juce::KeyPress::rightKey, {}, 0.5f, 0.52f },
        { juce::KeyPress::downKey, {}, 0.5f, 0.48f },
        { juce::KeyPress::leftKey, juce::ModifierKeys::shiftModifier, 0.5f, 0.495f },
        { juce::KeyPress::upKey, juce::ModifierKeys::shiftModifier, 0.5f, 0.505f },
        { juce::KeyPress::pageUpKey, {}, 0.5f, 0.6f },
        { juce::KeyPress::pageDownKey, {}, 0.05f, 0.0f },
        { juce::KeyPress::homeKey, {}, 0.7f, 0.0f },
        { juce::KeyPress::endKey, {}, 0.2f, 1.0f },
        { juce::KeyPress::deleteKey, {}, 0.9f, 0.5f },
        { juce::KeyPress::backspaceKey, {}, 0.1f, 0.5f },
    };
    for (const auto& c : cases)
    {
        start (c.from);
        EXPECT_TRUE (knob.keyPressed (juce::KeyPress (c.key, c.mods, 0)));
        EXPECT_NEAR (value(), c.expected, 1e-5f) << c.key;
        EXPECT_EQ (gestures->begins, 1) << c.key;
        EXPECT_EQ (gestures->ends, 1) << c.key;
    }

    // A key the knob has no use for is reported as unused, so it can travel on to other
    // components.
    EXPECT_FALSE (knob.keyPressed (juce::KeyPress ('a')));
}

//==============================================================================
struct GainKnob : KnobInteraction
{
    GainKnob()
        : KnobInteraction ("gain")
    {
    }

    // Replaces the text of the open editor and fires the callback of the given key; keys other
    // than return count as escape. A failed ASSERT leaves only this helper, not the calling test.
    void typeAndPress (const juce::String& text, int key)
    {
        auto* editor = knob.getTextEntry();
        ASSERT_NE (editor, nullptr);
        editor->setText (text);
        if (key == juce::KeyPress::returnKey)
            editor->onReturnKey();
        else
            editor->onEscapeKey();
        // The editor may still be open when the callback returns, so messages are run until the
        // knob reports none. The local editor pointer must not be used after this.
        ASSERT_TRUE (
            plovis::test::runMessagesUntil ([this] { return knob.getTextEntry() == nullptr; }, 15000));
    }
};

TEST_F (GainKnob, DoubleClickOpensTheEditorWithTheValueSelectedInTheValueArea)
{
    start (parameter.convertTo0to1 (-6.0f));
    pointer.doubleClick();
    auto* editor = knob.getTextEntry();
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getText(), parameter.getText (value(), 32));
    // The whole text is selected, so typing replaces it.
    EXPECT_EQ (editor->getHighlightedRegion(), juce::Range<int> (0, editor->getTotalNumChars()));
    EXPECT_EQ (editor->getTitle(), "Amount");
    EXPECT_EQ (editor->getWidth(), 80);
    EXPECT_EQ (editor->getHeight(), 20);
    EXPECT_EQ (editor->getBounds().getCentreY(), knob.getValueBounds().getCentreY() + 1);
    EXPECT_EQ (gestures->begins, 0);

    // A second request while it is open opens no other.
    EXPECT_TRUE (knob.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_EQ (knob.getTextEntry(), editor);
}

TEST_F (GainKnob, TypedTextAppliesOnReturnAndBadTextOrEscapeChangeNothing)
{
    struct Case
    {
        juce::String text;
        int key;
        bool applies;
        float expectedDb;
    };
    const Case cases[] = {
        { "-12.5 dB", juce::KeyPress::returnKey, true, -12.5f },
        { "7", juce::KeyPress::returnKey, true, 7.0f },
        { "loud", juce::KeyPress::returnKey, false, 3.0f },
        { "   ", juce::KeyPress::returnKey, false, 3.0f },
        { "-9", juce::KeyPress::escapeKey, false, 3.0f },
    };
    for (const auto& c : cases)
    {
        // 3 dB differs from each of the typed values, so a rejected text shows as an unchanged 3.
        start (parameter.convertTo0to1 (3.0f));
        // Return on the knob opens the editor; return inside the editor applies its text.
        EXPECT_TRUE (knob.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
        typeAndPress (c.text, c.key);
        EXPECT_NEAR (parameter.convertFrom0to1 (value()), c.expectedDb, 1e-3f) << c.text;
        EXPECT_EQ (gestures->begins, c.applies ? 1 : 0) << c.text;
    }
}

TEST_F (GainKnob, TextsNamingInfinityReachTheParametersParser)
{
    start (0.5f);
    // The sign is written as UTF-8 bytes, and the wrapper is needed because a juce::String made
    // from a plain char pointer expects ASCII. These texts have no digit and are accepted all the
    // same, unlike "loud".
    EXPECT_TRUE (knob.setValueFromText (juce::CharPointer_UTF8 ("-\xe2\x88\x9e")));
    EXPECT_EQ (value(), parameter.getValueForText (juce::CharPointer_UTF8 ("-\xe2\x88\x9e")));
    EXPECT_TRUE (knob.setValueFromText ("-inf"));
    EXPECT_EQ (gestures->begins, 2);
}

TEST_F (GainKnob, EnterValueFromTheMenuOpensTheEditorAndDisablingClosesIt)
{
    knob.performMenuItem (Knob::enterValueItem);
    ASSERT_NE (knob.getTextEntry(), nullptr);
    // The editor has to be gone at once: no messages are run before the check.
    knob.setEnabled (false);
    EXPECT_EQ (knob.getTextEntry(), nullptr);
}

TEST (KnobClipboard, OnlyShortTextsWithADigitLookLikeValues)
{
    EXPECT_TRUE (Knob::looksLikeValue (" -3.5 dB "));
    // 23 characters are the longest accepted here; the next text has 24 and fails although it is
    // made of digits.
    EXPECT_TRUE (Knob::looksLikeValue ("12345678901234567890123"));
    EXPECT_FALSE (Knob::looksLikeValue ("123456789012345678901234"));
    EXPECT_FALSE (Knob::looksLikeValue ("Auto"));
    EXPECT_FALSE (Knob::looksLikeValue (""));
}

//==============================================================================
struct WheelWatcher : juce::Component
{
    // Counts the event and stops it here, without calling the base class, which would hand it to
    // the next parent.
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override { ++wheels; }
    int wheels = 0;
};

TEST_F (KnobInteraction, ADisabledKnobConsumesNothingAndPassesTheWheelOn)
{
    // Declared in the test, so it dies before the fixture's knob; the knob is taken out again at
    // the end.
    WheelWatcher parent;
    parent.addAndMakeVisible (knob);
    start (0.4f);
    knob.setEnabled (false);

    pointer.press();
    // On an enabled knob this would add about 0.44.
    pointer.dragTo (0, -100);
    pointer.release();
    pointer.doubleClick();
    EXPECT_FALSE (knob.keyPressed (juce::KeyPress (juce::KeyPress::upKey)));
    EXPECT_FALSE (knob.setValueFromText ("20"));
    pointer.wheel (plovis::wheel::standardNotch);

    EXPECT_EQ (knob.getTextEntry(), nullptr);
    EXPECT_EQ (parent.wheels, 1);
    EXPECT_EQ (value(), 0.4f);
    EXPECT_EQ (gestures->begins + gestures->changes, 0);
    parent.removeChildComponent (&knob);
}

TEST_F (KnobInteraction, DisablingOrDeletingTheKnobMidDragEndsTheGesture)
{
    start (0.2f);
    pointer.press();
    pointer.dragTo (0, -40);
    ASSERT_EQ (gestures->begins, 1);
    knob.setEnabled (false);
    EXPECT_FALSE (knob.isDragging());
    EXPECT_EQ (gestures->ends, 1);
    // The gesture has already ended with the disabling, so the late release must not end it a
    // second time.
    pointer.release();
    EXPECT_EQ (gestures->ends, 1);

    // This knob shares the parameter with the fixture's knob, so the same counter sees its
    // gestures.
    auto doomed = std::make_unique<Knob> (parameter, &product.undoManager, "Doomed", Knob::Style::unipolar);
    doomed->setBounds (0, 0, 80, 110);
    SyntheticPointer doomedPointer (*doomed);
    doomedPointer.press();
    doomedPointer.dragTo (0, -40);
    ASSERT_EQ (gestures->begins, 2);
    // No release follows, as the knob it would go to is gone. Its destructor has to close the
    // gesture, or the host would be left with one that never ends.
    doomed.reset();
    EXPECT_EQ (gestures->ends, 2);
}

//==============================================================================
TEST_F (KnobInteraction, AccessibilityReadsAndSetsTheValueInOneGestureEach)
{
    start (0.3f);
    auto handler = knob.createAccessibilityHandler();
    ASSERT_NE (handler, nullptr);
    EXPECT_EQ (handler->getRole(), juce::AccessibilityRole::slider);
    auto* access = handler->getValueInterface();
    ASSERT_NE (access, nullptr);
    EXPECT_FALSE (access->isReadOnly());
    EXPECT_NEAR (access->getCurrentValue(), 0.3, 1e-6);
    EXPECT_EQ (access->getCurrentValueAsString(), knob.getDisplayText());
    EXPECT_EQ (access->getRange().getInterval(), 0.01);

    // Numbers are normalised here, whereas the text below is in the parameter's unit: "10" of 100
    // becomes 0.1.
    access->setValue (0.75);
    EXPECT_NEAR (value(), 0.75f, 1e-6f);
    access->setValueAsString ("10");
    EXPECT_NEAR (value(), 0.1f, 1e-6f);
    EXPECT_EQ (gestures->begins, 2);
    EXPECT_EQ (gestures->ends, 2);
}

TEST_F (KnobInteraction, TheValueTextComesFromTheHookUnlessItIsEmpty)
{
    start (0.3f);
    EXPECT_EQ (knob.getDisplayText(), "30%");
    knob.textFunction = [] { return juce::String ("Auto"); };
    EXPECT_EQ (knob.getDisplayText(), "Auto");
    // An empty string means that the hook has nothing to say, and the parameter's own text
    // returns.
    knob.textFunction = [] { return juce::String(); };
    EXPECT_EQ (knob.getDisplayText(), "30%");
}

//==============================================================================
TEST_F (KnobInteraction, ANewKnobShowsItsValueWithoutSweeping)
{
    start (0.8f);
    // Built after the value was set, so it starts at 0.8 and has nothing to ease towards.
    Knob fresh (parameter, &product.undoManager, "Fresh", Knob::Style::unipolar);
    EXPECT_EQ (fresh.getDisplayedValue(), 0.8f);
    EXPECT_FALSE (fresh.refresh (1.0));
}

TEST_F (KnobInteraction, IdleRefreshStopsAskingForRepaintsOnceTheSmoothersSettle)
{
    start (0.0f);
    auto t = 10.0;
    // Gives the knob a time to measure from before the value and the hover change.
    knob.refresh (t);
    hostSets (parameter, 1.0f);
    knob.mouseEnter (pointer.event ({ 5, 5 }, {}));

    int repaints = 0;
    for (int frame = 0; frame < 600; ++frame)
    {
        t += 1.0 / 60.0;
        repaints += knob.refresh (t) ? 1 : 0;
    }
    // 45 ms and 80 ms eases settle within about half a second of frames, then nothing is asked.
    EXPECT_GT (repaints, 10);
    EXPECT_LT (repaints, 60);
    // Exact equality: an exponential ease only approaches its target, so the knob has to land on
    // it to stop asking.
    EXPECT_EQ (knob.getDisplayedValue(), 1.0f);
    EXPECT_EQ (knob.getHoverAmount(), 1.0f);
}

TEST_F (KnobInteraction, ARefreshWithoutElapsedTimeAsksForNoRepaint)
{
    start (0.0f);
    knob.refresh (5.0);
    hostSets (parameter, 1.0f);
    EXPECT_TRUE (knob.refresh (5.0 + 1.0 / 60.0));
    const auto shown = knob.getDisplayedValue();
    EXPECT_FALSE (knob.refresh (5.0 + 1.0 / 60.0));
    EXPECT_FALSE (knob.refresh (4.0)); // a clock running backwards moves nothing either
    EXPECT_EQ (knob.getDisplayedValue(), shown);
}

TEST_F (KnobInteraction, TheFirstRefreshStepsOneFrameAndAPauseAtMostATenth)
{
    start (0.0f);
    hostSets (parameter, 1.0f);
    // Read rather than assumed, because start does not refresh the knob.
    const auto shown = knob.getDisplayedValue();
    // There is no earlier time to measure from, so one frame of 1/60 s is taken: exp(-16.7 / 45)
    // leaves about 69% of the distance.
    knob.refresh (100.0);
    EXPECT_NEAR (
        knob.getDisplayedValue(), 1.0f - (1.0f - shown) * std::exp (-1000.0f / 60.0f / 45.0f), 1e-5f);

    hostSets (parameter, 0.0f);
    const auto before = knob.getDisplayedValue();
    // A whole second has passed but counts as 100 ms, which leaves exp(-100 / 45), about 11%.
    knob.refresh (101.0);
    EXPECT_NEAR (knob.getDisplayedValue(), before * std::exp (-100.0f / 45.0f), 1e-5f);
}

TEST_F (KnobInteraction, WhileDraggingTheDialFollowsWithoutLag)
{
    start (0.0f);
    pointer.press();
    pointer.dragTo (0, -3);
    pointer.dragTo (0, -113);
    // No refresh was called, so the drag itself must have moved the dial.
    EXPECT_NEAR (knob.getDisplayedValue(), 0.5f, 1e-6f);
    pointer.release();
}
} // namespace
