/*
 * Shows one parameter as a dial and lets it be changed by drag, wheel, keys, menu, typed text or a
 * screen reader. These edits go through setNormalised, which clamps, snaps and writes the
 * parameter; the attachment then calls parameterChanged, which updates value, and refresh moves
 * the drawn pointer towards it frame by frame. A drag holds one host gesture open from beginDrag
 * to mouseUp or endDragAndRestorePointer, while the other edits open and close their own. The text
 * editor lives between showTextEntry and closeTextEntry, and a generation number ties a late close
 * request to its editor.
 */
#include "plovis/ui/widgets/Knob.h"

#include "plovis/ui/widgets/DrawnPoints.h"

#include "plovis/ui/Fonts.h"
#include "plovis/ui/Palette.h"
#include "plovis/ui/XEventDrain.h"
#include "plovis/ui/widgets/KnobPainter.h"

#include <cmath>

namespace plovis
{
namespace
{
constexpr int maximumTextLength = 32;
constexpr int maximumNameLength = 64;
constexpr float sweep = 4.712389f;        // 270 degrees
constexpr float sweepStart = -2.3561945f; // -135 degrees

// Keys: a tenth of the range per page, a fiftieth per arrow, a quarter of that with Shift.
constexpr float pageStep = 0.1f;
constexpr float arrowStep = 0.02f;
constexpr float fineArrowStep = 0.005f;

// The wheel without a step function: its step, an eighth of it with Shift.
constexpr float fineWheelShare = 0.125f;
// A step function whose step vanishes in the range's rounding is asked again, up to this often.
constexpr int maximumWheelRepeats = 64;
constexpr float smallestWheelMove = 1.0e-6f;

constexpr int pastableLength = 24;
constexpr int entryWidth = 84;
constexpr int entryHeight = 20;
constexpr float entryFontHeight = 13.0f;
constexpr int entryFontWeight = 2;

const juce::String digits { "0123456789" };

Skin currentSkin() { return static_cast<Skin> (getPalette().skin); }
} // namespace

//==============================================================================
double Knob::ValueInterface::getCurrentValue() const { return knob.value; }

// Uses the displayed text, hook included, so a screen reader reads what the dial shows.
juce::String Knob::ValueInterface::getCurrentValueAsString() const { return knob.getDisplayText(); }

void Knob::ValueInterface::setValue (double newValue)
{
    knob.setNormalised (static_cast<float> (newValue), false);
}

void Knob::ValueInterface::setValueAsString (const juce::String& newValue)
{
    knob.setNormalised (knob.parameter.getValueForText (newValue), false);
}

juce::AccessibilityValueInterface::AccessibleValueRange Knob::ValueInterface::getRange() const
{
    // Screen readers work on the normalised value, in steps of a hundredth of the range.
    return AccessibleValueRange ({ 0.0, 1.0 }, 0.01);
}

//==============================================================================
Knob::Knob (juce::RangedAudioParameter& p,
            juce::UndoManager* undoManager,
            const juce::String& labelText,
            Style knobStyle)
    : parameter (p)
    , attachment (
          p,
          [this] (float plain) { parameterChanged (plain); },
          undoManager)
    , label (labelText)
    , style (knobStyle)
    , refreshAttachment (*this, [this] (double now) { refresh (now); })
{
    setRepaintsOnMouseActivity (false);
    setWantsKeyboardFocus (true);
    setMouseClickGrabsKeyboardFocus (false);
    setTitle (label);
    wheelStepFunction = wheel::defaultFor (parameter);
    // Fills value through parameterChanged, which only sets the smoother's target. The snap below
    // must follow it, or the pointer would sweep to its place when the knob first appears.
    attachment.sendInitialUpdate();
    valueSmoother.snapTo (value);
}

Knob::~Knob()
{
    // A knob deleted in the middle of a drag must not leave the host's gesture open or the
    // pointer hidden and unbounded.
    endDragAndRestorePointer();
    outsideClickWatcher.stop();
    textEntry.reset();
}

// Maps 0 to -135 degrees, 0.5 to straight up and 1 to 135 degrees.
float Knob::angleFor (float normalised) noexcept { return normalised * sweep + sweepStart; }

//==============================================================================
void Knob::parameterChanged (float plainValue)
{
    value = parameter.convertTo0to1 (plainValue);
    valueSmoother.target = value;
    // Under the user's hand the pointer follows at once; other changes leave current behind for
    // refresh to glide.
    if (dragging)
        valueSmoother.current = value;
    repaint();
}

void Knob::setNormalised (float newValue, bool inGesture)
{
    auto v = juce::jlimit (0.0f, 1.0f, newValue);
    // The hook may return anything: its result is clamped again. It also gets the parameter's
    // present value, so it can tell where the move comes from.
    if (snapFunction)
        v = juce::jlimit (0.0f, 1.0f, snapFunction (v, parameter.getValue()));

    const auto plain = parameter.convertFrom0to1 (v);

    // Callers inside a drag pass true because beginDrag has already opened the gesture; a second
    // one here would split the drag into many edits for the host.
    if (! inGesture)
        attachment.beginGesture();

    // The field value is not written here; it comes back through parameterChanged, the same way as
    // a change made by the host. onValueChange runs before the gesture closes, so that a parameter
    // it moves can join the same undo step.
    attachment.setValueAsPartOfGesture (plain);
    if (onValueChange)
        onValueChange();

    if (! inGesture)
        attachment.endGesture();
}

void Knob::resetToDefault()
{
    // defaultValueFunction gives a plain value, which needs converting, whereas getDefaultValue is
    // normalised already.
    const auto v =
        defaultValueFunction ? parameter.convertTo0to1 (defaultValueFunction()) : parameter.getDefaultValue();
    setNormalised (v, false);
}

juce::String Knob::getDisplayText() const
{
    // An empty text from the hook means that it has nothing to say for this value.
    if (textFunction)
        if (auto text = textFunction(); text.isNotEmpty())
            return text;

    return parameter.getText (value, maximumTextLength);
}

bool Knob::setValueFromText (const juce::String& text)
{
    const auto trimmed = text.trim();
    if (trimmed.isEmpty() || ! isEnabled())
        return false;

    // A float parameter's parser reads any text as a number (0 when there is none): only texts
    // with a digit, or that name infinity, reach it.
    if (dynamic_cast<juce::AudioParameterFloat*> (&parameter) != nullptr && ! trimmed.containsAnyOf (digits)
        && ! trimmed.containsIgnoreCase ("inf")
        && ! trimmed.contains (juce::CharPointer_UTF8 ("\xe2\x88\x9e")))
        return false;

    // Typed values pass the same clamp and snap as a drag, so the result may differ from the
    // number entered.
    setNormalised (parameter.getValueForText (trimmed), false);
    return true;
}

bool Knob::looksLikeValue (const juce::String& text)
{
    // Up to 23 characters with at least one digit count: "-12.5 dB" does, a paragraph of text does
    // not, and neither does "inf", although it can be typed.
    const auto trimmed = text.trim();
    return trimmed.length() < pastableLength && trimmed.containsAnyOf (digits);
}

bool Knob::clipboardHasValue() const
{
    return looksLikeValue (juce::SystemClipboard::getTextFromClipboard());
}

//==============================================================================
bool Knob::refresh (double nowSeconds)
{
    const auto dt = clock.step (nowSeconds);

    // All three advance every frame, whichever of them moved.
    for (auto* smoother : { &valueSmoother, &hoverSmoother, &dragSmoother })
        smoother->advance (dt);

    // The pointer's tip travels the sweep at most at half the knob's larger side from its centre.
    const auto tipTravel =
        sweep * 0.5f * (float) juce::jmax (getWidth(), getHeight(), 1) * DrawnPoints::pixelScaleOf (*this);
    // Turns an eighth of a device pixel at the tip into a normalised step. A 64 pixel knob at
    // scale 1 has a tip travel of about 151 pixels, so the value must move by about 0.0008 to
    // cause a repaint. The floors on size and scale above keep the divisor from being zero.
    if (! (valueSmoother.movedVisibly (DrawnPoints::visibleStepPixels / tipTravel)
           || hoverSmoother.movedVisibly (Smoother::amountStep)
           || dragSmoother.movedVisibly (Smoother::amountStep)))
        return false;

    // One repaint draws all three at their present positions, so all three are marked, not only
    // the one that moved.
    for (auto* smoother : { &valueSmoother, &hoverSmoother, &dragSmoother })
        smoother->markDrawn();
    repaint();
    return true;
}

//==============================================================================
void Knob::mouseEnter (const juce::MouseEvent&)
{
    if (isEnabled())
        hoverSmoother.target = 1.0f;
}

void Knob::mouseExit (const juce::MouseEvent&) { hoverSmoother.target = 0.0f; }

void Knob::mouseDown (const juce::MouseEvent& e)
{
    armed = false;
    if (! isEnabled())
        return;

    // The menu test comes first because JUCE counts a Ctrl-click on macOS as a popup click; there
    // it opens the menu instead of resetting.
    if (e.mods.isPopupMenu())
        showMenu();
    else if (e.mods.isCtrlDown() || e.mods.isAltDown())
        resetToDefault();
    else
        armed = e.getNumberOfClicks() == 1; // the second press of a double-click never drags
}

void Knob::beginDrag (const juce::MouseEvent& e)
{
    dragging = true;
    dragStart = e.getOffsetFromDragStart(); // the threshold's pixels do not count
    // The drag is measured from this value and the offset above, so the knob does not jump when
    // the threshold is passed.
    dragBase = value;
    dragFine = e.mods.isShiftDown();
    dragSmoother.target = 1.0f;
    attachment.beginGesture();
    e.source.enableUnboundedMouseMovement (true);
}

float Knob::dragDelta (juce::Point<int> offset, bool fine) const
{
    // Screen y grows downwards, hence the minus: 30 pixels up and none across give a travel of 30.
    // A travel of dragTravel covers the whole range at the normal rate.
    const auto travel = static_cast<float> (offset.x) * horizontalShare - static_cast<float> (offset.y);
    return travel / dragTravel * (fine ? fineDragShare : 1.0f);
}

void Knob::mouseDrag (const juce::MouseEvent& e)
{
    if (! isEnabled())
        return;

    if (armed && ! dragging)
    {
        // Until the threshold is passed no gesture opens, so a plain click leaves no empty edit in
        // the host.
        if (e.getDistanceFromDragStart() < dragThreshold)
            return;
        beginDrag (e);
    }

    if (! dragging)
        return;

    const auto offset = e.getOffsetFromDragStart() - dragStart;
    if (const auto fine = e.mods.isShiftDown(); fine != dragFine)
    {
        // The value carries on from where it is, at the new rate.
        dragFine = fine;
        // Solves value = base + delta for the base at the new rate: with value 0.6 and a delta
        // that now comes to 0.05, the base becomes 0.55 and the next line of movement starts from
        // 0.6.
        dragBase = value - dragDelta (offset, dragFine);
    }

    // Each move is computed from the base and the whole offset, not added to the last value. Small
    // movements that a stepped parameter rounds away therefore still add up until they reach the
    // next step.
    setNormalised (dragBase + dragDelta (offset, dragFine), true);
}

void Knob::mouseUp (const juce::MouseEvent& e)
{
    armed = false;
    // Also true after endDragAndRestorePointer has cut a drag short: the gesture is closed already
    // and must not be closed twice.
    if (! dragging)
        return;

    dragging = false;
    dragSmoother.target = 0.0f;
    attachment.endGesture();
    e.source.enableUnboundedMouseMovement (false);

    // The pointer reappears on the dial, not wherever the unbounded drag left it. A knob that is
    // not on screen has no pointer to put back.
    if (getPeer() != nullptr)
    {
        // The event is const and setScreenPosition is not; a copied source still stands for the
        // same pointer.
        auto source = e.source;
        source.setScreenPosition (localPointToGlobal (dialBounds.getCentre()));
    }
}

void Knob::endDragAndRestorePointer()
{
    // There is no mouse event to take the source from here, so the main one is used. Clearing
    // dragging below makes a second call, or a later mouseUp, leave the gesture alone.
    if (dragging)
    {
        attachment.endGesture();
        juce::Desktop::getInstance().getMainMouseSource().enableUnboundedMouseMovement (false);
    }
    armed = false;
    dragging = false;
    dragSmoother.target = 0.0f;
}

void Knob::mouseDoubleClick (const juce::MouseEvent& e)
{
    // With these modifiers the presses have already opened the menu or reset the value, so no
    // editor follows.
    if (isEnabled() && ! e.mods.isPopupMenu() && ! e.mods.isCtrlDown() && ! e.mods.isAltDown())
        showTextEntry();
}

//==============================================================================
float Knob::wheelStepFrom (float v, int direction, bool fine) const
{
    if (! wheelStepFunction)
        return juce::jlimit (
            0.0f, 1.0f, v + static_cast<float> (direction) * wheelStep * (fine ? fineWheelShare : 1.0f));

    const auto& range = parameter.getNormalisableRange();
    auto plain = parameter.convertFrom0to1 (v);
    // Starts from the present value: a first step that cannot move (at the range's end) leaves it.
    auto next = v;

    for (int i = 0; i < maximumWheelRepeats; ++i)
    {
        // The plain value is carried on unrounded, so small steps add up. In a range from 0 with
        // an interval of 1, steps of 0.25 from 10 first propose 10.25, which rounds back to 10,
        // then 10.5, which rounds to 11 and ends the loop.
        const auto proposed =
            juce::jlimit (range.start, range.end, wheelStepFunction (plain, direction, fine));
        // No further step is possible, as at the end of the range, where the clamp returns the
        // same value.
        if (proposed == plain)
            break;

        next = parameter.convertTo0to1 (proposed);
        plain = proposed;
        if (std::abs (next - v) >= smallestWheelMove)
            break;
    }
    return juce::jlimit (0.0f, 1.0f, next);
}

void Knob::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (! isEnabled())
    {
        // The base class hands the event to the parent, so a disabled knob does not block
        // scrolling around it.
        Component::mouseWheelMove (e, wheel);
        return;
    }

    // Some systems turn a Shift-scroll into a horizontal one, so the fine wheel step has to accept
    // deltaX too.
    auto w = wheel.deltaY != 0.0f ? wheel.deltaY : wheel.deltaX;
    if (wheel.isReversed)
        w = -w;

    const auto notches = wheel::takeNotches (w, wheel.isSmooth, wheelRemainder);
    if (notches == 0)
        return;

    const auto direction = notches > 0 ? 1 : -1;
    // Each notch starts from the result of the one before, since a step function may depend on the
    // value. The parameter is set once at the end, so several notches in one event make one
    // gesture.
    auto v = value;
    for (int i = 0; i < std::abs (notches); ++i)
        v = wheelStepFrom (v, direction, e.mods.isShiftDown());

    // At the end of the range nothing moves, and no empty gesture is sent.
    if (v != value)
        setNormalised (v, false);
}

//==============================================================================
bool Knob::keyPressed (const juce::KeyPress& key)
{
    // Returning false lets the key go on to other handlers, as for keys the knob does not use.
    if (! isEnabled())
        return false;

    const auto code = key.getKeyCode();
    const auto arrow = key.getModifiers().isShiftDown() ? fineArrowStep : arrowStep;

    // The sums below may leave the range; setNormalised clamps them, so a page up from 0.95 ends
    // at 1.
    if (code == juce::KeyPress::backspaceKey || code == juce::KeyPress::deleteKey)
        resetToDefault();
    else if (code == juce::KeyPress::returnKey)
        showTextEntry();
    else if (code == juce::KeyPress::pageUpKey)
        setNormalised (value + pageStep, false);
    else if (code == juce::KeyPress::pageDownKey)
        setNormalised (value - pageStep, false);
    else if (code == juce::KeyPress::homeKey)
        setNormalised (0.0f, false);
    else if (code == juce::KeyPress::endKey)
        setNormalised (1.0f, false);
    else if (code == juce::KeyPress::upKey || code == juce::KeyPress::rightKey)
        setNormalised (value + arrow, false);
    else if (code == juce::KeyPress::downKey || code == juce::KeyPress::leftKey)
        setNormalised (value - arrow, false);
    else
        return false;

    return true;
}

void Knob::focusGained (FocusChangeType) { repaint(); }

void Knob::focusLost (FocusChangeType) { repaint(); }

void Knob::enablementChanged()
{
    // A knob disabled in mid-drag would ignore further drag events, so the gesture, the pointer
    // and the editor are settled now.
    if (! isEnabled())
    {
        endDragAndRestorePointer();
        hoverSmoother.target = 0.0f;
        closeTextEntry();
    }
    repaint();
}

//==============================================================================
juce::PopupMenu Knob::createMenu() const
{
    juce::PopupMenu menu;
    menu.addSectionHeader (parameter.getName (maximumNameLength));
    menu.addItem (resetItem, defaultValueFunction ? "Reset" : "Reset to default");
    menu.addItem (enterValueItem, "Enter value...");
    menu.addSeparator();
    menu.addItem (copyValueItem, "Copy value");
    // Greyed out unless the clipboard holds something short with a digit when the menu is made.
    menu.addItem (pasteValueItem, "Paste value", clipboardHasValue());
    return menu;
}

void Knob::performMenuItem (int itemId)
{
    switch (itemId)
    {
        case resetItem:
            resetToDefault();
            break;
        case enterValueItem:
            showTextEntry();
            break;
        case copyValueItem:
            // The parameter's own text, never a hook's ("Auto" would not paste back).
            juce::SystemClipboard::copyTextToClipboard (parameter.getText (value, maximumTextLength));
            break;
        case pasteValueItem:
            // Asked again because the clipboard may have changed while the menu was open.
            if (clipboardHasValue())
                setValueFromText (juce::SystemClipboard::getTextFromClipboard());
            break;
        // Includes 0, which JUCE reports when the menu is dismissed without a choice.
        default:
            break;
    }
}

void Knob::showMenu()
{
    // The menu outlives this call, and the knob may be deleted before the choice arrives; the safe
    // pointer is null then.
    createMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this),
                                [safe = juce::Component::SafePointer<Knob> (this)] (int result)
                                {
                                    if (safe != nullptr)
                                        safe->performMenuItem (result);
                                });
}

//==============================================================================
void Knob::showTextEntry()
{
    // One editor at a time: a second request leaves the open one and its text untouched.
    if (! isEnabled() || textEntry != nullptr)
        return;

    textEntry = std::make_unique<juce::TextEditor>();
    auto& editor = *textEntry;
    // Numbers this editor, so that a close meant for an earlier one can be told apart.
    const auto generation = ++textEntryGeneration;

    editor.setFont (numberFont (entryFontHeight, entryFontWeight));
    editor.setJustification (juce::Justification::centred);
    // The parameter's own text, as for copying: a hook's "Auto" would not read back as a number.
    editor.setText (parameter.getText (value, maximumTextLength), false);
    editor.selectAll();
    editor.setTitle (label);

    const auto width = juce::jmin (getWidth(), entryWidth);
    // Centred on the value line, which may be lower than the editor: over a 17 pixel line the 20
    // pixel editor starts 1 pixel higher.
    editor.setBounds (valueBounds.getX() + (valueBounds.getWidth() - width) / 2,
                      valueBounds.getY() + (valueBounds.getHeight() - entryHeight) / 2,
                      width,
                      entryHeight);

    // The editor is still running this callback, so it must not be destroyed here; the close is
    // posted instead. Text that cannot be read leaves the value as it was, and the editor closes
    // all the same.
    editor.onReturnKey = [this]
    {
        setValueFromText (textEntry->getText());
        closeTextEntryAsync();
    };
    editor.onEscapeKey = [this] { closeTextEntryAsync(); };
    editor.onFocusLost = [this] { closeTextEntryAsync(); };

    // A click on a component that does not take the keyboard focus, such as another knob, causes
    // no focus loss, so presses elsewhere are watched for as well.
    outsideClickWatcher.onPress =
        [safe = juce::Component::SafePointer<Knob> (this), generation] (const juce::MouseEvent& e)
    {
        if (safe == nullptr || safe->textEntry == nullptr || safe->textEntryGeneration != generation)
            return;

        // Presses on the editor or on its children belong to the editing and leave it open.
        auto* pressed = e.eventComponent;
        if (pressed == safe->textEntry.get() || safe->textEntry->isParentOf (pressed))
            return;
        safe->closeTextEntryAsync();
    };
    outsideClickWatcher.start();

    addAndMakeVisible (editor);
    // JUCE expects a component to be showing when it grabs the focus.
    if (refreshAttachment.isOwnerShowing())
    {
        editor.grabKeyboardFocus();
        // A focus grab asks the X server where the focus is.
        XEventDrain::afterXlibCall();
    }
    repaint();
}

void Knob::closeTextEntryAsync()
{
    // Return and the focus loss may both post a close: the first one closes the editor and the
    // second finds none. If a new editor has opened in between, its generation differs, say 4
    // against 3, and it stays.
    juce::MessageManager::callAsync (
        [safe = juce::Component::SafePointer<Knob> (this), generation = textEntryGeneration]
        {
            if (safe != nullptr && safe->textEntry != nullptr && safe->textEntryGeneration == generation)
                safe->closeTextEntry();
        });
}

void Knob::closeTextEntry()
{
    // The watcher stops before the editor it asks about is gone. Calling this with no editor open
    // is allowed, as enablementChanged does.
    outsideClickWatcher.stop();
    textEntry.reset();
    // Gives up any focus the knob still holds after the editor, so that later keys do not turn it.
    giveAwayKeyboardFocus();
    repaint();
}

//==============================================================================
std::unique_ptr<juce::AccessibilityHandler> Knob::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler> (
        *this,
        juce::AccessibilityRole::slider,
        juce::AccessibilityActions().addAction (juce::AccessibilityActionType::showMenu,
                                                [this] { showMenu(); }),
        juce::AccessibilityHandler::Interfaces { std::make_unique<ValueInterface> (*this) });
}

//==============================================================================
void Knob::resized()
{
    // The bounds are stored per skin, so a change of skin shows in them only after another
    // resized().
    switch (currentSkin())
    {
        case Skin::instrument:
            layOutInstrument();
            break;
        case Skin::studio:
            layOutStudio();
            break;
        case Skin::sarik:
            layOutSarik();
            break;
    }
}

void Knob::layOutInstrument()
{
    constexpr int textRoom = 36;
    constexpr int textGap = 4;
    constexpr int lineHeight = 17;
    constexpr int largest[] = { 100, 70, 52 };

    const auto b = getLocalBounds();
    const auto w = b.getWidth();
    const auto h = b.getHeight();
    // The size setting caps the dial, and the room left by the text and the width may shrink it
    // further. At size 0 in 120 x 160 the dial is min (100, 124, 120) = 100, with its top at (160
    // - 100 - 4 - 36) / 2 = 10 and the label at 114.
    const auto s = juce::jmin (largest[juce::jlimit (0, 2, size)], juce::jmax (h - textRoom, 0), w);

    dialBounds =
        juce::Rectangle<int> (
            b.getX() + w / 2 - s / 2, b.getY() + juce::jmax ((h - s - textGap - textRoom) / 2, 0), s, s)
            .toFloat();
    labelBounds = { 0, juce::roundToInt (dialBounds.getBottom() + textGap), w, lineHeight };
    valueBounds = { 0, labelBounds.getY() + lineHeight, w, lineHeight };
}

void Knob::layOutStudio()
{
    constexpr int textRoom = 36;
    constexpr int lineHeight = 17;

    const auto b = getLocalBounds();
    const auto w = b.getWidth();
    const auto h = b.getHeight();
    // The text keeps its room at the bottom and the dial gives way: 80 x 100 leaves 64 for the
    // dial, puts the label at 64 and the value at 81. Below a height of 36 no dial is left.
    const auto e = juce::jmax (h - textRoom, 0);
    const auto s = juce::jmin (e, w);

    dialBounds = juce::Rectangle<int> (b.getX() + (w - s) / 2, b.getY() + (e - s) / 2, s, s).toFloat();
    const auto lh = juce::jmin (h, textRoom);
    labelBounds = { b.getX(), b.getY() + h - lh, w, juce::jmin (lh, lineHeight) };
    valueBounds = { b.getX(), labelBounds.getBottom(), w, lineHeight };
}

void Knob::layOutSarik()
{
    const auto b = getLocalBounds();
    // Without a dial or label the value takes the whole component.
    if (valueOnly)
    {
        valueBounds = b;
        dialBounds = {};
        labelBounds = {};
        return;
    }

    constexpr int labelHeight = 16;
    constexpr int wellWidth = 58;
    constexpr int wellHeight = 19;
    constexpr int wellGap = 4;
    constexpr int largestDial = 64;

    const auto x = b.getX();
    const auto y = b.getY();
    const auto w = b.getWidth();
    const auto h = b.getHeight();
    const auto lh = juce::jmin (h, labelHeight);
    labelBounds = { x, y, w, lh };

    const auto rest = h - lh;
    const auto vw = juce::jmin (w - 4, wellWidth);
    // When the well does not fit below the label it is moved up by half of what is lacking, so it
    // overhangs evenly. At height 26 only 10 remain of the 19 needed, which moves it up by 4, to y
    // = 12.
    const auto squeezed = rest < wellHeight ? (rest - wellHeight) / 2 : 0;
    valueBounds = { x + (w - vw) / 2, y + lh + juce::jmax (rest - wellHeight, 0) + squeezed, vw, wellHeight };

    // The dial is centred between the label and the well. In 80 x 110, 94 remain below the label,
    // the well starts at 91, ds is 71 and the dial is capped at 64, starting at y = 16 + 3 = 19.
    const auto ds = juce::jmax (rest - wellHeight - wellGap, 0);
    const auto s = juce::jmin (ds, w, largestDial);
    dialBounds = juce::Rectangle<int> (x + (w - s) / 2, y + lh + (ds - s) / 2, s, s).toFloat();
}

//==============================================================================
void Knob::paint (juce::Graphics& g) { KnobPainter::paint (g, KnobPainter::lookOf (*this)); }
} // namespace plovis
