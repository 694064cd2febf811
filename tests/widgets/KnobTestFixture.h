#pragma once

#include "plovis/core/ParameterFactories.h"
#include "plovis/core/PlovisProcessor.h"
#include "plovis/ui/widgets/Knob.h"
#include "uisupport/GestureCounter.h"
#include "uisupport/SyntheticEvents.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// Knobs on real framework parameters with the framework's undo history, driven by synthetic mouse,
// wheel and key events, and a listener that counts the gestures the host would see.
namespace plovis::test
{
/** Mouse events as a person's pointer would send them to one component: a press, drags measured
    from it, a release; the positions are in the component's coordinates. */
class SyntheticPointer
{
public:
    explicit SyntheticPointer (juce::Component& c)
        : component (c)
    {
    }

    juce::MouseEvent event (juce::Point<float> at, juce::ModifierKeys mods, int clicks = 1) const
    {
        return mouseEvent (component, at, mods, downAt, clicks);
    }

    void press (juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier, int clicks = 1)
    {
        downAt = component.getLocalBounds().getCentre().toFloat();
        component.mouseDown (event (downAt, mods, clicks));
    }

    /** Moves to an offset from the press point. */
    void dragTo (float dx, float dy, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        component.mouseDrag (event (downAt + juce::Point<float> (dx, dy), mods));
        last = { dx, dy };
    }

    void release()
    {
        component.mouseUp (event (downAt + last, juce::ModifierKeys()));
        last = {};
    }

    void doubleClick (juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        press (mods, 1);
        release();
        press (mods, 2);
        component.mouseDoubleClick (event (downAt, mods, 2));
        release();
    }

    void wheel (float delta, bool smooth = false, juce::ModifierKeys mods = {})
    {
        juce::MouseWheelDetails details {};
        details.deltaY = delta;
        details.isSmooth = smooth;
        const auto at = component.getLocalBounds().getCentre().toFloat();
        component.mouseWheelMove (event (at, mods, 0), details);
    }

private:
    juce::Component& component;
    juce::Point<float> downAt;
    juce::Point<float> last;
};

/** A product on the framework with one parameter of each kind the knob meets. */
class KnobTestProduct : public PlovisProcessor
{
public:
    KnobTestProduct()
        : PlovisProcessor (makeParameters(), "KnobTest", {}, Options {})
    {
    }

    static ParameterList makeParameters()
    {
        ParameterList list;
        list.push_back (params::decibels ("gain", "Gain", -24.0f, 24.0f, 0.0f, 0.0f));
        list.push_back (params::percent ("amount", "Amount", 0.0f, 100.0f, 50.0f));
        list.push_back (params::timeMs ("attack", "Attack", 2.0f, 200.0f, 15.0f));
        list.push_back (params::frequency ("freq", "Freq", 20.0f, 20000.0f, 1000.0f));
        // Plain numbers with no unit: the knob steps a fixed share of the range.
        list.push_back (std::make_unique<juce::AudioParameterFloat> (
            juce::ParameterID { "plain", 1 }, "Plain", juce::NormalisableRange<float> (0.0f, 1.0f), 0.25f));
        list.push_back (std::make_unique<juce::AudioParameterChoice> (
            juce::ParameterID { "mode", 1 }, "Mode", juce::StringArray { "One", "Two", "Three" }, 0));
        return list;
    }

    juce::AudioProcessorEditor* createEditor() override { return nullptr; }

protected:
    void prepareDsp (double, int) override {}
    void processDsp (juce::AudioBuffer<float>&, juce::AudioBuffer<float>*) override {}
};

/** Sets a parameter as the host would: outside any gesture of the knob's. */
inline void hostSets (juce::RangedAudioParameter& parameter, float normalised)
{
    parameter.setValueNotifyingHost (normalised);
}

/** The number of undo steps the history holds. */
inline int undoSteps (const juce::UndoManager& undo) { return undo.getUndoDescriptions().size(); }
} // namespace plovis::test
