#pragma once

#include "plovis/core/ParameterFactories.h"
#include "plovis/core/PlovisProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

// What the control tests share: a small product whose parameters keep the framework's real undo
// behaviour, a listener that counts gestures, and synthetic mouse events.
namespace plovis::test
{
class ControlsTestProduct : public PlovisProcessor
{
public:
    ControlsTestProduct()
        : PlovisProcessor (makeParameters(), "ControlsTest", {}, {})
    {
    }

    static ParameterList makeParameters()
    {
        ParameterList list;
        list.push_back (std::make_unique<juce::AudioParameterChoice> (
            juce::ParameterID { "mode", 1 }, "Mode", juce::StringArray { "Soft", "Medium", "Hard" }, 0));
        list.push_back (params::toggle ("external", "External", false));
        list.push_back (params::toggle ("flag", "Flag", false));
        list.push_back (std::make_unique<juce::AudioParameterFloat> (
            juce::ParameterID { "amount", 1 }, "Amount", juce::NormalisableRange<float> (0.0f, 1.0f), 0.0f));
        return list;
    }

    juce::AudioParameterChoice& mode()
    {
        return *dynamic_cast<juce::AudioParameterChoice*> (parameter ("mode"));
    }
    juce::RangedAudioParameter& external() { return *parameter ("external"); }
    juce::RangedAudioParameter& flag() { return *parameter ("flag"); }
    juce::RangedAudioParameter& amount() { return *parameter ("amount"); }

    juce::RangedAudioParameter* parameter (const juce::String& id) { return apvts.getParameter (id); }

    int undoSteps() const { return undoManager.getUndoDescriptions().size(); }

    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }

protected:
    void prepareDsp (double, int) override {}
    void processDsp (juce::AudioBuffer<float>&, juce::AudioBuffer<float>*) override {}
};

/** Counts the gestures and value changes of one parameter while it lives. */
class GestureCounter : private juce::AudioProcessorParameter::Listener
{
public:
    explicit GestureCounter (juce::AudioProcessorParameter& p)
        : parameter (p)
    {
        parameter.addListener (this);
    }

    ~GestureCounter() override { parameter.removeListener (this); }

    int begun = 0;
    int ended = 0;
    int changes = 0;
    int changesOutsideGesture = 0;

    bool isOpen() const { return begun != ended; }

private:
    void parameterValueChanged (int, float) override
    {
        ++changes;
        if (! isOpen())
            ++changesOutsideGesture;
    }

    void parameterGestureChanged (int, bool starting) override { ++(starting ? begun : ended); }

    juce::AudioProcessorParameter& parameter;
};

/** A mouse event on a component at a local position. */
inline juce::MouseEvent
    mouseAt (juce::Component& component, juce::Point<float> position, juce::ModifierKeys modifiers = {})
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
             position,
             now,
             1,
             false };
}

/** A press and release at one local position, as a click delivers them. */
inline void click (juce::Component& component, juce::Point<float> position, juce::ModifierKeys modifiers = {})
{
    const auto event =
        mouseAt (component, position, modifiers.withFlags (juce::ModifierKeys::leftButtonModifier));
    component.mouseDown (event);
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
