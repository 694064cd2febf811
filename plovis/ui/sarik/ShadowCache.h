#pragma once

#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>

#include <unordered_map>

namespace plovis::sarik
{
/** Drop shadows rendered once per size, sub-pixel position, colour, radius, offset and name, then
    blitted at whole pixels. On overflow it starts again from empty rather than evicting entries. */
class ShadowCache final : public juce::DeletedAtShutdown
{
public:
    ShadowCache() = default;
    ~ShadowCache() override;

    /** The shadow stored under a key, rendered by make on a miss. */
    juce::Image get (const juce::String& key, const std::function<juce::Image()>& make);

    int size() const noexcept { return static_cast<int> (images.size()); }

    JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL (ShadowCache)

private:
    static constexpr size_t maximumImages = 256;
    std::unordered_map<juce::String, juce::Image> images;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ShadowCache)
};

/** Draws the drop shadow {colour, radius, offset} of a path from the process-wide cache; the
    offset's coordinates are 0 or more. */
void drawCachedShadow (juce::Graphics& g,
                       const juce::Path& path,
                       juce::Colour colour,
                       int radius,
                       juce::Point<int> offset,
                       const juce::String& name);
} // namespace plovis::sarik
