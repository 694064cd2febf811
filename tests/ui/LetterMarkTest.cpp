/*
 * Decodes the embedded mark and checks its height, its alpha channel and the brightness of its
 * visible pixels.
 */
#include "PlovisBinaryData.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

TEST (LetterMark, IsALightMarkOnTransparencyTallEnoughForThreeTimesDisplays)
{
    const auto mark = juce::ImageCache::getFromMemory (PlovisBinaryData::wendrakew_png,
                                                       PlovisBinaryData::wendrakew_pngSize);
    ASSERT_TRUE (mark.isValid());
    constexpr int tallestHeaderMark = 42;
    // Three times 42 is 126 rows, so the mark is not enlarged at a display scale of 3.
    EXPECT_GE (mark.getHeight(), 3 * tallestHeaderMark);
    EXPECT_TRUE (mark.hasAlphaChannel());

    int clear = 0, light = 0, dark = 0;
    for (int y = 0; y < mark.getHeight(); ++y)
        for (int x = 0; x < mark.getWidth(); ++x)
        {
            const auto pixel = mark.getPixelAt (x, y);
            // Pixels with alpha from 1 to 128 are left uncounted, which keeps soft edges from
            // deciding the result.
            if (pixel.getAlpha() == 0)
                ++clear;
            else if (pixel.getAlpha() > 128)
                (pixel.getBrightness() > 0.85f ? light : dark) += 1;
        }
    EXPECT_EQ (mark.getPixelAt (mark.getWidth() / 2, mark.getHeight() - 2).getAlpha(), 0)
        << "the gap under the middle stroke";
    EXPECT_GT (clear, light);
    EXPECT_GT (light, 0);
    EXPECT_EQ (dark, 0);
}
