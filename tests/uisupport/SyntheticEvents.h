#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Mouse and key events as a person's pointer and keyboard would send them, built without a window;
// positions are in the component's own coordinates.
namespace plovis::test
{
/** A mouse event on a component at a local position, for a press that began at downAt. */
inline juce::MouseEvent mouseEvent (juce::Component& component,
                                    juce::Point<float> position,
                                    juce::ModifierKeys modifiers,
                                    juce::Point<float> downAt,
                                    int clicks = 1)
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(),
             position,
             modifiers,
             juce::MouseInputSource::defaultPressure,
             juce::MouseInputSource::defaultOrientation,
             juce::MouseInputSource::defaultRotation,
             juce::MouseInputSource::defaultTiltX,
             juce::MouseInputSource::defaultTiltY,
             &component,
             &component,
             now,
             downAt,
             now,
             clicks,
             position != downAt };
}

/** A mouse event on a component at a local position, with no drag behind it. */
inline juce::MouseEvent
    mouseAt (juce::Component& component, juce::Point<float> position, juce::ModifierKeys modifiers = {})
{
    return mouseEvent (component, position, modifiers, position);
}

/** A press and release at one local position, as a click delivers them. */
inline void click (juce::Component& component, juce::Point<float> position, juce::ModifierKeys modifiers = {})
{
    component.mouseDown (
        mouseAt (component, position, modifiers.withFlags (juce::ModifierKeys::leftButtonModifier)));
    component.mouseUp (mouseAt (component, position, modifiers));
}

inline void click (juce::Component& component)
{
    click (component, component.getLocalBounds().toFloat().getCentre());
}

inline bool press (juce::Component& component, int keyCode)
{
    return component.keyPressed (juce::KeyPress (keyCode));
}
} // namespace plovis::test
