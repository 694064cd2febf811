/*
 * Connects a press-operated control to JUCE's accessibility layer through callbacks. The press
 * callback becomes the handler's one action, while the state and text callbacks are stored and run
 * at each query, so a screen reader gets the value of that moment. Whatever the callbacks capture
 * must live as long as the handler.
 */
#include "plovis/ui/sarik/PressHandler.h"

namespace plovis::sarik
{
PressHandler::PressHandler (juce::Component& owner,
                            juce::AccessibilityRole accessibilityRole,
                            std::function<void()> press,
                            std::function<juce::AccessibleState()> stateFunction,
                            Interfaces valueInterface)
    : juce::AccessibilityHandler (
        owner,
        accessibilityRole,
        juce::AccessibilityActions().addAction (juce::AccessibilityActionType::press, std::move (press)),
        std::move (valueInterface))
    , state (std::move (stateFunction))
{
}

juce::AccessibleState PressHandler::getCurrentState() const
{
    // Calling an empty std::function throws, so JUCE's default state stands in. A given function
    // replaces that default; the two are not merged.
    return state ? state() : juce::AccessibilityHandler::getCurrentState();
}

TextValue::TextValue (std::function<juce::String()> textFunction)
    : text (std::move (textFunction))
{
}

juce::String TextValue::getCurrentValueAsString() const { return text ? text() : juce::String(); }
} // namespace plovis::sarik

namespace plovis
{
std::unique_ptr<juce::AccessibilityHandler>
    makePressHandler (juce::Component& component,
                      juce::AccessibilityRole role,
                      std::function<void()> press,
                      std::function<juce::AccessibleState()> stateFunction)
{
    return std::make_unique<sarik::PressHandler> (
        component, role, std::move (press), std::move (stateFunction));
}
} // namespace plovis
