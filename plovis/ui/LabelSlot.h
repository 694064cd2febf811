#pragma once

#include "plovis/ui/DeviceCopy.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace plovis
{
/** The picture of one label whose text carries a value (a band edge, a peak, anything that
    follows a parameter or the audio): one image of its own, rendered again whenever what it shows
    changes, and its copy at the device's resolution. None of it goes into the shared image cache,
    so however many values the label goes through, by automation, undo, presets or a drag, it holds
    the one it shows now, and it is gone with the component that owns it. */
class LabelSlot
{
public:
    /** Draws the picture that key describes with its top-left at topLeft (the component's
        coordinates), as drawImageSnapped would draw an image rendered at scale; render makes the
        picture at that scale when the key or the scale differs from the last. */
    void draw (juce::Graphics& g,
               const juce::Component& component,
               const juce::String& key,
               float scale,
               juce::Point<float> topLeft,
               const std::function<juce::Image()>& render);

    /** How often the picture was rendered. */
    int getRenders() const noexcept { return renders; }

private:
    juce::Image image;
    juce::String shownKey;
    float shownScale = 0.0f;
    DeviceCopy device { DeviceCopy::Storage::own };
    int renders = 0;
};
} // namespace plovis
