#pragma once

#include <juce_graphics/juce_graphics.h>

namespace plovis
{
/** A product's four accent colours. */
struct Accent
{
    juce::Colour primary;   // highlight fills, focus ring, caret and active icons on dark skins
    juce::Colour secondary; // second colour of accent gradients and glows
    juce::Colour onLight;   // accent on light surfaces; fully transparent means "derive it from primary"
    juce::Colour extra;     // carried along for products; no framework painter draws it
};
} // namespace plovis
