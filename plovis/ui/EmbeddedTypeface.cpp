#include "plovis/ui/EmbeddedTypeface.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace plovis
{
namespace
{
// One FreeType library for every embedded face, released with the last of them.
std::shared_ptr<FT_LibraryRec_> sharedLibrary()
{
    static std::weak_ptr<FT_LibraryRec_> shared;
    if (auto library = shared.lock())
        return library;

    FT_Library raw = nullptr;
    if (FT_Init_FreeType (&raw) != 0)
        return {};

    std::shared_ptr<FT_LibraryRec_> library (raw, [] (FT_Library l) { FT_Done_FreeType (l); });
    shared = library;
    return library;
}

FT_Face openFace (FT_Library library, const void* data, size_t size)
{
    FT_Face face = nullptr;
    if (library == nullptr
        || FT_New_Memory_Face (
               library, static_cast<const FT_Byte*> (data), static_cast<FT_Long> (size), 0, &face)
               != 0)
        return nullptr;

    if (FT_Select_Charmap (face, FT_ENCODING_UNICODE) != 0 && face->num_charmaps > 0)
        FT_Set_Charmap (face, face->charmaps[0]);
    return face;
}

// Turns a glyph's TrueType or CFF outline, in font units, into a path in units of the font's
// height (ascender to descender) with y pointing down. The operations and their arithmetic are
// those of JUCE's FreeType typeface, so the paths are identical to the ones it makes.
class OutlineReader
{
public:
    OutlineReader (const FT_Outline& source, float unitScale)
        : outline (source)
        , scale (unitScale)
    {
    }

    bool appendTo (juce::Path& path) const
    {
        for (int contour = 0; contour < outline.n_contours; ++contour)
        {
            const int first = contour == 0 ? 0 : outline.contours[contour - 1] + 1;
            if (! appendContour (path, first, outline.contours[contour]))
                return false;
        }
        return true;
    }

private:
    enum class Kind
    {
        on,
        conic,
        cubic
    };

    Kind kindOf (int index) const noexcept
    {
        switch (FT_CURVE_TAG (outline.tags[index]))
        {
            case FT_CURVE_TAG_CONIC:
                return Kind::conic;
            case FT_CURVE_TAG_CUBIC:
                return Kind::cubic;
            default:
                return Kind::on;
        }
    }

    juce::Point<float> pointAt (int index) const noexcept
    {
        const auto& p = outline.points[index];
        return { scale * static_cast<float> (p.x), -scale * static_cast<float> (p.y) };
    }

    static juce::Point<float> midpoint (juce::Point<float> a, juce::Point<float> b) noexcept
    {
        return { (a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f };
    }

    // A contour that opens on a control point starts at its last point, or halfway to it when
    // that is a control point too.
    juce::Point<float> contourStart (int first, int last) const noexcept
    {
        const auto start = pointAt (first);
        if (kindOf (first) != Kind::conic)
            return start;
        return kindOf (last) == Kind::on ? pointAt (last) : midpoint (start, pointAt (last));
    }

    bool appendContour (juce::Path& path, int first, int last) const
    {
        const auto start = contourStart (first, last);
        path.startNewSubPath (start.x, start.y);

        for (int index = first; index <= last; ++index)
        {
            const auto kind = kindOf (index);
            if (kind == Kind::on)
            {
                if (index != first)
                    path.lineTo (pointAt (index));
            }
            else if (kind == Kind::conic)
            {
                index = appendConic (path, index, first, last);
            }
            else if (! appendCubic (path, index, first, last))
            {
                return false;
            }
        }
        path.closeSubPath();
        return true;
    }

    // Returns the last point consumed: the next one too when it ends the curve on the outline.
    int appendConic (juce::Path& path, int index, int first, int last) const
    {
        const auto control = pointAt (index);
        const int next = index == last ? first : index + 1;
        if (kindOf (next) == Kind::conic)
        {
            path.quadraticTo (control, midpoint (control, pointAt (next)));
            return index;
        }
        path.quadraticTo (control, pointAt (next));
        return index + 1;
    }

    // Two cubic control points and an on-curve end, else the outline is malformed.
    bool appendCubic (juce::Path& path, int& index, int first, int last) const
    {
        const int second = index + 1;
        const int end = index == last - 1 ? first : index + 2;
        if (index >= last || kindOf (second) != Kind::cubic || kindOf (end) != Kind::on)
            return false;

        path.cubicTo (pointAt (index), pointAt (second), pointAt (end));
        index += 2;
        return true;
    }

    const FT_Outline& outline;
    const float scale;
};
} // namespace

EmbeddedTypeface::EmbeddedTypeface (const void* data, size_t size)
    : library (sharedLibrary())
    , face (openFace (library.get(), data, size))
{
    if (face == nullptr)
        return;

    const auto faceAscent = static_cast<float> (face->ascender) / unitsPerHeight();
    setCharacteristics (face->family_name, face->style_name, faceAscent, L' ');
}

EmbeddedTypeface::~EmbeddedTypeface()
{
    if (face != nullptr)
        FT_Done_Face (face);
}

float EmbeddedTypeface::unitsPerHeight() const noexcept
{
    return static_cast<float> (face->ascender - face->descender);
}

bool EmbeddedTypeface::loadGlyphIfPossible (juce::juce_wchar character)
{
    if (face == nullptr)
        return false;

    constexpr FT_Int32 unscaledOutline =
        FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP | FT_LOAD_IGNORE_TRANSFORM | FT_LOAD_NO_HINTING;
    const auto glyphIndex = FT_Get_Char_Index (face, static_cast<FT_ULong> (character));
    if (FT_Load_Glyph (face, glyphIndex, unscaledOutline) != 0
        || face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
        return false;

    const auto scale = 1.0f / unitsPerHeight();
    juce::Path shape;
    if (! OutlineReader (face->glyph->outline, scale).appendTo (shape))
        return false;

    addGlyph (character, shape, static_cast<float> (face->glyph->metrics.horiAdvance) * scale);
    if (FT_HAS_KERNING (face))
        addKerningPairsOf (character, glyphIndex);
    return true;
}

// Every pair the font's kerning table holds with this glyph on the left, as JUCE's FreeType
// typeface adds them.
void EmbeddedTypeface::addKerningPairsOf (juce::juce_wchar character, unsigned int glyphIndex)
{
    const auto height = unitsPerHeight();
    FT_UInt rightGlyph = 0;
    for (auto rightCharacter = FT_Get_First_Char (face, &rightGlyph); rightGlyph != 0;
         rightCharacter = FT_Get_Next_Char (face, rightCharacter, &rightGlyph))
    {
        FT_Vector kerning {};
        if (FT_Get_Kerning (face, glyphIndex, rightGlyph, FT_KERNING_UNSCALED, &kerning) == 0
            && kerning.x != 0)
            addKerningPair (character,
                            static_cast<juce::juce_wchar> (rightCharacter),
                            static_cast<float> (kerning.x) / height);
    }
}
} // namespace plovis
