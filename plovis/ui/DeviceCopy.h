#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace plovis
{
/** One cached layer as the device shows it. JUCE's software renderer resamples an image at every
    paint unless it lands on the device through a whole-pixel translation; this keeps the layer
    once at the device's resolution and position within a pixel, so each paint is a plain blit.
    The copy is made again only when its key, the device scale or the sub-pixel position changes.
    Copies of static layers are shared by every editor of the process through SharedImageCache;
    a copy of a picture that carries a value keeps its pixels to itself.

    An opaque layer whose device size is not whole keeps its whole pixels opaque, the cheapest
    blit there is (rows copied as they are into the window's ARGB image), and its partly covered
    last column and row apart with their coverage, so that they blend with what lies beneath as
    the resampled image's edge does. */
class DeviceCopy
{
public:
    /** Where the copy's pixels live: in the cache every editor shares, under the copy's key, or
        in images of its own, made again whenever the key changes. */
    enum class Storage
    {
        shared,
        own
    };

    explicit DeviceCopy (Storage where = Storage::shared) noexcept
        : storage (where)
    {
    }

    /** Draws an image rendered at imageScale where drawImageSnapped would put it, with the same
        pixels, from a copy resampled once. key names what the image shows, as completely as the
        key the image itself was rendered under. */
    void drawSnapped (juce::Graphics& g,
                      const juce::Component& component,
                      const juce::Image& image,
                      const juce::String& key,
                      juce::Point<float> topLeft,
                      float imageScale);

    /** Draws what paint draws over area (in the component's coordinates) from a copy painted once
        for the key, the device scale and the area's position within a device pixel. paint draws in
        the component's coordinates and must not depend on the clip. */
    void drawPainted (juce::Graphics& g,
                      const juce::Component& component,
                      juce::Rectangle<int> area,
                      const juce::String& key,
                      const std::function<void (juce::Graphics&)>& paint);

    /** How often the copy was made, so tests can see that steady paints only blit. */
    int getRenders() const noexcept { return renders; }

    /** Forgets the copy; the next draw makes it again. */
    void reset();

private:
    /** One image of the copy, and where it lies from the copy's top-left in device pixels. */
    struct Piece
    {
        juce::Image image;
        juce::Point<int> offset;
        bool opaque;
    };

    /** A piece to make: its name within the copy's key, whether every pixel of it is opaque and
        the part of the copy it holds, in device pixels. */
    struct PieceSpec
    {
        const char* name;
        bool opaque;
        juce::Rectangle<int> area;
    };

    /** What the copy was last drawn from: its key, the device scale and, for a snapped copy,
        the image's scale, or, for a painted one, its area and position within a device pixel. */
    struct Source
    {
        juce::String key;
        float deviceScale = 0.0f, imageScale = 0.0f;
        juce::Rectangle<int> area;
        juce::Point<float> fraction;

        bool operator== (const Source&) const = default;
    };

    Storage storage;
    std::vector<Piece> pieces;
    juce::String copyKey;
    Source madeFrom;
    int renders = 0;

    /** Finds or makes every piece; draw paints the whole copy, in device pixels from its top-left. */
    void refresh (const juce::String& key,
                  const std::vector<PieceSpec>& specs,
                  const std::function<void (juce::Graphics&)>& draw);
    static std::vector<PieceSpec> snappedPieces (const juce::Image& image, float ratio);
    void blitPieces (juce::Graphics& g, juce::Point<float> origin, juce::Point<int> at) const;
};
} // namespace plovis
