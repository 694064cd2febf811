#pragma once

#include "plovis/ui/sarik/Finish.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

namespace plovis::sarik
{
/** The glass well of a choice control: its bounds less 1 px on each side. */
juce::Rectangle<float> getWellArea (const juce::Component& control);

/** The finish a hook gives; purple when the hook is empty. */
Finish finishOrPurple (const std::function<Finish()>& getFinish);

/** A glass well showing the current choice (an optional icon, a value with a smaller unit) and a
    chevron; it opens a pop-up menu. It knows nothing of parameters: what it shows and does comes
    through its hooks, each with a fixed fallback when empty. */
class GlassDropdown : public juce::Component
{
public:
    GlassDropdown();

    std::function<juce::String()> getText;           // empty: no text
    std::function<juce::Path()> getIcon;             // empty: no icon
    std::function<void (juce::PopupMenu&)> fillMenu; // empty: no menu opens
    std::function<Finish()> getFinish;               // empty: purple
    // The arrow keys move the selection only when all three are set.
    std::function<int()> getSelectedIndex;
    std::function<int()> getNumItems;
    std::function<void (int)> onSelect;

    /** Opens the menu asynchronously below the dropdown, at least as wide as it. */
    void showMenu();

    /** The menu showMenu opens now: none while disabled or without fillMenu. */
    std::optional<juce::PopupMenu> makeMenu() const;

    bool isHovered() const noexcept { return hovered; }

    /** A text shown as a number and a unit when it starts with digits and a space ("10 ms"). */
    struct SplitText
    {
        juce::String value, unit;
    };
    static SplitText splitValueAndUnit (const juce::String& text);

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void focusGained (FocusChangeType) override { repaint(); }
    void focusLost (FocusChangeType) override { repaint(); }
    void enablementChanged() override { repaint(); }
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    bool stepSelection (int delta);

    bool hovered = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GlassDropdown)
};
} // namespace plovis::sarik
