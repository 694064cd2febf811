#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace plovis
{
/** A square button showing a stroked icon; it acts on a release inside it, or on Return. */
class IconButton : public juce::Component
{
public:
    IconButton (juce::Path icon, const juce::String& help);

    std::function<void()> onClick;

    /** When false the button stays enabled but does nothing and greys its icon; the owner sets it
        and repaints. */
    bool clickable = true;

    bool isHovered() const noexcept { return hover; }
    bool isPressed() const noexcept { return pressed; }

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void enablementChanged() override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void focusGained (FocusChangeType) override { repaint(); }
    void focusLost (FocusChangeType) override { repaint(); }
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    bool canAct() const { return onClick != nullptr && clickable && isEnabled(); }

    juce::Path icon;
    bool hover = false;
    bool pressed = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IconButton)
};
} // namespace plovis
