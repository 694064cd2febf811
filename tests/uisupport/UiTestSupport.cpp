/*
 * Renders painters and components into off-screen images, writes those images out as PNG when an
 * environment variable names a folder, and compares images with stored references. A component is
 * drawn through the general painter path, which hands every finished image to the dump before
 * returning it. A comparison first settles the format and size of both images, then counts the
 * pixels whose channels lie too far apart. The environment is read anew on each call, so nothing
 * is kept between calls.
 */
#include "uisupport/UiTestSupport.h"

namespace plovis::test
{
namespace
{
// The first variable with a value wins. PLOVIS_UI_DUMP is taken as the folder itself, while
// PLOVIS_TEST_OUTPUT=/tmp/out gives /tmp/out/ui. With neither set the result is an empty File,
// which dump() takes as "write nothing".
juce::File dumpFolder()
{
    for (const auto* variable : { "PLOVIS_UI_DUMP", "PLOVIS_TEST_OUTPUT" })
    {
        const auto value = juce::SystemStats::getEnvironmentVariable (variable, {});
        if (value.isNotEmpty())
            return juce::String (variable) == "PLOVIS_UI_DUMP" ? juce::File (value)
                                                               : juce::File (value).getChildFile ("ui");
    }
    return {};
}
} // namespace

void dump (const juce::String& name, const juce::Image& image)
{
    const auto folder = dumpFolder();
    // A folder that cannot be created ends the dump silently, so a dump never makes a test fail.
    if (folder == juce::File() || ! folder.createDirectory())
        return;

    const auto file = folder.getChildFile (juce::File::createLegalFileName (name) + ".png");
    // A FileOutputStream on an existing file starts at its end, so without the deletion a new PNG
    // would be appended to the old one.
    file.deleteFile();
    juce::FileOutputStream out (file);
    if (out.openedOk())
        juce::PNGImageFormat().writeImageToStream (image, out);
}

juce::Image render (const juce::String& name,
                    int w,
                    int h,
                    float scale,
                    const std::function<void (juce::Graphics&)>& paint)
{
    // The size is rounded to whole pixels: 101 x 50 at scale 1.5 gives 152 x 75. The image starts
    // fully transparent, so any alpha found later comes from the painter.
    juce::Image image (juce::Image::ARGB,
                       juce::roundToInt (static_cast<float> (w) * scale),
                       juce::roundToInt (static_cast<float> (h) * scale),
                       true);
    {
        // The context ends with this scope, so drawing is finished before the image is dumped.
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        paint (g);
    }
    dump (name, image);
    return image;
}

juce::Image renderComponent (const juce::String& name, juce::Component& component, float scale)
{
    // The true argument ignores the component's own alpha level, so a half-transparent component
    // is still rendered at full strength.
    return render (name,
                   component.getWidth(),
                   component.getHeight(),
                   scale,
                   [&] (juce::Graphics& g) { component.paintEntireComponent (g, true); });
}

// Scans every pixel and grows the rectangle around each hit. The threshold itself does not count
// as ink. Hits at (2, 3) and (5, 4) give x 2, y 3, width 4, height 2.
juce::Rectangle<int> inkBounds (const juce::Image& image, juce::uint8 threshold)
{
    juce::Rectangle<int> bounds;
    bool found = false;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > threshold)
            {
                const juce::Rectangle<int> pixel (x, y, 1, 1);
                bounds = found ? bounds.getUnion (pixel) : pixel;
                found = true;
            }
    return bounds;
}

bool near (juce::Colour a, juce::Colour b, int tolerance)
{
    // Inclusive: with tolerance 2, channel values 10 and 12 are close, 10 and 13 are not.
    const auto close = [tolerance] (juce::uint8 x, juce::uint8 y)
    { return std::abs (int (x) - int (y)) <= tolerance; };
    return close (a.getRed(), b.getRed()) && close (a.getGreen(), b.getGreen())
           && close (a.getBlue(), b.getBlue()) && close (a.getAlpha(), b.getAlpha());
}
} // namespace plovis::test

namespace plovis::test
{
namespace
{
// Fixed when the suite is compiled. Without the definition the File is empty, and
// matchesReference() fails before touching any file.
juce::File referenceFolder()
{
#ifdef PLOVIS_REFERENCE_DIR
    return juce::File (PLOVIS_REFERENCE_DIR);
#else
    return {};
#endif
}

bool writePng (const juce::File& file, const juce::Image& image)
{
    if (! file.getParentDirectory().createDirectory())
        return false;
    file.deleteFile();
    juce::FileOutputStream out (file);
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);
}

// Walks the bounds of the first image and reads the second at the same positions, so the caller
// must have checked that the sizes agree. A pixel counts once, however many of its channels
// differ.
int countDifferingPixels (const juce::Image& a, const juce::Image& b, int tolerance)
{
    int differing = 0;
    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData db (b, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (! near (da.getPixelColour (x, y), db.getPixelColour (x, y), tolerance))
                ++differing;
    return differing;
}
} // namespace

testing::AssertionResult
    matchesReference (const juce::String& name, const juce::Image& image, int tolerance, int allowedPixels)
{
    const auto folder = referenceFolder();
    if (folder == juce::File())
        return testing::AssertionFailure() << "this suite has no reference folder";

    const auto legalName = juce::File::createLegalFileName (name);
    const auto reference = folder.getChildFile (legalName + ".png");
    const auto actual = folder.getChildFile (legalName + ".actual.png");
    // A PNG may load in another pixel format than the rendered image has, so both sides are
    // brought to ARGB before their channels are compared.
    const auto argb = image.convertedToFormat (juce::Image::ARGB);

    // Only the exact value "1" selects this branch. It returns before any comparison, and drops
    // the image left by an earlier failure.
    if (juce::SystemStats::getEnvironmentVariable ("PLOVIS_UPDATE_REFERENCES", {}) == "1")
    {
        actual.deleteFile();
        return writePng (reference, argb)
                   ? testing::AssertionSuccess()
                   : testing::AssertionFailure() << "cannot write " << reference.getFullPathName();
    }

    // A missing or unreadable file loads as an invalid image, which stays invalid through the
    // conversion and is caught by the check below.
    const auto expected = juce::ImageFileFormat::loadFrom (reference).convertedToFormat (juce::Image::ARGB);
    const auto fail = [&] (const juce::String& why)
    {
        writePng (actual, argb);
        return testing::AssertionFailure()
               << name << ": " << why << " (written to " << actual.getFullPathName()
               << "; PLOVIS_UPDATE_REFERENCES=1 regenerates the references)";
    };

    if (! expected.isValid())
        return fail ("no reference image " + reference.getFullPathName());
    // Must come before the pixel count, which relies on equal sizes.
    if (expected.getBounds() != argb.getBounds())
        return fail ("size " + argb.getBounds().toString() + " instead of "
                     + expected.getBounds().toString());

    const auto differing = countDifferingPixels (expected, argb, tolerance);
    // Exactly allowedPixels still passes: with 10 allowed, 10 differing pixels pass and 11 fail.
    if (differing > allowedPixels)
        return fail (juce::String (differing) + " pixels differ by more than " + juce::String (tolerance));

    // Removes what an earlier failure left, so a passing comparison leaves no outdated image
    // beside the reference.
    actual.deleteFile();
    return testing::AssertionSuccess();
}
} // namespace plovis::test
