#pragma once

#include "plovis/ui/Accent.h"
#include "plovis/ui/Skin.h"

#include <juce_graphics/juce_graphics.h>

namespace plovis
{
/** The colours of the skin in force. Painters read the process-wide palettes at paint time, so
    applying a skin and repainting recolours every open editor at once.

    A default-constructed palette is the one in force before any skin has been applied. */
struct Palette
{
    juce::Colour base { 0xff07090d };
    juce::Colour window { 0xff0d1117 };
    juce::Colour band { 0xff131821 };
    juce::Colour well { 0xff11161e };
    juce::Colour panel { 0xff1a212c };
    juce::Colour face { 0xff222a36 };
    juce::Colour faceHover { 0xff2b3442 };
    juce::Colour line { 0x14ffffff };
    juce::Colour lineStrong { 0x26ffffff };
    juce::Colour overlay { 0x0dffffff };
    juce::Colour overlayStrong { 0x1affffff };
    juce::Colour text { 0xffe9edf3 };
    juce::Colour textDim { 0xff8e98a8 };
    juce::Colour textFaint { 0xff566070 };
    juce::Colour textDisabled { 0xff3c4452 };
    juce::Colour danger { 0xffff4d5e };
    juce::Colour warning { 0xffffb547 };
    juce::Colour positive { 0xff3ddc97 };
    juce::Colour frame { 0xff07090d };
    juce::Colour highlight { 0xffffffff };
    bool dark = true;
    Accent accent { juce::Colour { 0xffff9a3c },
                    juce::Colour { 0xffff3d6e },
                    juce::Colour { 0xffffbf1a },
                    juce::Colour { 0xffe4b09a } };
    int skin = static_cast<int> (Skin::studio);

    bool isSkin (Skin s) const noexcept { return skin == static_cast<int> (s); }

    /** The accent as it shows on this palette's surfaces: on the light skin a darker, less
        saturated form of the primary unless the product gave one of its own. */
    juce::Colour activeAccent() const;

    /** The fill behind selected and highlighted rows. */
    juce::Colour selectionFill() const;

    /** Primary to secondary accent between two points, both faded by alpha. */
    juce::ColourGradient accentGradient (juce::Point<float> from, juce::Point<float> to, float alpha) const;
};

/** The main palette, read by all painters. */
Palette& getPalette();

/** The palette of screen-like areas (the spectrum analyser): an olive display on the light skin. */
Palette& getScreenPalette();

/** Fills both palettes for the skin. The Sarik skin brings its own accent, which it also writes
    back into the caller's accent; pass a copy to keep the product's. */
void applySkin (Skin skin, Accent& accent);

/** Names the palettes in force (skin, every colour and the accent of both), for the keys of cached
    images whose pixels depend on them: an image cached under one skin must not be found under
    another. */
juce::String getPaletteKey();
} // namespace plovis
