#pragma once

#include <juce_graphics/juce_graphics.h>

#include <memory>

struct FT_LibraryRec_;
struct FT_FaceRec_;

namespace plovis
{
/** A typeface read by FreeType from a font file held in memory, with glyph outlines, advances and
    kerning pairs as JUCE's own FreeType typeface gives them, so text draws the same. Unlike
    `juce::Typeface::createSystemTypefaceFor`, it never builds JUCE's list of installed fonts,
    which opens every font file on the system the first time any typeface is made.

    The data is read in place and must outlive the typeface, as a module's binary data does. A file
    FreeType cannot read gives a typeface without glyphs. */
class EmbeddedTypeface final : public juce::CustomTypeface
{
public:
    EmbeddedTypeface (const void* data, size_t size);
    ~EmbeddedTypeface() override;

    /** True when FreeType read the file. */
    bool isValid() const noexcept { return face != nullptr; }

protected:
    bool loadGlyphIfPossible (juce::juce_wchar character) override;

private:
    void addKerningPairsOf (juce::juce_wchar character, unsigned int glyphIndex);
    float unitsPerHeight() const noexcept;

    std::shared_ptr<FT_LibraryRec_> library;
    FT_FaceRec_* face = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EmbeddedTypeface)
};
} // namespace plovis
