#pragma once

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// Editors and painters rendered headlessly into images. With PLOVIS_UI_DUMP (or, failing that,
// PLOVIS_TEST_OUTPUT) set to a folder, every rendered image is also written there as PNG.
namespace plovis::test
{
/** Renders a painter into a cleared w x h logical area at a scale; the image is scaled pixels. */
juce::Image render (const juce::String& name,
                    int w,
                    int h,
                    float scale,
                    const std::function<void (juce::Graphics&)>& paint);

/** Renders a component and its children at a scale, as its window would. */
juce::Image renderComponent (const juce::String& name, juce::Component& component, float scale);

/** Writes an image into the dump folder when one is set. */
void dump (const juce::String& name, const juce::Image& image);

/** The smallest rectangle holding every pixel with alpha above a threshold (empty when none). */
juce::Rectangle<int> inkBounds (const juce::Image& image, juce::uint8 threshold = 0);

/** True when two colours differ by at most tolerance in every channel. */
bool near (juce::Colour a, juce::Colour b, int tolerance = 2);

/** Compares an image with the committed reference "<suite folder>/reference/<name>.png".
    A pixel differs when any channel is more than `tolerance` apart; the comparison fails when
    more than `allowedPixels` differ, or the sizes differ, or no reference exists. On failure the
    image is written beside the reference as "<name>.actual.png". With PLOVIS_UPDATE_REFERENCES=1
    the reference is (re)written instead and the comparison passes: review the images by eye,
    then commit them. */
testing::AssertionResult matchesReference (const juce::String& name,
                                           const juce::Image& image,
                                           int tolerance = 3,
                                           int allowedPixels = 0);
} // namespace plovis::test
