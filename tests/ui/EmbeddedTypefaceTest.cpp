/*
 * Lays the same font bytes out twice, once through EmbeddedTypeface and once through the typeface
 * JUCE makes of them, and expects equal names, metrics, glyph numbers, offsets and outlines. The
 * embedded fonts come from the binary resources, and two installed fonts add kerning tables and
 * cubic outlines where present. The last two tests work as a pair: one starts this executable
 * again so that the other runs in a process with no typeface yet, and there inotify counts the
 * opens of a font folder.
 */
#include "plovis/ui/EmbeddedTypeface.h"
#include "plovis/ui/FontCache.h"

#include "PlovisBinaryData.h"

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <cstdlib>

namespace
{
using Family = plovis::FontCache::Family;

struct EmbeddedFile
{
    juce::String name;
    const char* data;
    int size;
};

// Fonts are recognised by the "_ttf" ending of their resource name. The entries point into the
// binary's own data, so nothing has to be freed.
std::vector<EmbeddedFile> embeddedFontFiles()
{
    std::vector<EmbeddedFile> files;
    for (int i = 0; i < PlovisBinaryData::namedResourceListSize; ++i)
    {
        const juce::String name (PlovisBinaryData::namedResourceList[i]);
        // Braced initialisers are evaluated left to right, so getNamedResource has written size
        // before the third member copies it.
        int size = 0;
        if (name.endsWith ("_ttf"))
            files.push_back ({ name, PlovisBinaryData::getNamedResource (name.toRawUTF8(), size), size });
    }
    return files;
}

// Kerned pairs, accents, figures, the minus sign and a character no embedded face has.
const std::array<juce::String, 6> sampleTexts { {
    "Hamburgefonstiv",
    "AVATAR To Ty Wa Yo LT P. F, \"A\" fi ffl",
    "0123456789 -12.5 dB 440 kHz 100%",
    juce::CharPointer_UTF8 ("\xe2\x88\x92"
                            "3.0 LUFS \xc3\x84rger \xc3\xa9t\xc3\xa9 stra\xc3\x9f"
                            "e \xc3\xb8"),
    juce::CharPointer_UTF8 ("\xe4\xb8\xad"),
    "",
} };

// Floats are compared exactly, without a tolerance: both typefaces must reach the same values by
// the same arithmetic, not merely close ones.
void expectSameGlyphs (juce::Typeface& ours, juce::Typeface& juces, const juce::String& text)
{
    SCOPED_TRACE (text);
    juce::Array<int> ourGlyphs, juceGlyphs;
    juce::Array<float> ourOffsets, juceOffsets;
    ours.getGlyphPositions (text, ourGlyphs, ourOffsets);
    juces.getGlyphPositions (text, juceGlyphs, juceOffsets);
    EXPECT_EQ (ourGlyphs, juceGlyphs);
    EXPECT_EQ (ourOffsets, juceOffsets) << "advances and kerning";
    EXPECT_EQ (ours.getStringWidth (text), juces.getStringWidth (text));

    // Our glyph numbers are put to both typefaces, which is meaningful only while the two arrays
    // match. The expectations above don't stop the function, so one mismatch there can bring
    // outline failures with it.
    for (const auto glyph : ourGlyphs)
    {
        juce::Path ourShape, juceShape;
        EXPECT_EQ (ours.getOutlineForGlyph (glyph, ourShape), juces.getOutlineForGlyph (glyph, juceShape));
        EXPECT_TRUE (ourShape == juceShape) << "outline of glyph " << glyph;
    }
}

// A failed ASSERT returns from this helper only, so the caller's loop still goes on to its next
// font.
void expectSameTypefaces (const void* data, size_t size)
{
    plovis::EmbeddedTypeface ours (data, size);
    const auto juces = juce::Typeface::createSystemTypefaceFor (data, size);
    ASSERT_TRUE (ours.isValid());
    EXPECT_EQ (ours.getName(), juces->getName());
    EXPECT_EQ (ours.getStyle(), juces->getStyle());
    EXPECT_EQ (ours.getAscent(), juces->getAscent());
    EXPECT_EQ (ours.getDescent(), juces->getDescent());
    for (const auto& text : sampleTexts)
        expectSameGlyphs (ours, *juces, text);
}

// Counts the opens of a folder and of the files in it.
class FolderOpenWatch
{
public:
    // The initialisers run in the order the members are declared, so descriptor has to stay
    // declared before watch, which uses it. IN_NONBLOCK lets read fail on an empty queue instead
    // of waiting for the next event.
    explicit FolderOpenWatch (const juce::File& folder)
        : descriptor (inotify_init1 (IN_NONBLOCK))
        , watch (inotify_add_watch (descriptor, folder.getFullPathName().toRawUTF8(), IN_OPEN))
    {
    }

    // Closing the inotify descriptor also removes its watch.
    ~FolderOpenWatch() { close (descriptor); }

    bool isWatching() const noexcept { return descriptor >= 0 && watch >= 0; }

    // Empties the queue, so each call counts just what happened since the one before.
    int opensSinceLastCall()
    {
        int opens = 0;
        // The events are read in place through a cast pointer, so the buffer needs their
        // alignment.
        alignas (inotify_event) char buffer[4096];
        for (auto length = read (descriptor, buffer, sizeof (buffer)); length > 0;
             length = read (descriptor, buffer, sizeof (buffer)))
        {
            for (ssize_t offset = 0; offset < length;)
            {
                const auto* event = reinterpret_cast<const inotify_event*> (buffer + offset);
                // The kernel can queue events that were not asked for, such as IN_IGNORED, so the
                // mask is tested.
                opens += (event->mask & IN_OPEN) != 0 ? 1 : 0;
                // Events vary in length: a 16-byte header, then len bytes of padded name. Opening
                // "Installed.ttf" takes 16 + 16 = 32 bytes, opening the folder itself just 16.
                offset += static_cast<ssize_t> (sizeof (inotify_event) + event->len);
            }
        }
        return opens;
    }

private:
    int descriptor;
    int watch;
};

// The picture is not looked at. Drawing matters because it makes each face lay out text and give
// outlines, steps at which a fallback to JUCE's font list would show.
void makeAndDrawEveryEmbeddedFace()
{
    juce::Image image (juce::Image::ARGB, 200, 40, true);
    juce::Graphics g (image);
    g.setColour (juce::Colours::white);
    for (const auto family :
         { Family::geist, Family::geistTabular, Family::label, Family::text, Family::wordmark })
        for (int index = 0; index < plovis::FontCache::size (family); ++index)
        {
            g.setFont (juce::Font (plovis::FontCache::getInstance()->get (family, index)).withHeight (20.0f));
            g.drawText (sampleTexts[1], image.getBounds(), juce::Justification::centredLeft);
        }
}
} // namespace

TEST (EmbeddedTypeface, EveryEmbeddedFaceMatchesJucesOwnTypefaceGlyphForGlyph)
{
    const auto files = embeddedFontFiles();
    // Ties the resources to the cache: a font embedded without a slot, or a slot without a font,
    // fails here.
    ASSERT_EQ (files.size(), plovis::FontCache::slotCount);
    for (const auto& file : files)
    {
        SCOPED_TRACE (file.name);
        expectSameTypefaces (file.data, static_cast<size_t> (file.size));
    }
}

// The embedded faces have neither a kerning table nor cubic outlines: installed fonts that do
// cover those paths where the system has them.
TEST (EmbeddedTypeface, KernTablesAndCubicOutlinesMatchJucesOwnTypeface)
{
    const std::array<const char*, 2> installed { {
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
        "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf",
    } };
    int compared = 0;
    for (const auto* path : installed)
    {
        SCOPED_TRACE (path);
        juce::MemoryBlock data;
        if (! juce::File (path).loadFileAsData (data))
            continue;
        expectSameTypefaces (data.getData(), data.getSize());
        ++compared;
    }
    if (compared == 0)
        GTEST_SKIP() << "no installed font with a kerning table or cubic outlines";

    // Equality alone would also hold if both sides ignored kerning, so "AV" must be narrower than
    // "A" and "V" apart. Without DejaVu this check is passed over.
    juce::MemoryBlock dejaVu;
    if (juce::File (installed[0]).loadFileAsData (dejaVu))
    {
        plovis::EmbeddedTypeface typeface (dejaVu.getData(), dejaVu.getSize());
        EXPECT_LT (typeface.getStringWidth ("AV"),
                   typeface.getStringWidth ("A") + typeface.getStringWidth ("V"))
            << "the kerning table's pairs apply";
    }
}

TEST (EmbeddedTypeface, UnreadableDataGivesATypefaceWithoutAFace)
{
    const std::array<char, 64> notAFont {};
    plovis::EmbeddedTypeface typeface (notAFont.data(), notAFont.size());
    EXPECT_FALSE (typeface.isValid());
    EXPECT_TRUE (typeface.getName().isEmpty());
    juce::Array<int> glyphs;
    juce::Array<float> offsets;
    typeface.getGlyphPositions ("Ab", glyphs, offsets);
    EXPECT_EQ (glyphs.size(), 2) << "laid out in the fallback face";
}

// Run by the test below in a process of its own, where no typeface has been made yet: JUCE lists
// the installed fonts on the first typeface it makes, which would open every file in the folder.
TEST (DISABLED_FreshProcess, EmbeddedFacesOpenNoInstalledFont)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getNonexistentChildFile ("plovis-installed-fonts", {}, false);
    ASSERT_TRUE (folder.createDirectory());
    // The folder needs a real font in it, both for JUCE to open and for the name "Geist" to be
    // found below.
    ASSERT_TRUE (
        folder.getChildFile ("Installed.ttf")
            .replaceWithData (PlovisBinaryData::GeistRegular_ttf, PlovisBinaryData::GeistRegular_ttfSize));
    setenv ("JUCE_FONT_PATH", folder.getFullPathName().toRawUTF8(), 1);
    // Starts after the font has been written, or that write's own open would be counted.
    FolderOpenWatch watch (folder);
    ASSERT_TRUE (watch.isWatching());

    makeAndDrawEveryEmbeddedFace();
    EXPECT_EQ (watch.opensSinceLastCall(), 0) << "an embedded face built JUCE's font list";

    // Asking for the names forces the list to be built, which shows that the zero above was not
    // due to a blind watch.
    EXPECT_TRUE (juce::Font::findAllTypefaceNames().contains ("Geist"));
    EXPECT_GT (watch.opensSinceLastCall(), 0) << "the watch sees JUCE's font list being built";
    folder.deleteRecursively();
}

TEST (EmbeddedTypeface, FreshProcessMakesAndDrawsEmbeddedFacesWithoutOpeningInstalledFonts)
{
    const auto executable = juce::File::getSpecialLocation (juce::File::currentExecutableFile);
    juce::ChildProcess child;
    // The filter matches just the disabled test, so the child does not start this one again.
    ASSERT_TRUE (child.start (juce::StringArray { executable.getFullPathName(),
                                                  "--gtest_also_run_disabled_tests",
                                                  "--gtest_filter=DISABLED_FreshProcess.*" }));
    // Reading until the output ends comes before the wait: a child blocked on a full pipe would
    // never finish.
    const auto output = child.readAllProcessOutput();
    ASSERT_TRUE (child.waitForProcessToFinish (60000));
    EXPECT_EQ (child.getExitCode(), 0u) << output;
    // An exit code of 0 is not enough, as gtest can also return it when the filter matches no
    // test.
    EXPECT_TRUE (output.contains ("[  PASSED  ] 1 test")) << output;
}
