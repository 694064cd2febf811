#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace plovis
{
/** What a Graphics drawing with JUCE's software renderer (the only one there is on Linux) draws
    into: its image, the transform from the caller's coordinates to the image's pixels, and its
    clip as a list of the image's pixel rectangles.

    JUCE clips everything it draws to the window's update region, and for an image or a path it
    does so by turning the whole shape into an edge table and cutting the region's holes out of
    it, row by row: a repaint of many small areas then costs what the largest shape covers.
    Drawing through the clip's rectangles one by one costs only their pixels. The renderer's
    state is protected; it is reached here, and only here, as a class derived from it may. */
class SoftwareTarget
{
public:
    /** The target of g, when g draws with the software renderer into an ARGB or RGB image under a
        clip that is a list of rectangles (an empty one when nothing is to be drawn). */
    static std::optional<SoftwareTarget> of (juce::Graphics& g);

    /** Whether targets are reached at all (true unless set): switched off, everything is drawn
        through JUCE's own calls, so that the two can be compared in tests and benchmarks. */
    static void setEnabled (bool shouldReach) noexcept;
    static bool isEnabled() noexcept;

    const juce::Image& getImage() const noexcept { return image; }
    const juce::AffineTransform& getTransform() const noexcept { return transform; }
    const juce::RectangleList<int>& getClip() const noexcept { return *clip; }

    /** Draws source with its top-left at an image pixel, through the clip: as drawImageAt does at
        a whole-pixel translation, at the opacity of the context's colour, opaque pixels copied and
        the others blended. An ARGB source known to be opaque throughout is copied a row at a
        time. */
    void blit (const juce::Image& source, juce::Point<int> topLeft, bool sourceIsOpaque = false) const;

private:
    SoftwareTarget (const juce::Image& target,
                    const juce::AffineTransform& t,
                    const juce::RectangleList<int>& c,
                    juce::uint8 opacity)
        : image (target)
        , transform (t)
        , clip (&c)
        , imageOpacity (opacity)
    {
    }

    juce::Image image;
    juce::AffineTransform transform;
    const juce::RectangleList<int>* clip;
    juce::uint8 imageOpacity;
};
} // namespace plovis
