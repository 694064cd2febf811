#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace plovis::sarik
{
/** The screen-reader side of a control that is operated by pressing it: one press action, an
    optional state of its own (checkable, checked) and, at most, a value interface. */
class PressHandler : public juce::AccessibilityHandler
{
public:
    PressHandler (juce::Component& owner,
                  juce::AccessibilityRole accessibilityRole,
                  std::function<void()> press,
                  std::function<juce::AccessibleState()> stateFunction,
                  Interfaces valueInterface = {});

    juce::AccessibleState getCurrentState() const override;

private:
    std::function<juce::AccessibleState()> state;
};

/** A read-only text value read from a function at every request; an empty function reads "". */
class TextValue : public juce::AccessibilityTextValueInterface
{
public:
    explicit TextValue (std::function<juce::String()> textFunction);

    bool isReadOnly() const override { return true; }
    juce::String getCurrentValueAsString() const override;
    void setValueAsString (const juce::String&) override {}

private:
    std::function<juce::String()> text;
};
} // namespace plovis::sarik

namespace plovis
{
/** The accessibility handler of a press-operated control: a press action and, when given, a state
    of its own; no value, text, table or cell interfaces. */
std::unique_ptr<juce::AccessibilityHandler>
    makePressHandler (juce::Component& component,
                      juce::AccessibilityRole role,
                      std::function<void()> press,
                      std::function<juce::AccessibleState()> stateFunction = {});
} // namespace plovis
