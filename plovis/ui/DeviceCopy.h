#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace plovis
{
/** One cached layer as the device shows it. JUCE's software renderer resamples an image at every
    paint unless it lands on the device through a whole-pixel translation; this keeps the layer
    once at the device's resolution and position within a pixel, so each paint is a plain blit.
    The copy is made again only when its key, the device scale or the sub-pixel position changes,
    and copies are shared by every editor of the process through SharedImageCache. */
class DeviceCopy
{
public:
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
    juce::Image copy;
    juce::String copyKey;
    int renders = 0;

    void refresh (const juce::String& key, const std::function<juce::Image()>& make);
    static void
        blit (juce::Graphics& g, const juce::Image& image, juce::Point<float> origin, juce::Point<int> at);
};
} // namespace plovis
