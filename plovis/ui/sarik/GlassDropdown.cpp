/*
 * Shows the current choice in a glass well and turns presses into a menu. A mouse press, the
 * return key and the accessibility action all go through showMenu, which gets its menu from
 * makeMenu; the arrow keys bypass the menu and report a new index through onSelect. The component
 * stores no choice, only whether the mouse is over it, and paint asks the hooks afresh each time.
 * Nothing here repaints after a selection, so whoever sets the hooks has to call repaint when the
 * choice changes.
 */
#include "plovis/ui/sarik/GlassDropdown.h"

#include "plovis/ui/DrawingHelpers.h"
#include "plovis/ui/Fonts.h"
#include "plovis/ui/Icons.h"
#include "plovis/ui/TextMeasure.h"
#include "plovis/ui/sarik/PressHandler.h"
#include "plovis/ui/sarik/SarikColours.h"
#include "plovis/ui/sarik/SarikPainters.h"

namespace plovis::sarik
{
namespace
{
constexpr float disabledAlpha = 0.4f;
constexpr float hoveredAlpha = 1.0f;
constexpr float idleAlpha = 0.95f;
constexpr float contentInset = 7.2f;
constexpr float chevronSize = 8.8f;
constexpr float chevronAlpha = 0.8f;
constexpr float chevronThickness = 1.6f;
constexpr float valueHeight = 14.0f;
constexpr float unitGap = 3.0f;
constexpr float iconRoom = 26.4f; // beyond the text, for an icon to be shown
constexpr float iconBoxWidth = 19.2f;
constexpr float iconWidth = 17.6f;
constexpr float iconHeight = 12.8f;
constexpr float iconGap = 3.2f;
constexpr float iconThickness = 1.7f;
constexpr float focusCorner = 3.5f;
constexpr int valueWeight = 3;
constexpr int unitWeight = 2;
constexpr float unitHeightRatio = 0.72f; // as the value painter sizes its unit

juce::Path chevron() { return icons::polyline ({ 6.0f, 9.0f }, { 12.0f, 15.0f }, { 18.0f, 9.0f }); }
} // namespace

// Sizes stop at zero, so a control less than 2 px wide or high gives an empty well, not a negative
// one.
juce::Rectangle<float> getWellArea (const juce::Component& control)
{
    return { 1.0f,
             1.0f,
             juce::jmax (0.0f, control.getWidth() - 2.0f),
             juce::jmax (0.0f, control.getHeight() - 2.0f) };
}

Finish finishOrPurple (const std::function<Finish()>& getFinish)
{
    return getFinish ? getFinish() : Finish::purple;
}

GlassDropdown::GlassDropdown()
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setWantsKeyboardFocus (true);
    // A click opens the menu without moving the keyboard focus here; the focus still arrives by
    // keyboard traversal.
    setMouseClickGrabsKeyboardFocus (false);
}

// "10 ms" gives "10" and "MS". Text without a space, with a leading space or with other characters
// before the space stays whole: "-3 dB" becomes the value "-3 DB" with no unit, because the minus
// sign is not in the accepted set.
GlassDropdown::SplitText GlassDropdown::splitValueAndUnit (const juce::String& text)
{
    const auto space = text.indexOfChar (' ');
    if (space >= 1)
    {
        const auto number = text.substring (0, space);
        if (number.containsOnly ("0123456789."))
            return { number.toUpperCase(), text.substring (space + 1).toUpperCase() };
    }
    return { text.toUpperCase(), {} };
}

// Calls fillMenu anew for each opening, so the items can reflect the state at that moment. The
// enabled check here covers all the ways into showMenu.
std::optional<juce::PopupMenu> GlassDropdown::makeMenu() const
{
    if (! isEnabled() || ! fillMenu)
        return std::nullopt;

    juce::PopupMenu menu;
    fillMenu (menu);
    return menu;
}

void GlassDropdown::showMenu()
{
    // The items carry their own actions: no result callback.
    if (auto menu = makeMenu())
        menu->showMenuAsync (
            juce::PopupMenu::Options().withTargetComponent (this).withMinimumWidth (getWidth()));
}

void GlassDropdown::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void GlassDropdown::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void GlassDropdown::mouseDown (const juce::MouseEvent&) { showMenu(); }

// The result tells keyPressed whether the key is used up, not whether the selection moved: without
// the hooks the key passes on, while at either end of the list it is still consumed.
bool GlassDropdown::stepSelection (int delta)
{
    if (! getSelectedIndex || ! getNumItems || ! onSelect)
        return false;

    // With no items there is nothing to move to, and no range to clamp into.
    const auto count = getNumItems();
    if (count <= 0)
        return true;

    const auto current = getSelectedIndex();
    // With 5 items, a step of 1 from index 4 is clamped back to 4 and onSelect stays silent. From
    // -1, a step either way lands on 0.
    const auto next = juce::jlimit (0, count - 1, current + delta);
    if (next != current)
        onSelect (next);
    return true;
}

bool GlassDropdown::keyPressed (const juce::KeyPress& key)
{
    if (! isEnabled())
        return false;

    // This comparison matches return only without modifiers, while the arrows below are compared
    // by key code alone and work with modifiers held.
    if (key == juce::KeyPress::returnKey)
    {
        showMenu();
        return true;
    }

    const auto code = key.getKeyCode();
    if (code == juce::KeyPress::leftKey || code == juce::KeyPress::upKey)
        return stepSelection (-1);
    if (code == juce::KeyPress::rightKey || code == juce::KeyPress::downKey)
        return stepSelection (1);
    return false;
}

void GlassDropdown::paint (juce::Graphics& g)
{
    const auto well = getWellArea (*this);
    drawGlassWell (g, well, finishOrPurple (getFinish));

    const auto alpha = ! isEnabled() ? disabledAlpha : hovered ? hoveredAlpha : idleAlpha;
    juce::Rectangle<float> content { well.getX() + contentInset,
                                     well.getY(),
                                     juce::jmax (0.0f, well.getWidth() - 2.0f * contentInset),
                                     well.getHeight() };

    // s is the slot the chevron takes from the content. The chevron keeps its full size and is
    // centred on the slot, so in content narrower than 8.8 it sticks out evenly on both sides and
    // the remaining width is zero, not negative.
    const auto s = juce::jmin (chevronSize, content.getWidth());
    strokeIcon (g,
                chevron(),
                { content.getRight() - s + (s - chevronSize) * 0.5f,
                  content.getY() + (content.getHeight() - chevronSize) * 0.5f,
                  chevronSize,
                  chevronSize },
                white.withMultipliedAlpha (chevronAlpha * alpha),
                chevronThickness);
    content.setWidth (content.getWidth() - s);

    const auto [value, unit] = splitValueAndUnit (getText ? getText() : juce::String());
    const auto u =
        unit.isEmpty()
            ? 0.0f
            : measureTextWidth (skinFont (unitHeightRatio * valueHeight, unitWeight), unit) + unitGap;
    const auto v = measureTextWidth (numberFont (valueHeight, valueWeight), value);

    // The icon gives way to the text. It takes 19.2 + 3.2 = 22.4 of the 26.4 asked for, which
    // leaves the text 4 to spare.
    if (getIcon && content.getWidth() >= v + u + iconRoom)
    {
        const auto w = juce::jmin (iconBoxWidth, content.getWidth());
        const juce::Rectangle<float> box { content.getX() + (w - iconWidth) * 0.5f,
                                           content.getCentreY() - iconHeight * 0.5f,
                                           iconWidth,
                                           iconHeight };
        auto icon = getIcon();
        icon.applyTransform (icon.getTransformToScaleToFit (box, true));
        g.setColour (brightWhite.withMultipliedAlpha (alpha));
        g.strokePath (icon,
                      juce::PathStrokeType (
                          iconThickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

        const auto shift = w + juce::jmin (iconGap, content.getWidth() - w);
        content = content.withTrimmedLeft (shift);
    }

    drawValueText (
        g, content, value, valueHeight, unit, alpha, juce::Justification::centredLeft, brightWhite);
    drawFocusOutline (*this, g, focusCorner);
}

std::unique_ptr<juce::AccessibilityHandler> GlassDropdown::createAccessibilityHandler()
{
    // The lambdas capture this, which holds because a JUCE component owns its accessibility
    // handler. The text is read when asked for, so it follows the current choice.
    return std::make_unique<PressHandler> (
        *this,
        juce::AccessibilityRole::comboBox,
        [this] { showMenu(); },
        nullptr,
        juce::AccessibilityHandler::Interfaces {
            std::make_unique<TextValue> ([this] { return getText ? getText() : juce::String(); }) });
}
} // namespace plovis::sarik
