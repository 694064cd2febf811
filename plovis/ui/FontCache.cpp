/*
 * Maps a family and a weight index to a slot and builds that slot's typeface the first time it is
 * asked for; later calls return the pointer already held. The table of embedded files, the ranges
 * of the families and the cache's own array share one slot numbering. Adding, removing or moving a
 * face therefore means changing the table, the ranges and slotCount together.
 */
#include "plovis/ui/FontCache.h"

#include "plovis/ui/EmbeddedTypeface.h"

#include "PlovisBinaryData.h"

namespace plovis
{
namespace
{
struct EmbeddedFont
{
    const char* data;
    int size;
};

struct FamilyRange
{
    int firstSlot;
    int count;
};

// Slots in the order of the families, then of their weights.
const std::array<EmbeddedFont, FontCache::slotCount>& embeddedFonts()
{
    using namespace PlovisBinaryData;
    // One entry too many fails to compile, but one too few leaves a null pointer and a zero size
    // in the last slot.
    static const std::array<EmbeddedFont, FontCache::slotCount> fonts { {
        { GeistRegular_ttf, GeistRegular_ttfSize },
        { GeistMedium_ttf, GeistMedium_ttfSize },
        { GeistSemiBold_ttf, GeistSemiBold_ttfSize },
        { GeistBold_ttf, GeistBold_ttfSize },
        { GeistExtraBold_ttf, GeistExtraBold_ttfSize },
        { GeistRegularTabular_ttf, GeistRegularTabular_ttfSize },
        { GeistMediumTabular_ttf, GeistMediumTabular_ttfSize },
        { GeistSemiBoldTabular_ttf, GeistSemiBoldTabular_ttfSize },
        { GeistBoldTabular_ttf, GeistBoldTabular_ttfSize },
        { GeistExtraBoldTabular_ttf, GeistExtraBoldTabular_ttfSize },
        { RobotoCondensedMedium_ttf, RobotoCondensedMedium_ttfSize },
        { RobotoCondensedBold_ttf, RobotoCondensedBold_ttfSize },
        { InterRegular_ttf, InterRegular_ttfSize },
        { InterMedium_ttf, InterMedium_ttfSize },
        { InterSemiBold_ttf, InterSemiBold_ttfSize },
        { InterBold_ttf, InterBold_ttfSize },
        { SedgwickAveRegular_ttf, SedgwickAveRegular_ttfSize },
        { SedgwickAveDisplayRegular_ttf, SedgwickAveDisplayRegular_ttfSize },
    } };
    return fonts;
}

// Each range starts where the one before it ends, and the last ends at slotCount: 16 + 2 = 18.
FamilyRange rangeOf (FontCache::Family family) noexcept
{
    switch (family)
    {
        case FontCache::Family::geist:
            return { 0, 5 };
        case FontCache::Family::geistTabular:
            return { 5, 5 };
        case FontCache::Family::label:
            return { 10, 2 };
        case FontCache::Family::text:
            return { 12, 4 };
        case FontCache::Family::wordmark:
            return { 16, 2 };
    }
    return { 0, 5 };
}
} // namespace

JUCE_IMPLEMENT_SINGLETON (FontCache)

FontCache::~FontCache() { clearSingletonInstance(); }

int FontCache::size (Family family) noexcept { return rangeOf (family).count; }

juce::Typeface::Ptr FontCache::get (Family family, int index)
{
    const auto range = rangeOf (family);
    // Clamping keeps an index from running into the next family: label at index 4 becomes 10 + 1,
    // slot 11, and a negative index gives the family's first face.
    const auto slot = static_cast<size_t> (range.firstSlot + juce::jlimit (0, range.count - 1, index));
    // Taken by reference, so the assignment below fills the cache itself. Nothing here locks, so
    // calls must not overlap on different threads.
    auto& typeface = slots[slot];
    if (typeface == nullptr)
    {
        const auto& font = embeddedFonts()[slot];
        typeface = new EmbeddedTypeface (font.data, static_cast<size_t> (font.size));
    }
    return typeface;
}
} // namespace plovis
