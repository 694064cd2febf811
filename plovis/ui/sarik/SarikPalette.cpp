/*
 * Fills in the skin's palette field by field and returns it by value, so a caller may change its
 * copy freely. A field not assigned here keeps what Palette's own construction gives it.
 */
#include "plovis/ui/sarik/SarikPalette.h"

namespace plovis::sarik
{
Palette makePalette()
{
    Palette p;
    p.base = juce::Colour { 0xff050506 };
    p.window = juce::Colour { 0xff0a0a0c };
    p.band = juce::Colour { 0xff101013 };
    p.well = juce::Colour { 0xff0d0d10 };
    p.panel = juce::Colour { 0xff15151a };
    p.face = juce::Colour { 0xff17171c };
    p.faceHover = juce::Colour { 0xff222229 };
    // These four share the text colour's RGB and differ in alpha, from 0x10 (6 %) to 0x2c (17 %),
    // so the surface beneath shows through.
    p.line = juce::Colour { 0x18edeaf2 };
    p.lineStrong = juce::Colour { 0x2cedeaf2 };
    p.overlay = juce::Colour { 0x10edeaf2 };
    p.overlayStrong = juce::Colour { 0x22edeaf2 };
    p.text = juce::Colour { 0xffedeaf2 };
    p.textDim = juce::Colour { 0xffaaa7b5 };
    p.textFaint = juce::Colour { 0xff8a8796 };
    p.textDisabled = juce::Colour { 0xff3a3942 };
    p.danger = juce::Colour { 0xffff6b7a };
    p.warning = juce::Colour { 0xffffc46b };
    p.positive = juce::Colour { 0xff8db8ff };
    p.frame = juce::Colour { 0xff000000 };
    p.highlight = juce::Colour { 0xfff2effa };
    p.dark = true;
    p.skin = static_cast<int> (Skin::sarik);
    return p;
}
} // namespace plovis::sarik
