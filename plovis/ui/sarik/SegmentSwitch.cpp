/*
 * Runs a segmented switch whose behaviour follows from its number of segments and their labels.
 * Mouse, keys and the screen reader's press action each work out a wanted index and pass it to
 * select(), which limits it, stores it through setSelectedIndex() and then reports it. Painting
 * and accessibility read the stored index back, with -1 standing for no lit segment.
 */
#include "plovis/ui/sarik/SegmentSwitch.h"

#include "plovis/ui/Fonts.h"
#include "plovis/ui/SnappedText.h"
#include "plovis/ui/TextMeasure.h"
#include "plovis/ui/sarik/GlassDropdown.h"
#include "plovis/ui/sarik/PressHandler.h"
#include "plovis/ui/sarik/SarikPainters.h"

namespace plovis::sarik
{
namespace
{
constexpr float inset = 2.4f;
constexpr float segmentCorner = 2.0f;
constexpr float highlightInset = 2.0f;
constexpr float highlightRow = 0.7f;
constexpr float labelHeight = 10.5f;
constexpr int labelWeight = 3;
constexpr float labelMargin = 2.0f;
constexpr float smallestLabelScale = 0.72f;
constexpr float focusCorner = 3.5f;
const juce::Colour selectedBottom { 0xffb3b3ba };
const juce::Colour selectedMiddle { 0xffe2e2e6 };
const juce::Colour selectedText { 0xff1c1c20 };
const juce::Colour idleText { 0xffc8c8d0 };
const juce::DropShadow selectedShadow { juce::Colours::black.withAlpha (0.7f), 3, { 0, 1 } };
} // namespace

// Starts dark (-1) with one segment or none, else on the first. The index is worked out from the
// segments member, which must therefore stay declared before it.
SegmentSwitch::SegmentSwitch (juce::StringArray labels, juce::String title)
    : segments (std::move (labels))
    , selectedIndex (segments.size() == 1 || segments.isEmpty() ? -1 : 0)
{
    setTitle (title);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setWantsKeyboardFocus (true);
    // Focus is reached from the keyboard, not by clicking, so a click does not bring up the focus
    // outline.
    setMouseClickGrabsKeyboardFocus (false);
}

bool SegmentSwitch::isToggle() const noexcept
{
    // The comparison is case-sensitive: "Off" and "On" make an ordinary list of two, where a click
    // selects by position.
    return segments.size() == 2 && segments[0] == "OFF" && segments[1] == "ON";
}

void SegmentSwitch::select (int index)
{
    // Without segments there is no range to clamp into.
    if (index == selectedIndex || ! isEnabled() || segments.isEmpty())
        return;

    // The check above compares the index before clamping. With three segments and 2 selected, a
    // request for 3 passes it, is clamped back to 2 and is still reported. The index is stored
    // first, so a listener that asks for the selection gets the new one.
    setSelectedIndex (juce::jlimit (lowestIndex(), segments.size() - 1, index));

    if (onChange)
        onChange (selectedIndex);
}

void SegmentSwitch::setSelectedIndex (int index)
{
    if (index == selectedIndex)
        return;

    // Stored without clamping. An index out of range is tolerated by paint(), which then lights no
    // segment.
    selectedIndex = index;
    repaint();
}

void SegmentSwitch::flip()
{
    if (isLamp())
        select (selectedIndex == 0 ? -1 : 0);
    else
        select (1 - selectedIndex);
}

void SegmentSwitch::mouseDown (const juce::MouseEvent& event)
{
    const auto n = segments.size();
    // Lamps and toggles change wherever they are clicked. In other lists the position counts: x =
    // 95 in a width of 120 with three segments gives 2.375, so index 2. The limit catches x = 120,
    // which would give 3.
    if (isLamp())
        select (selectedIndex == 0 ? -1 : 0);
    else if (isToggle())
        select (selectedIndex == 1 ? 0 : 1);
    else if (n > 0 && getWidth() > 0)
        select (juce::jlimit (
            0, n - 1, static_cast<int> (event.position.x / static_cast<float> (getWidth()) * n)));
}

bool SegmentSwitch::keyPressed (const juce::KeyPress& key)
{
    const auto n = segments.size();
    const auto code = key.getKeyCode();

    // Also keeps the remainder below from dividing by zero.
    if (n == 0)
        return false;

    // Return steps on and wraps, from 2 to 0 with three segments. This comparison matches only
    // without modifier keys, whereas the arrows are matched by key code alone.
    if (key == juce::KeyPress::returnKey)
    {
        if (isLamp())
            flip();
        else
            select ((selectedIndex + 1) % n);
        return true;
    }

    // A lamp leaves the arrow keys unused, so they can travel on to its parents.
    if (isLamp())
        return false;

    // The arrows do not wrap: select() clamps a step past either end, and the key still counts as
    // used.
    if (code == juce::KeyPress::leftKey)
        select (selectedIndex - 1);
    else if (code == juce::KeyPress::rightKey)
        select (selectedIndex + 1);
    else
        return false;

    return true;
}

void SegmentSwitch::paint (juce::Graphics& g)
{
    const auto well = getWellArea (*this);
    drawGlassWell (g, well, finishOrPurple (getFinish));

    const auto n = segments.size();
    if (n > 0)
    {
        // A well 120 wide with three segments gives each (120 - 4.8) / 3 = 38.4. The lower limit
        // of 0 stops a tiny well from producing negative sizes.
        const auto m = juce::jmax ((well.getWidth() - 2.0f * inset) / static_cast<float> (n), 0.0f);
        const auto h = juce::jmax (well.getHeight() - 2.0f * inset, 0.0f);
        const auto y0 = well.getY() + inset;
        const auto segmentAt = [&] (int i)
        { return juce::Rectangle<float> (well.getX() + inset + static_cast<float> (i) * m, y0, m, h); };

        if (juce::isPositiveAndBelow (selectedIndex, n))
            paintSelected (g, segmentAt (selectedIndex));

        for (int i = 0; i < n; ++i)
            paintLabel (g, segments[i], segmentAt (i), i == selectedIndex);
    }

    drawFocusOutline (*this, g, focusCorner);
}

void SegmentSwitch::paintSelected (juce::Graphics& g, juce::Rectangle<float> segment)
{
    juce::Path path;
    path.addRoundedRectangle (segment, segmentCorner);
    // Goes under the fill, which hides the part of the shadow inside the segment.
    selectedShadow.drawForPath (g, path);

    juce::ColourGradient fill (
        juce::Colours::white, 0.0f, segment.getY(), selectedBottom, 0.0f, segment.getBottom(), false);
    fill.addColour (0.55, selectedMiddle);
    g.setGradientFill (fill);
    g.fillPath (path);

    g.setColour (juce::Colours::white.withAlpha (0.9f));
    // Rounding puts the highlight on one whole pixel row: a segment starting at 4.4 gets it from 5
    // to 6.
    g.fillRect (
        juce::Rectangle<float>::leftTopRightBottom (segment.getX() + highlightInset,
                                                    std::round (segment.getY() + highlightRow),
                                                    segment.getRight() - highlightInset,
                                                    std::round (segment.getY() + highlightRow) + 1.0f));
}

void SegmentSwitch::paintLabel (juce::Graphics& g,
                                const juce::String& label,
                                juce::Rectangle<float> segment,
                                bool selected)
{
    auto font = skinFont (labelHeight, labelWeight);
    const auto room = segment.getWidth() - labelMargin;
    // Spacing is given up before size. In a room of 36.4, a label 50 wide is scaled by 0.73, while
    // one 60 wide stops at 0.72 and runs over. That floor also keeps the height positive when
    // there is no room at all.
    if (measureTextWidth (font, label) > room)
    {
        font = font.withExtraKerningFactor (0.0f);
        if (const auto width = measureTextWidth (font, label); width > room)
            font.setHeight (font.getHeight() * juce::jmax (room / width, smallestLabelScale));
    }

    g.setFont (font);
    g.setColour (selected ? selectedText : idleText.withAlpha (0.8f));
    drawTextSnapped (g, label, segment, juce::Justification::centred, true);
}

std::unique_ptr<juce::AccessibilityHandler> SegmentSwitch::createAccessibilityHandler()
{
    const auto n = segments.size();
    // More than two choices cannot be told as checked or unchecked, so the current label is
    // offered as text and a press moves to the next, wrapping at the end.
    if (n > 2)
        return std::make_unique<PressHandler> (
            *this,
            juce::AccessibilityRole::comboBox,
            [this, n] { select ((selectedIndex + 1) % n); },
            nullptr,
            juce::AccessibilityHandler::Interfaces {
                std::make_unique<TextValue> ([this] { return segments[selectedIndex]; }) });

    return std::make_unique<PressHandler> (
        *this,
        juce::AccessibilityRole::toggleButton,
        [this] { flip(); },
        [this, n]
        {
            const auto state = juce::AccessibleState().withCheckable();
            // Checked means the last segment: index 0 for a lit lamp, 1 for a pair. Without the
            // test of n, an empty switch would read as checked, since its index and n - 1 are both
            // -1.
            return n > 0 && selectedIndex == n - 1 ? state.withChecked() : state;
        });
}
} // namespace plovis::sarik
