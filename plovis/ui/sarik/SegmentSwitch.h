#pragma once

#include "plovis/ui/sarik/Finish.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace plovis::sarik
{
/** A glass well of equal segments with the selected one lit. One segment makes a lamp (lit or
    dark), exactly "OFF" and "ON" a toggle; any other list selects by position. A switch without
    segments draws its well only and refuses every selection. */
class SegmentSwitch : public juce::Component
{
public:
    SegmentSwitch (juce::StringArray segments, juce::String title);

    /** Called with the selected index after a selection made from the user side. */
    std::function<void (int)> onChange;
    std::function<Finish()> getFinish; // empty: purple

    /** The one entry for the user side (mouse, keys, screen readers): clamps, stores, repaints,
        then calls onChange, also when clamping gave back the current index. */
    void select (int index);

    /** Shows a selection that comes from outside (a parameter): no onChange. */
    void setSelectedIndex (int index);

    int getSelectedIndex() const noexcept { return selectedIndex; }
    int getNumSegments() const noexcept { return segments.size(); }
    const juce::StringArray& getSegments() const noexcept { return segments; }
    bool isLamp() const noexcept { return segments.size() == 1; }
    bool isToggle() const noexcept;

    /** The lowest index a selection can take: -1 (dark) for a lamp, else 0. */
    int lowestIndex() const noexcept { return isLamp() ? -1 : 0; }

    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void focusGained (FocusChangeType) override { repaint(); }
    void focusLost (FocusChangeType) override { repaint(); }
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    void flip();
    void paintSelected (juce::Graphics& g, juce::Rectangle<float> segment);
    void paintLabel (juce::Graphics& g,
                     const juce::String& label,
                     juce::Rectangle<float> segment,
                     bool selected);

    juce::StringArray segments;
    int selectedIndex = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SegmentSwitch)
};
} // namespace plovis::sarik
