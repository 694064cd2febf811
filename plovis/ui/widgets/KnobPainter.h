#pragma once

#include "plovis/ui/Accent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace plovis
{
class Knob;

/** Everything a knob's looks read, taken from the knob at paint time. */
struct KnobLook
{
    juce::Rectangle<float> bounds;
    juce::Rectangle<float> dial;
    juce::Rectangle<int> labelArea;
    juce::Rectangle<int> valueArea;
    float value = 0.0f; // the animated value, 0..1
    float hover = 0.0f;
    float drag = 0.0f;
    bool bipolar = false;
    int size = 1;
    std::optional<Accent> accentOverride;
    bool showValue = true;
    bool valueOnly = false;
    bool enabled = true;
    bool focused = false; // the knob itself, not its value editor, has the keyboard focus
    bool textEntryOpen = false;
    juce::String label;
    juce::String valueText;
};

/** Draws a knob in the look of the skin in force: the instrument skin's shaded knob over a dot
    scale, the studio skin's glowing arc around a dark cap, or the Sarik skin's metal knob over a
    glass value well. Reads the palettes at paint time and changes nothing. */
class KnobPainter
{
public:
    static KnobLook lookOf (const Knob& knob);

    static void paint (juce::Graphics& g, const KnobLook& look);

    static void paintInstrument (juce::Graphics& g, const KnobLook& look);
    static void paintStudio (juce::Graphics& g, const KnobLook& look);
    static void paintSarik (juce::Graphics& g, const KnobLook& look);
    static void paintTexts (juce::Graphics& g, const KnobLook& look, float labelSize, float valueSize);
    static void paintSarikTexts (juce::Graphics& g, const KnobLook& look);

    /** A value text as the Sarik well shows it: {number, unit}. The last word is the unit when it
        starts after the first character and holds no digit; otherwise the whole text is the number. */
    static std::pair<juce::String, juce::String> splitValueText (const juce::String& text);

    /** Opacity of a disabled knob's dial. */
    static constexpr float disabledOpacity = 0.4f;
};
} // namespace plovis
