#include "plovis/ui/NoiseTexture.h"

#include "plovis/ui/SharedImageCache.h"

namespace plovis
{
juce::Image makeNoiseTexture (int size)
{
    constexpr juce::int64 seed = 0x5eed;
    constexpr int alphaBound = 7;

    // White grain from a fixed seed, whatever the skin: its size is all the key needs.
    return SharedImageCache::getInstance()->get (
        "noiseTexture|" + juce::String (size),
        [size]
        {
            juce::Image image (juce::Image::ARGB, size, size, true);
            juce::Random random (seed);
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x)
                    image.setPixelAt (x,
                                      y,
                                      juce::Colours::white.withAlpha (
                                          static_cast<juce::uint8> (random.nextInt (alphaBound))));
            return image;
        });
}
} // namespace plovis
