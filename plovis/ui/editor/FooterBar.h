#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace plovis
{
/** The strip at the bottom of the editor: the help line of whatever the mouse is over, or a hint
    on the knobs, and the editor's chips right-aligned beside it. It follows the mouse over every
    component inside its target without those components knowing about it. */
class FooterBar final : public juce::Component
{
public:
    explicit FooterBar (juce::Component& mouseTarget);
    ~FooterBar() override;

    /** Places an item (not owned) left of the ones added before it. */
    void addItem (juce::Component* item, int width);

    const juce::String& getHelpText() const noexcept { return helpText; }
    /** The text the line shows at its width: the help, or the hint (short when the long one is too wide). */
    juce::String getShownText() const;
    /** Where the line is drawn; nothing is drawn when it is narrower than minimumTextWidth. */
    juce::Rectangle<int> getTextArea() const;

    /** The Match chip's label: "Match", or the match gain to the nearest half dB. */
    static juce::String matchLabel (bool matchOn, float gainDb);

    static inline const juce::String hint {
        "Knobs: drag, Shift = fine, double-click = type value, Ctrl-click = reset"
    };
    static inline const juce::String shortHint { "Shift = fine, double-click = type, Ctrl-click = reset" };
    static constexpr int minimumTextWidth = 90;

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    struct Item
    {
        juce::Component* component;
        int width;
    };

    void followMouse (const juce::MouseEvent& e);
    void setHelpText (const juce::String& text);
    void paintBackground (juce::Graphics& g);

    juce::Component& target;
    std::vector<Item> items;
    juce::String helpText;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FooterBar)
};
} // namespace plovis
