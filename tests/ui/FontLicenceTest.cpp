#include "PlovisBinaryData.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

// Every embedded font's licence file opens with the copyright notice the font itself carries.
namespace
{
// Font files are big-endian: the bytes 0x01 0x02 give 0x0102, or 258, on any processor.
juce::uint16 read16 (const juce::uint8* p) { return static_cast<juce::uint16> ((p[0] << 8) | p[1]); }

/** The copyright record (name 0) of a TrueType font, from its Windows or Unicode name entry. */
juce::String copyrightNotice (const char* data, int size)
{
    const auto* font = reinterpret_cast<const juce::uint8*> (data);
    const auto tables = read16 (font + 4);
    for (int t = 0; t < tables; ++t)
    {
        // The directory starts after a 12-byte header with 16 bytes a table, so table 2 is
        // described at byte 44.
        const auto* record = font + 12 + 16 * t;
        if (juce::String (reinterpret_cast<const char*> (record), 4) != "name")
            continue;

        // Counted from the start of the font, while the string offsets further down count from
        // within the name table.
        const auto offset = static_cast<int> (juce::ByteOrder::bigEndianInt (record + 8));
        const auto* names = font + offset;
        const auto count = read16 (names + 2);
        const auto* strings = names + read16 (names + 4);
        for (int i = 0; i < count; ++i)
        {
            const auto* entry = names + 6 + 12 * i;
            const auto platform = read16 (entry);
            // Both accepted platforms store two bytes a character. A Macintosh entry (platform 1)
            // is skipped because the loop below would join its single bytes in pairs.
            if (read16 (entry + 6) != 0 || (platform != 0 && platform != 3))
                continue;

            const auto length = read16 (entry + 8);
            const auto* text = strings + read16 (entry + 10);
            if (text + length > font + size)
                return {};
            juce::String notice;
            for (int c = 0; c + 1 < length; c += 2)
                notice += juce::String::charToString (static_cast<juce::juce_wchar> (read16 (text + c)));
            return notice;
        }
    }
    return {};
}

juce::File licenceFolder()
{
    return juce::File (PLOVIS_REFERENCE_DIR)
        .getParentDirectory()
        .getParentDirectory()
        .getParentDirectory()
        .getChildFile ("resources/licences");
}

TEST (FontLicences, EachFileCarriesItsFontsOwnNotice)
{
    // Matched as prefixes, so one licence serves all the faces of a family. No prefix here begins
    // another, so their order doesn't matter.
    const std::pair<const char*, const char*> families[] = {
        { "RobotoCondensed", "RobotoCondensed-OFL.txt" },
        { "SedgwickAve", "SedgwickAve-OFL.txt" },
        { "Geist", "Geist-OFL.txt" },
        { "Inter", "Inter-OFL.txt" },
    };

    int fonts = 0;
    for (int i = 0; i < PlovisBinaryData::namedResourceListSize; ++i)
    {
        const juce::String file (PlovisBinaryData::originalFilenames[i]);
        if (! file.endsWith (".ttf"))
            continue;

        const auto family = std::find_if (std::begin (families),
                                          std::end (families),
                                          [&] (const auto& f) { return file.startsWith (f.first); });
        ASSERT_NE (family, std::end (families)) << file << " has no licence file";

        int size = 0;
        const auto* data = PlovisBinaryData::getNamedResource (PlovisBinaryData::namedResourceList[i], size);
        const auto notice = copyrightNotice (data, size);
        EXPECT_TRUE (notice.startsWith ("Copyright")) << file;

        const auto licence = licenceFolder().getChildFile (family->second);
        ASSERT_TRUE (licence.existsAsFile()) << licence.getFullPathName();
        juce::StringArray lines;
        lines.addLines (licence.loadFileAsString());
        EXPECT_EQ (lines[0].trimEnd(), notice) << file;
        ++fonts;
    }
    // Keeps the test from passing because the loop found few fonts or none.
    EXPECT_GE (fonts, 18);
}
} // namespace
