/*
 * Draws a two-state chip and turns clicks, the Return key and accessibility presses into toggles.
 * A toggle goes through the bound parameter, whose attachment calls back into showState, or
 * straight to showState when there is none. showState sets the logical state at once but moves
 * only the target of its smoother; refresh, driven by display time stamps, advances the smoothers
 * and asks for repaints. Painting reads the smoothed hover and on amounts, not the logical state,
 * and picks the key or the pill by the palette's skin.
 */
#include "plovis/ui/widgets/ToggleChip.h"

#include "plovis/ui/DrawingHelpers.h"
#include "plovis/ui/Fonts.h"
#include "plovis/ui/LabelCase.h"
#include "plovis/ui/Palette.h"
#include "plovis/ui/SnappedText.h"
#include "plovis/ui/sarik/PressHandler.h"

namespace plovis
{
namespace
{
constexpr float disabledOpacity = 0.4f;
constexpr float iconThickness = 1.8f;
constexpr float iconGap = 4.0f;
constexpr int regularWeight = 1;
constexpr int litWeight = 2;

// The instrument key.
constexpr float keyCorner = 4.0f;
constexpr float keyTravel = 3.0f; // drawKeyPlate's full sink
constexpr float keySink = 0.7f;   // how far of that travel an "on" key sinks
constexpr float lampInset = 8.5f;
const juce::Colour warmWhite { 0xfffff8e6 };
constexpr float labelInset = 11.0f; // on both sides of the label, plus the lamp's room on the right
constexpr float lampRoom = 8.0f;
constexpr float keyLabelHeight = 13.0f;
constexpr float minimumLabelScale = 0.85f;

// The studio and Sarik pill.
constexpr float pillPadding = 10.0f;
constexpr float pillLabelHeight = 12.0f;

constexpr float shown = 0.001f; // an emphasis below this draws nothing

float nonNegative (float v) { return juce::jmax (0.0f, v); }

// Takes a margin off each side. The size stops at zero, so a width of 15 with 10 off both sides
// gives an empty rectangle, not one of width -5.
juce::Rectangle<float> shrunk (juce::Rectangle<float> r, float left, float top, float right, float bottom)
{
    return { r.getX() + left,
             r.getY() + top,
             nonNegative (r.getWidth() - left - right),
             nonNegative (r.getHeight() - top - bottom) };
}

// Rounds the edges rather than the position and size: x 10.4 with width 5.2 ends at 15.6, so it
// becomes 10 to 16, six wide, where rounding the width alone would give five.
juce::Rectangle<int> roundedEdges (juce::Rectangle<float> r)
{
    return juce::Rectangle<int>::leftTopRightBottom (juce::roundToInt (r.getX()),
                                                     juce::roundToInt (r.getY()),
                                                     juce::roundToInt (r.getRight()),
                                                     juce::roundToInt (r.getBottom()));
}

void fillDisc (juce::Graphics& g, juce::Point<float> centre, float diameter)
{
    g.fillEllipse (juce::Rectangle<float> (diameter, diameter).withCentre (centre));
}

/** Strokes the icon into a square of side s at the left of the area, then takes it and a gap
    off the area. */
void drawLeadingIcon (juce::Graphics& g,
                      const juce::Path& icon,
                      juce::Rectangle<float>& area,
                      float side,
                      juce::Colour colour)
{
    const auto s = juce::jmin (area.getWidth(), side);
    strokeIcon (
        g, icon, { area.getX(), area.getY() + (area.getHeight() - s) * 0.5f, s, s }, colour, iconThickness);
    // The area is the caller's own rectangle, so the label is laid out in what remains. Both cuts
    // are limited to the width left, which therefore ends at zero at the least.
    area.removeFromLeft (s);
    area.removeFromLeft (juce::jmin (area.getWidth(), iconGap));
}
} // namespace

ToggleChip::ToggleChip (const juce::String& labelText,
                        juce::RangedAudioParameter* parameter,
                        juce::UndoManager* undoManager)
    : label (labelText)
    , vblank (*this, [this] (double t) { refresh (t); })
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setWantsKeyboardFocus (true);
    // A click leaves the keyboard focus where it was, so using the mouse does not bring up the
    // focus ring.
    setMouseClickGrabsKeyboardFocus (false);
    setTitle (label);

    if (parameter != nullptr)
    {
        // The attachment passes values in the parameter's own range, not normalised, so 0.5 is the
        // middle of a 0 to 1 switch; toggle writes 0 or 1 in the same units.
        attachment = std::make_unique<juce::ParameterAttachment> (
            *parameter, [this] (float value) { showState (value >= 0.5f); }, undoManager);
        attachment->sendInitialUpdate();
        // Must follow the initial update, which sets the state read here; the chip then opens at
        // the parameter's state instead of gliding to it.
        onSmoother.snapTo (on ? 1.0f : 0.0f);
    }
}

void ToggleChip::showState (bool shouldBeOn)
{
    on = shouldBeOn;
    onSmoother.target = on ? 1.0f : 0.0f;
    repaint();
}

// Leaves a bound parameter as it is; only toggle writes it.
void ToggleChip::setOn (bool shouldBeOn) { showState (shouldBeOn); }

void ToggleChip::toggle()
{
    // Fixed before the parameter is set, because the attachment's callback may change the state on
    // the way; onToggle must still get the state that was asked for.
    const auto next = ! on;

    // The attachment's callback then shows the parameter's new state.
    if (attachment != nullptr)
        attachment->setValueAsCompleteGesture (next ? 1.0f : 0.0f);
    else
        showState (next);

    if (onToggle)
        onToggle (next);
}

void ToggleChip::setIcon (juce::Path newIcon)
{
    icon = std::move (newIcon);
    hasIcon = true;
    repaint();
}

void ToggleChip::setLabel (const juce::String& newLabel)
{
    if (newLabel == label)
        return;

    label = newLabel;
    repaint();
}

void ToggleChip::setWarning (bool shouldWarn)
{
    warning = shouldWarn;
    repaint();
}

bool ToggleChip::refresh (double nowSeconds)
{
    const auto dt = clock.step (nowSeconds);
    hoverSmoother.advance (dt);
    onSmoother.advance (dt);

    if (! (hoverSmoother.movedVisibly (Smoother::amountStep)
           || onSmoother.movedVisibly (Smoother::amountStep)))
        return false;

    // Marked only when a repaint is asked for, so steps too small to see add up until they count.
    // Both are marked because the one repaint draws both.
    hoverSmoother.markDrawn();
    onSmoother.markDrawn();
    repaint();
    return true;
}

void ToggleChip::mouseEnter (const juce::MouseEvent&) { hoverSmoother.target = isEnabled() ? 1.0f : 0.0f; }

void ToggleChip::mouseExit (const juce::MouseEvent&) { hoverSmoother.target = 0.0f; }

void ToggleChip::mouseUp (const juce::MouseEvent& event)
{
    // A press alone does nothing; a release outside abandons it.
    if (! isEnabled() || ! getLocalBounds().contains (event.getPosition()))
        return;

    if (onAltClick && event.mods.isAltDown())
        onAltClick();
    else
        toggle();
}

bool ToggleChip::keyPressed (const juce::KeyPress& key)
{
    // The comparison also fails when a modifier is held, so Shift+Return is not consumed and JUCE
    // can offer it to the parent.
    if (key != juce::KeyPress::returnKey || ! isEnabled())
        return false;

    toggle();
    return true;
}

void ToggleChip::enablementChanged()
{
    // Hover is dropped on enabling too: a chip enabled under a resting pointer lights up only at
    // the next mouseEnter.
    hoverSmoother.target = 0.0f;
    repaint();
}

void ToggleChip::paint (juce::Graphics& g)
{
    const auto b = getLocalBounds().toFloat();
    // Half a pixel in, so a one pixel outline centred on this edge stays inside the bounds.
    const auto r = shrunk (b, 0.5f, 0.5f, 0.5f, 0.5f);

    // The layer fades the finished chip as one picture; fading each shape by itself would let the
    // overlapping ones show through each other.
    if (! isEnabled())
        g.beginTransparencyLayer (disabledOpacity);

    if (getPalette().isSkin (Skin::instrument))
        paintKey (g, r);
    else
        paintPill (g, r);

    if (! isEnabled())
        g.endTransparencyLayer();
}

void ToggleChip::paintKey (juce::Graphics& g, juce::Rectangle<float> r)
{
    const auto& p = getPalette();
    const auto o = onSmoother.current;
    const auto v = hoverSmoother.current;
    const auto lamp = warning ? p.danger : p.activeAccent();

    auto k = shrunk (r, 1.0f, 1.0f, 1.0f, 1.0f);
    // Leaves the key room to sink. In a chip 30 high the plate is 24 high from y 1.5; fully on it
    // moves down by 3 * 0.7 = 2.1 and ends at 27.6, still inside.
    k.setHeight (nonNegative (k.getHeight() - keyTravel));

    // The whole key lights up as the chip turns on.
    const auto face = p.face.interpolatedWith (p.faceHover, v).interpolatedWith (lamp, o);
    drawKeyPlate (g, k, keyCorner, face, keySink * o);
    // The face where it stands after sinking. Outline, lamp, focus ring and label are all placed
    // from it, so they move with the key.
    const auto f = k.translated (0.0f, keyTravel * keySink * o);

    // The hover outline gives way as the key lights: fully hovered and half on it is drawn at half
    // strength, and fully on it is gone.
    if (const auto outline = (1.0f - o) * v; outline > shown)
    {
        g.setColour (juce::Colours::black.withAlpha (0.16f * outline));
        g.drawRoundedRectangle (shrunk (f, 0.5f, 0.5f, 0.5f, 0.5f), keyCorner, 1.0f);
    }

    const juce::Point<float> lampCentre { f.getRight() - lampInset, f.getY() + lampInset };
    // Lamp and label weight switch at the halfway point, while the face colour and the sinking
    // glide.
    if (o > 0.5f)
    {
        // Warm white would hardly stand out on a bright face, so there the lamp takes the accent
        // colour.
        const auto lit = face.getPerceivedBrightness() < 0.75f ? warmWhite : p.activeAccent();
        g.setColour (lit.withAlpha (0.35f));
        fillDisc (g, lampCentre, 9.0f);
        g.setColour (lit);
        fillDisc (g, lampCentre, 5.0f);
    }
    else
    {
        g.setColour (p.textDisabled.darker (0.1f));
        fillDisc (g, lampCentre, 5.0f);
        g.setColour (juce::Colours::black.withAlpha (0.18f));
        g.drawEllipse (juce::Rectangle<float> (4.5f, 4.5f).withCentre (lampCentre), 0.75f);
    }

    if (hasKeyboardFocus (false))
        drawFocusRing (g, f, keyCorner);

    // The lamp's room comes off the right only: a face 60 wide leaves 60 - 22 - 8 = 30 for icon
    // and label, starting 11 in.
    auto a = juce::Rectangle<float> (f.getX() + labelInset,
                                     f.getY(),
                                     nonNegative (nonNegative (f.getWidth() - 2.0f * labelInset) - lampRoom),
                                     nonNegative (f.getHeight()));

    if (hasIcon)
        drawLeadingIcon (g, icon, a, 0.55f * f.getHeight(), p.text);

    g.setColour (p.text);
    g.setFont (skinTextFont (keyLabelHeight, o > 0.5f ? litWeight : regularWeight));
    drawFittedTextSnapped (g,
                           toLabelCase (label),
                           roundedEdges (a),
                           hasIcon ? juce::Justification::centredLeft : juce::Justification::centred,
                           1,
                           minimumLabelScale);
}

void ToggleChip::paintPill (juce::Graphics& g, juce::Rectangle<float> r)
{
    const auto& p = getPalette();
    const auto o = onSmoother.current;
    const auto v = hoverSmoother.current;
    const auto lamp = warning ? p.danger : p.activeAccent();
    // Half the height makes the ends full semicircles.
    const auto corner = r.getHeight() * 0.5f;

    g.setColour (p.face.interpolatedWith (p.faceHover, v));
    g.fillRoundedRectangle (r, corner);

    auto outline = p.line;
    if (o > shown)
    {
        g.setColour (lamp.withAlpha (0.16f * o));
        g.fillRoundedRectangle (r, corner);
        outline = lamp.withAlpha (0.55f * o);
    }

    g.setColour (outline);
    g.drawRoundedRectangle (r, corner, 1.0f);

    if (hasKeyboardFocus (false))
        drawFocusRing (g, r, corner);

    auto a = shrunk (r, pillPadding, 0.0f, pillPadding, 0.0f);
    // Hover brings the text at most halfway to the full text colour. The on amount is blended
    // last, so a chip fully on shows the lamp's colour whether hovered or not.
    const auto textColour =
        p.textDim.interpolatedWith (p.text, 0.5f * v).interpolatedWith (lamp.brighter (0.2f), o);

    if (hasIcon)
        drawLeadingIcon (g, icon, a, 0.62f * r.getHeight(), textColour);

    g.setColour (textColour);
    g.setFont (skinTextFont (pillLabelHeight, o > 0.5f ? litWeight : regularWeight));
    drawTextSnapped (g,
                     toLabelCase (label),
                     a,
                     hasIcon ? juce::Justification::centredLeft : juce::Justification::centred,
                     true);
}

std::unique_ptr<juce::AccessibilityHandler> ToggleChip::createAccessibilityHandler()
{
    // A press from assistive technology runs the same toggle as a click, onToggle included. The
    // state is read at each query from the logical value, so it is right even while the lamp still
    // glides.
    return makePressHandler (
        *this,
        juce::AccessibilityRole::toggleButton,
        [this] { toggle(); },
        [this]
        {
            auto state = juce::AccessibleState().withCheckable();
            return on ? state.withChecked() : state;
        });
}
} // namespace plovis
