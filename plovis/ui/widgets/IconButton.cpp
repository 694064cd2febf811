/*
 * Draws a stroked icon, with a plate behind it while hovered, and turns a mouse release, the
 * Return key or an accessibility press into onClick. The mouse and enablement handlers set hover
 * and pressed and ask for a repaint; paint combines them with clickable to choose the colours.
 */
#include "plovis/ui/widgets/IconButton.h"

#include "plovis/ui/DrawingHelpers.h"
#include "plovis/ui/Palette.h"
#include "plovis/ui/sarik/PressHandler.h"
#include "plovis/ui/widgets/HelpText.h"

namespace plovis
{
namespace
{
constexpr float plateCorner = 5.0f;
constexpr float focusInset = 3.0f;
constexpr float iconThickness = 1.7f;
constexpr float iconMargin = 0.2f; // of the plate's height, on every side

juce::Colour plateColour (const Palette& p, bool isPressed)
{
    // The instrument skin darkens whatever lies behind the button; other skins lay their face
    // colour over it. Pressing makes either more opaque.
    if (p.isSkin (Skin::instrument))
        return juce::Colours::black.withAlpha (isPressed ? 0.12f : 0.06f);

    return p.face.withAlpha (isPressed ? 1.0f : 0.7f);
}
} // namespace

IconButton::IconButton (juce::Path iconPath, const juce::String& help)
    : icon (std::move (iconPath))
{
    setHelp (*this, help);
    // Help of the form "Undo: takes back the last change" gives the title "Undo"; without a colon
    // the whole text is the title.
    setTitle (help.upToFirstOccurrenceOf (":", false, false));
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setWantsKeyboardFocus (true);
    // The button can be reached by keyboard, but a click leaves the focus where it was.
    setMouseClickGrabsKeyboardFocus (false);
}

void IconButton::mouseEnter (const juce::MouseEvent&)
{
    hover = isEnabled();
    repaint();
}

void IconButton::mouseExit (const juce::MouseEvent&)
{
    hover = false;
    repaint();
}

void IconButton::mouseDown (const juce::MouseEvent&)
{
    pressed = isEnabled();
    repaint();
}

void IconButton::mouseUp (const juce::MouseEvent& event)
{
    // Cleared before onClick runs, so a handler that asks isPressed() gets false.
    pressed = false;
    repaint();

    // A release outside abandons the press.
    if (getLocalBounds().contains (event.getPosition()) && canAct())
        onClick();
}

bool IconButton::keyPressed (const juce::KeyPress& key)
{
    if (key != juce::KeyPress::returnKey)
        return false;

    if (canAct())
        onClick();

    // Return is consumed even when the button cannot act, so it does not go on to a parent.
    return true;
}

void IconButton::enablementChanged()
{
    // Both flags drop on enabling as well as disabling, so no highlight survives the change; hover
    // returns with the next mouseEnter.
    hover = false;
    pressed = false;
    repaint();
}

void IconButton::paint (juce::Graphics& g)
{
    const auto& p = getPalette();
    const auto b = getLocalBounds().toFloat();
    // The limits keep tiny buttons from getting a negative size: a width of 1 gives 0, not -1.
    const juce::Rectangle<float> r { b.getX() + 1.0f,
                                     b.getY() + 1.0f,
                                     juce::jmax (0.0f, b.getWidth() - 2.0f),
                                     juce::jmax (0.0f, b.getHeight() - 2.0f) };

    if (hover && clickable)
    {
        g.setColour (plateColour (p, pressed));
        g.fillRoundedRectangle (r, plateCorner);
    }

    if (hasKeyboardFocus (false))
        drawFocusRing (g,
                       { r.getX() + focusInset,
                         r.getY() + focusInset,
                         juce::jmax (0.0f, r.getWidth() - 2.0f * focusInset),
                         juce::jmax (0.0f, r.getHeight() - 2.0f * focusInset) },
                       plateCorner);

    const auto colour = ! clickable ? p.textDisabled : hover ? p.text : p.textDim;
    // A button 30 pixels high has a plate of 28, a margin of 5.6 and so 16.8 pixels of icon
    // height.
    const auto margin = iconMargin * r.getHeight();
    strokeIcon (g,
                icon,
                { r.getX() + margin,
                  r.getY() + margin,
                  juce::jmax (0.0f, r.getWidth() - 2.0f * margin),
                  juce::jmax (0.0f, r.getHeight() - 2.0f * margin) },
                colour,
                iconThickness);
}

std::unique_ptr<juce::AccessibilityHandler> IconButton::createAccessibilityHandler()
{
    // The callback tests onClick and clickable at each press, since the owner may change both
    // after the handler was made.
    return makePressHandler (*this,
                             juce::AccessibilityRole::button,
                             [this]
                             {
                                 if (onClick != nullptr && clickable)
                                     onClick();
                             });
}
} // namespace plovis
