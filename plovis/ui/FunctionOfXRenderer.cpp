#include "plovis/ui/FunctionOfXRenderer.h"

#include "plovis/ui/SoftwareTarget.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#define PLOVIS_PIXELS_BY_FOUR 1
#else
#define PLOVIS_PIXELS_BY_FOUR 0
#endif

// Rows are blended eight pixels at a time where the processor has AVX2, four where it has not.
#if PLOVIS_PIXELS_BY_FOUR && defined(__x86_64__) && defined(__GNUC__) && ! defined(__clang__)
#include <immintrin.h>
#define PLOVIS_PIXELS_BY_EIGHT 1
#define PLOVIS_AVX2 __attribute__ ((target ("avx2")))
#else
#define PLOVIS_PIXELS_BY_EIGHT 0
#endif

namespace plovis
{
namespace
{
using LinearGradient = juce::RenderingHelpers::GradientPixelIterators::Linear;

/** JUCE's blending levels: 0 to 256 for none to all of a pixel; it draws 255 and above whole,
    which blending at 256 does. */
constexpr float levelsPerPixel = 256.0f;
constexpr int wholeLevel = 255;
constexpr int allOfAPixel = 256;

/** std::ceil of a value at or above zero, without the library call SSE2 needs for it. */
int ceilOfPositive (float x) noexcept
{
    const auto whole = (int) x;
    return (float) whole < x ? whole + 1 : whole;
}

[[maybe_unused]] int blendLevelOf (float cover) noexcept
{
    const auto level = (int) (std::min (1.0f, std::abs (cover)) * levelsPerPixel);
    return level >= wholeLevel ? allOfAPixel : level;
}

/** The running sums of four neighbouring columns of an area, taken down its rows side by side,
    and the blending levels of the last row added. */
class ColumnSums
{
public:
    /** Adds a row of the four columns' cells, which it clears; a bit per column whose level is
        above zero. */
    int addRow (float* cells) noexcept
    {
#if PLOVIS_PIXELS_BY_FOUR
        sums = _mm_add_ps (sums, _mm_loadu_ps (cells));
        _mm_storeu_ps (cells, _mm_setzero_ps());
        // blendLevelOf, four at once.
        const auto magnitude = _mm_and_ps (sums, _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff)));
        const auto level = _mm_cvttps_epi32 (
            _mm_mul_ps (_mm_min_ps (magnitude, _mm_set1_ps (1.0f)), _mm_set1_ps (levelsPerPixel)));
        const auto whole = _mm_cmpgt_epi32 (level, _mm_set1_epi32 (wholeLevel - 1));
        levels = _mm_or_si128 (_mm_andnot_si128 (whole, level),
                               _mm_and_si128 (whole, _mm_set1_epi32 (allOfAPixel)));
        return _mm_movemask_ps (_mm_castsi128_ps (_mm_cmpgt_epi32 (levels, _mm_setzero_si128())));
#else
        auto nonZero = 0;
        for (auto lane = 0; lane < 4; ++lane)
        {
            sums[lane] += cells[lane];
            cells[lane] = 0.0f;
            levels[lane] = blendLevelOf (sums[lane]);
            nonZero |= levels[lane] > 0 ? 1 << lane : 0;
        }
        return nonZero;
#endif
    }

    void storeLevels (int* four) const noexcept
    {
#if PLOVIS_PIXELS_BY_FOUR
        _mm_storeu_si128 (reinterpret_cast<__m128i*> (four), levels);
#else
        std::copy (std::begin (levels), std::end (levels), four);
#endif
    }

private:
#if PLOVIS_PIXELS_BY_FOUR
    __m128 sums = _mm_setzero_ps();
    __m128i levels = _mm_setzero_si128();
#else
    float sums[4] {};
    int levels[4] {};
#endif
};

/** The first and the last of the columns a bit each of a non-zero mask stands for. */
int lowestLane (int mask) noexcept { return __builtin_ctz ((unsigned) mask); }
int highestLane (int mask) noexcept { return 31 - __builtin_clz ((unsigned) mask); }

/** JUCE's PixelARGB::blend (source, level) on packed pixels, which at level 256 is blend (source):
    the same arithmetic, written so that the compiler can do a row of it at once. */
inline juce::uint32 maskComponents (juce::uint32 x) noexcept { return (x >> 8) & 0x00ff00ffu; }
inline juce::uint32 clampComponents (juce::uint32 x) noexcept
{
    return (x | (0x01000100u - maskComponents (x))) & 0x00ff00ffu;
}
inline juce::uint32 blendArgb (juce::uint32 dest, juce::uint32 source, juce::uint32 level) noexcept
{
    const auto rb = maskComponents (level * (source & 0x00ff00ffu));
    const auto ag = maskComponents (level * ((source >> 8) & 0x00ff00ffu));
    const auto alpha = 0x100u - (ag >> 16);
    const auto newRb = rb + maskComponents ((dest & 0x00ff00ffu) * alpha);
    const auto newAg = ag + maskComponents (((dest >> 8) & 0x00ff00ffu) * alpha);
    return clampComponents (newRb) | (clampComponents (newAg) << 8);
}

#if PLOVIS_PIXELS_BY_FOUR
template <typename Value>
__m128i load (const Value* four) noexcept
{
    return _mm_loadu_si128 (reinterpret_cast<const __m128i*> (four));
}

/** blendArgb on four pixels at once: each product of a component and a level or an alpha fits
    in 16 bits, so the pairs of components are multiplied as the halves of each pixel. */
inline __m128i blendFour (__m128i dest, __m128i source, __m128i level) noexcept
{
    const auto lowBytes = _mm_set1_epi32 (0x00ff00ff);
    const auto whole = _mm_set1_epi16 (0x100);
    const auto clamp = [&] (__m128i x)
    {
        return _mm_and_si128 (_mm_or_si128 (x, _mm_sub_epi16 (whole, _mm_srli_epi16 (x, 8))),
                              _mm_set1_epi16 (0xff));
    };
    const auto times = [] (__m128i components, __m128i factor)
    { return _mm_srli_epi16 (_mm_mullo_epi16 (components, factor), 8); };

    const auto levelPairs = _mm_or_si128 (level, _mm_slli_epi32 (level, 16));
    const auto rb = times (_mm_and_si128 (source, lowBytes), levelPairs);
    const auto ag = times (_mm_srli_epi16 (source, 8), levelPairs);
    const auto sourceAlpha = _mm_srli_epi32 (ag, 16);
    const auto alphaPairs =
        _mm_sub_epi16 (whole, _mm_or_si128 (sourceAlpha, _mm_slli_epi32 (sourceAlpha, 16)));
    const auto newRb = _mm_add_epi16 (rb, times (_mm_and_si128 (dest, lowBytes), alphaPairs));
    const auto newAg = _mm_add_epi16 (ag, times (_mm_srli_epi16 (dest, 8), alphaPairs));
    return _mm_or_si128 (clamp (newRb), _mm_slli_epi16 (clamp (newAg), 8));
}
#endif

bool eightPixelBlendsEnabled = true;

#if PLOVIS_PIXELS_BY_EIGHT
bool blendsEightPixels() noexcept
{
    static const bool hasAvx2 = __builtin_cpu_supports ("avx2");
    return hasAvx2 && eightPixelBlendsEnabled;
}

PLOVIS_AVX2 inline __m256i load8 (const void* eight) noexcept
{
    return _mm256_loadu_si256 (static_cast<const __m256i*> (eight));
}

PLOVIS_AVX2 inline __m256i componentsTimes (__m256i components, __m256i factor) noexcept
{
    return _mm256_srli_epi16 (_mm256_mullo_epi16 (components, factor), 8);
}

PLOVIS_AVX2 inline __m256i clampComponents (__m256i x) noexcept
{
    const auto whole = _mm256_set1_epi16 (0x100);
    return _mm256_and_si256 (_mm256_or_si256 (x, _mm256_sub_epi16 (whole, _mm256_srli_epi16 (x, 8))),
                             _mm256_set1_epi16 (0xff));
}

/** blendFour on eight pixels. */
PLOVIS_AVX2 inline __m256i blendEight (__m256i dest, __m256i source, __m256i level) noexcept
{
    const auto lowBytes = _mm256_set1_epi32 (0x00ff00ff);
    const auto levelPairs = _mm256_or_si256 (level, _mm256_slli_epi32 (level, 16));
    const auto rb = componentsTimes (_mm256_and_si256 (source, lowBytes), levelPairs);
    const auto ag = componentsTimes (_mm256_srli_epi16 (source, 8), levelPairs);
    const auto sourceAlpha = _mm256_srli_epi32 (ag, 16);
    const auto alphaPairs = _mm256_sub_epi16 (
        _mm256_set1_epi16 (0x100), _mm256_or_si256 (sourceAlpha, _mm256_slli_epi32 (sourceAlpha, 16)));
    const auto newRb = _mm256_add_epi16 (rb, componentsTimes (_mm256_and_si256 (dest, lowBytes), alphaPairs));
    const auto newAg = _mm256_add_epi16 (ag, componentsTimes (_mm256_srli_epi16 (dest, 8), alphaPairs));
    return _mm256_or_si256 (clampComponents (newRb), _mm256_slli_epi16 (clampComponents (newAg), 8));
}
#endif

} // namespace

/** Adds to a column's cells (rows 0 to rows, the last one past the end, lanes apart) what a
    straight piece of edge lying in the column between top and bottom (in rows from the column's
    first) gives each of them, so that the running sum down the column is the signed area inside
    the path: width for the cells wholly below the piece, a part of it for the cells it crosses.
    What lies above the first row gives it its whole width; what lies below the last gives
    nothing. */
forcedinline void FunctionOfXRenderer::deposit (float* cells,
                                                int rows,
                                                float top,
                                                float bottom,
                                                float width,
                                                Span& touched) noexcept
{
    const auto cell = [cells] (int row) -> float& { return cells[row * lanes]; };
    if (bottom <= 0.0f)
    {
        cell (0) += width;
        touched.add (0);
        return;
    }
    if (top >= (float) rows)
        return;

    if (top < 0.0f || bottom > (float) rows)
    {
        // The piece is straight: the parts of its width above and below the rows are in
        // proportion to the parts of its height.
        const auto height = bottom - top;
        if (top < 0.0f)
            cell (0) += width * -top / height;
        const auto inTop = std::max (top, 0.0f), inBottom = std::min (bottom, (float) rows);
        width *= (inBottom - inTop) / height;
        top = inTop;
        bottom = inBottom;
    }

    // Both ends lie within the rows now, at or above zero, where truncating is flooring.
    const auto first = (int) top;
    const auto topFloor = (float) first;
    const auto last = ceilOfPositive (bottom);
    const auto bottomCeil = (float) last;

    if (last <= first + 1)
    {
        // Within one cell: what lies below the piece's middle is covered.
        const auto middle = 0.5f * (top + bottom) - topFloor;
        cell (first) += width - width * middle;
        cell (first + 1) += width * middle;
        touched.add (first, first + 1);
        return;
    }

    // Across several cells: a triangle in the first, a trapezoid in the last, an equal share of
    // the slope in each between.
    const auto perRow = 1.0f / (bottom - top);
    const auto topPart = top - topFloor;
    const auto firstArea = 0.5f * perRow * (1.0f - topPart) * (1.0f - topPart);
    const auto bottomPart = bottom - bottomCeil + 1.0f;
    const auto lastArea = 0.5f * perRow * bottomPart * bottomPart;
    cell (first) += width * firstArea;

    if (last == first + 2)
    {
        cell (first + 1) += width * (1.0f - firstArea - lastArea);
    }
    else
    {
        const auto secondArea = perRow * (1.5f - topPart);
        cell (first + 1) += width * (secondArea - firstArea);
        for (auto row = first + 2; row < last - 1; ++row)
            cell (row) += width * perRow;
        const auto beforeLast = secondArea + (float) (last - first - 3) * perRow;
        cell (last - 1) += width * (1.0f - beforeLast - lastArea);
    }
    cell (last) += width * lastArea;
    touched.add (first, last);
}

float FunctionOfXRenderer::Piece::yAt (float x) const noexcept
{
    const auto along = width == 0.0f ? 0.0f : juce::jlimit (0.0f, 1.0f, (x - from) / std::abs (width));
    return yFrom + (yTo - yFrom) * along;
}

namespace
{
/** Less of x than this, shared or between cuts, is none: it could change no level. */
constexpr float noWidth = 1.0e-5f;
} // namespace

bool FunctionOfXRenderer::overlapsItself (int firstOfColumn) const noexcept
{
    // Most columns hold one run each way, whose pieces share no x.
    int runOf[2] = { -1, -1 };
    auto manyRuns = false;
    for (auto i = firstOfColumn; i >= 0 && ! manyRuns; i = pieces[(size_t) i].next)
    {
        const auto& piece = pieces[(size_t) i];
        auto& run = runOf[piece.width > 0.0f ? 0 : 1];
        const auto alias = runAlias[(size_t) piece.run];
        manyRuns = run >= 0 && run != alias;
        run = alias;
    }
    if (! manyRuns)
        return false;

    for (auto i = firstOfColumn; i >= 0; i = pieces[(size_t) i].next)
    {
        const auto& a = pieces[(size_t) i];
        for (auto j = a.next; j >= 0; j = pieces[(size_t) j].next)
        {
            const auto& b = pieces[(size_t) j];
            if ((a.width > 0.0f) == (b.width > 0.0f) && runAlias[(size_t) a.run] != runAlias[(size_t) b.run]
                && std::min (a.to(), b.to()) - std::max (a.from, b.from) > noWidth)
                return true;
        }
    }
    return false;
}

void FunctionOfXRenderer::depositOverlapping (int firstOfColumn,
                                              float* cells,
                                              float top,
                                              int rows,
                                              Span& touched)
{
    slabCuts.clear();
    for (auto i = firstOfColumn; i >= 0; i = pieces[(size_t) i].next)
    {
        const auto& a = pieces[(size_t) i];
        slabCuts.push_back (a.from);
        slabCuts.push_back (a.to());
        for (auto j = a.next; j >= 0; j = pieces[(size_t) j].next)
        {
            const auto& b = pieces[(size_t) j];
            const auto from = std::max (a.from, b.from), to = std::min (a.to(), b.to());
            if (to - from <= noWidth)
                continue;
            const auto apartFrom = a.yAt (from) - b.yAt (from), apartTo = a.yAt (to) - b.yAt (to);
            if ((apartFrom < 0.0f && apartTo > 0.0f) || (apartFrom > 0.0f && apartTo < 0.0f))
                slabCuts.push_back (from + (to - from) * apartFrom / (apartFrom - apartTo));
        }
    }
    std::sort (slabCuts.begin(), slabCuts.end());

    for (size_t cut = 1; cut < slabCuts.size(); ++cut)
    {
        const auto left = slabCuts[cut - 1], right = slabCuts[cut];
        if (right - left <= noWidth)
            continue;

        slabPieces.clear();
        for (auto i = firstOfColumn; i >= 0; i = pieces[(size_t) i].next)
            if (const auto& piece = pieces[(size_t) i];
                piece.from <= left + noWidth && piece.to() >= right - noWidth)
            {
                const auto yLeft = piece.yAt (left), yRight = piece.yAt (right);
                slabPieces.push_back ({ yLeft + yRight,
                                        std::min (yLeft, yRight),
                                        std::max (yLeft, yRight),
                                        piece.width > 0.0f ? 1 : -1 });
            }
        std::sort (slabPieces.begin(),
                   slabPieces.end(),
                   [] (const SlabPiece& a, const SlabPiece& b) { return a.middle < b.middle; });

        auto winding = 0;
        for (const auto& piece : slabPieces)
        {
            const auto was = winding;
            winding += piece.direction;
            if ((was == 0) != (winding == 0))
                deposit (cells,
                         rows,
                         piece.top - top,
                         piece.bottom - top,
                         was == 0 ? right - left : left - right,
                         touched);
        }
    }
}

//==============================================================================
/** Where the pixels go: a row at a time, in one colour or in JUCE's linear gradient. */
class FunctionOfXRenderer::PixelSink
{
public:
    PixelSink (const juce::Image::BitmapData& d, juce::PixelARGB c, std::vector<juce::PixelARGB>& scratch)
        : data (d)
        , colour (c)
        , colours (scratch)
    {
    }

    PixelSink (const juce::Image::BitmapData& d,
               const juce::ColourGradient& g,
               const juce::AffineTransform& t,
               const juce::PixelARGB* table,
               int entries,
               std::vector<juce::PixelARGB>& scratch)
        : data (d)
        , colours (scratch)
    {
        // JUCE's gradient fills index their table's entries from 0 to the number less one.
        gradient.emplace (g, t, table, entries - 1);
    }

    /** Blends columns from to to of a row of an area, the first of which is at x, by their levels. */
    void blendRow (int x, int y, int from, int to, RowLevels levels)
    {
        const auto uniform = ! gradient.has_value() || gradient->vertical;
        if (gradient.has_value())
        {
            gradient->setY (y);
            if (uniform)
                colour = gradient->getPixel (0);
            else
            {
                colours.resize ((size_t) (to - from));
                for (auto column = from; column < to; ++column)
                    colours[(size_t) (column - from)] = gradient->getPixel (x + column);
            }
        }

        auto* line = data.getPixelPointer (x, y);
        if (data.pixelFormat == juce::Image::ARGB)
        {
            auto* pixels = reinterpret_cast<juce::uint32*> (line);
            if (uniform)
                blendArgbRow<true> (pixels, levels, from, to);
            else
                blendArgbRow<false> (pixels, levels, from, to);
        }
        else
        {
            auto* pixels = reinterpret_cast<juce::PixelRGB*> (line);
            for (auto column = from; column < to; ++column)
                pixels[column].blend (uniform ? colour : colours[(size_t) (column - from)],
                                      (juce::uint32) levels.take (column));
        }
    }

private:
    template <bool uniform>
    void blendArgbRow (juce::uint32* pixels, RowLevels levels, int from, int to) const noexcept
    {
        auto column = from;
#if PLOVIS_PIXELS_BY_EIGHT
        if (blendsEightPixels())
            column = blendByEight<uniform> (pixels, levels, from, to);
#endif
#if PLOVIS_PIXELS_BY_FOUR
        const auto one = _mm_set1_epi32 ((int) colour.getNativeARGB());
        const auto nextRow = _mm_set1_epi32 (levels.row + 1);
        for (; column + 4 <= to; column += 4)
        {
            auto* crossed = reinterpret_cast<__m128i*> (levels.crossed + column);
            const auto isBelow = _mm_cmplt_epi32 (load (levels.belowFrom + column), nextRow);
            const auto level = _mm_add_epi32 (_mm_loadu_si128 (crossed),
                                              _mm_and_si128 (load (levels.belowLevel + column), isBelow));
            _mm_storeu_si128 (crossed, _mm_setzero_si128());
            const auto source = uniform ? one : load (colours.data() + (column - from));
            auto* dest = reinterpret_cast<__m128i*> (pixels + column);
            _mm_storeu_si128 (dest, blendFour (_mm_loadu_si128 (dest), source, level));
        }
#endif
        for (; column < to; ++column)
        {
            const auto level = levels.take (column);
            const auto source =
                uniform ? colour.getNativeARGB() : colours[(size_t) (column - from)].getNativeARGB();
            pixels[column] = blendArgb (pixels[column], source, (juce::uint32) level);
        }
    }

#if PLOVIS_PIXELS_BY_EIGHT
    /** The row's columns from from on, eight at a time, as blendArgbRow blends four: the column
        it stopped at, fewer than eight before to. */
    template <bool uniform>
    PLOVIS_AVX2 int blendByEight (juce::uint32* pixels, RowLevels levels, int from, int to) const noexcept
    {
        const auto one = _mm256_set1_epi32 ((int) colour.getNativeARGB());
        const auto nextRow = _mm256_set1_epi32 (levels.row + 1);
        auto column = from;
        for (; column + 8 <= to; column += 8)
        {
            auto* crossed = levels.crossed + column;
            const auto isBelow = _mm256_cmpgt_epi32 (nextRow, load8 (levels.belowFrom + column));
            const auto level = _mm256_add_epi32 (
                load8 (crossed), _mm256_and_si256 (load8 (levels.belowLevel + column), isBelow));
            _mm256_storeu_si256 (reinterpret_cast<__m256i*> (crossed), _mm256_setzero_si256());
            const auto source = uniform ? one : load8 (colours.data() + (column - from));
            auto* dest = pixels + column;
            _mm256_storeu_si256 (reinterpret_cast<__m256i*> (dest), blendEight (load8 (dest), source, level));
        }
        return column;
    }
#endif

    const juce::Image::BitmapData& data;
    juce::PixelARGB colour;
    std::optional<LinearGradient> gradient;
    std::vector<juce::PixelARGB>& colours;
};

void FunctionOfXRenderer::setEightPixelBlendsEnabled (bool shouldBlendEight) noexcept
{
    eightPixelBlendsEnabled = shouldBlendEight;
}

void FunctionOfXRenderer::fillPath (juce::Graphics& g, const juce::Path& path, const juce::FillType& fill)
{
    if (fillDirectly (g, path, fill))
        return;

    g.setFillType (fill);
    g.fillPath (path);
}

void FunctionOfXRenderer::strokePath (juce::Graphics& g,
                                      const juce::Path& path,
                                      const juce::PathStrokeType& stroke,
                                      const juce::FillType& fill)
{
    if (strokeDirectly (g, path, stroke, fill))
        return;

    // The outline JUCE itself would fill, at the accuracy it would make it with.
    stroke.createStrokedPath (outline, path, {}, g.getInternalContext().getPhysicalPixelScaleFactor());
    fillPath (g, outline, fill);
}

bool FunctionOfXRenderer::strokeDirectly (juce::Graphics& g,
                                          const juce::Path& path,
                                          const juce::PathStrokeType& stroke,
                                          const juce::FillType& fill)
{
    if (! isDrawable (fill))
        return false;

    const auto target = SoftwareTarget::of (g);
    if (! target.has_value())
        return false;

    // A stroke of the scaled line is the scaled stroke only where the scale is the same both ways.
    const auto& t = target->getTransform();
    if (t.mat01 != 0.0f || t.mat10 != 0.0f || t.mat00 != t.mat11 || ! (t.mat00 > 0.0f)
        || ! takePolyline (path, t))
        return false;

    if (stroke.getStrokeThickness() > 0.0f)
    {
        const auto& polygon = strokeOutline.of (
            polyline,
            { stroke.getStrokeThickness() * t.mat00, stroke.getJointStyle(), stroke.getEndStyle() });
        fillWith (*target,
                  juce::Rectangle<float>::findAreaContainingPoints (polygon.data(), (int) polygon.size()),
                  fill,
                  [&] (juce::Rectangle<int> bounds)
                  {
                      startOutline();
                      for (size_t i = 1; i < polygon.size(); ++i)
                          addEdge ({ polygon[i - 1], polygon[i] }, bounds);
                      addEdge ({ polygon.back(), polygon.front() }, bounds);
                      endOutline();
                  });
    }
    return true;
}

bool FunctionOfXRenderer::takePolyline (const juce::Path& path, const juce::AffineTransform& t)
{
    polyline.clear();
    for (juce::Path::Iterator element (path); element.next();)
    {
        const auto isStart = element.elementType == juce::Path::Iterator::startNewSubPath;
        if (isStart != polyline.empty() || ! (isStart || element.elementType == juce::Path::Iterator::lineTo))
            return false;
        polyline.push_back (juce::Point<float> (element.x1, element.y1).transformedBy (t));
    }
    return polyline.size() >= 2;
}

bool FunctionOfXRenderer::isDrawable (const juce::FillType& fill) noexcept
{
    return ! fill.isTiledImage() && ! (fill.isGradient() && fill.gradient->isRadial);
}

bool FunctionOfXRenderer::fillDirectly (juce::Graphics& g, const juce::Path& path, const juce::FillType& fill)
{
    if (! isDrawable (fill) || ! path.isUsingNonZeroWinding())
        return false;

    const auto target = SoftwareTarget::of (g);
    if (! target.has_value())
        return false;

    const auto& transform = target->getTransform();
    fillWith (*target,
              path.getBoundsTransformed (transform),
              fill,
              [&] (juce::Rectangle<int> bounds)
              {
                  // The flattened path is closed, as JUCE fills it.
                  juce::PathFlatteningIterator edges (path, transform);
                  while (edges.next())
                  {
                      if (edges.subPathIndex == 0)
                      {
                          endOutline();
                          startOutline();
                      }
                      addEdge ({ edges.x1, edges.y1, edges.x2, edges.y2 }, bounds);
                  }
                  endOutline();
              });
    return true;
}

template <typename AddEdges>
void FunctionOfXRenderer::fillWith (const SoftwareTarget& target,
                                    juce::Rectangle<float> drawn,
                                    const juce::FillType& fill,
                                    AddEdges&& addEdges)
{
    const auto& clip = target.getClip();
    if (clip.isEmpty() || drawn.isEmpty() || fill.isInvisible())
        return;

    const auto bounds = drawn.getSmallestIntegerContainer().getIntersection (clip.getBounds());
    if (bounds.isEmpty())
        return;

    startPieces (clip, bounds);
    addEdges (bounds);
    // Two runs are a function's area, or a stroke that never folds: they cannot lie over themselves.
    const auto folds = (int) runAlias.size() - runs.joined > 2;
    for (size_t column = 0; column < overlapping.size(); ++column)
        overlapping[column] = folds && overlapsItself (firstPiece[column]) ? 1 : 0;

    const juce::Image::BitmapData data (target.getImage(), juce::Image::BitmapData::readWrite);
    // Set up as JUCE sets up the same fill: the gradient at pixel centres, through its own table.
    if (fill.isGradient())
    {
        auto gradient = *fill.gradient;
        gradient.multiplyOpacity (fill.getOpacity());
        auto t = fill.transform.followedBy (target.getTransform()).translated (-0.5f, -0.5f);
        if (t.isOnlyTranslation())
        {
            gradient.point1.applyTransform (t);
            gradient.point2.applyTransform (t);
            t = {};
        }
        const auto* table = tableFor (gradient, t);
        PixelSink sink (data, gradient, t, table, tableEntries, rowColours);
        rasterise (sink, clip, bounds);
    }
    else
    {
        PixelSink sink (data, fill.colour.getPixelARGB(), rowColours);
        rasterise (sink, clip, bounds);
    }
}

void FunctionOfXRenderer::startPieces (const juce::RectangleList<int>& clip, juce::Rectangle<int> bounds)
{
    pieces.clear();
    firstPiece.assign ((size_t) bounds.getWidth(), -1);
    columnInClip.assign ((size_t) bounds.getWidth(), 0);
    overlapping.resize ((size_t) bounds.getWidth());
    runAlias.clear();
    runs = {};
    for (const auto& rectangle : clip)
        if (const auto part = rectangle.getIntersection (bounds); ! part.isEmpty())
            std::fill_n (columnInClip.begin() + (part.getX() - bounds.getX()), part.getWidth(), 1);
}

void FunctionOfXRenderer::startOutline() noexcept
{
    runs.firstOfOutline = runs.current + 1;
    runs.direction = 0.0f;
}

void FunctionOfXRenderer::endOutline() noexcept
{
    // Around a closed outline, its last run goes on into its first when they run the same way.
    if (runs.current > runs.firstOfOutline && runs.direction == runs.firstDirection)
    {
        runAlias[(size_t) runs.current] = runs.firstOfOutline;
        ++runs.joined;
    }
}

void FunctionOfXRenderer::followRun (float direction)
{
    if (direction == runs.direction)
        return;
    runAlias.push_back (++runs.current);
    if (runs.current == runs.firstOfOutline)
        runs.firstDirection = direction;
    runs.direction = direction;
}

void FunctionOfXRenderer::addEdge (juce::Line<float> edge, juce::Rectangle<int> bounds)
{
    auto left = edge.getStart(), right = edge.getEnd();
    // One that is not finite covers nothing known, and what comes after it is a run of its own.
    if (! (std::isfinite (left.x + left.y) && std::isfinite (right.x + right.y)))
        return followRun (0.0f);
    // A vertical edge covers no width of any column, nor turns its run; one wholly below what is
    // drawn covers nothing drawn, but may turn it.
    if (left.x == right.x)
        return;
    const auto direction = right.x > left.x ? 1.0f : -1.0f;
    followRun (direction);
    if (std::min (left.y, right.y) >= (float) bounds.getBottom())
        return;

    if (right.x < left.x)
        std::swap (left, right);

    const auto slope = (right.y - left.y) / (right.x - left.x);
    // The bounds lie on the image, at or right of zero.
    const auto first = left.x <= (float) bounds.getX() ? bounds.getX() : (int) left.x;
    const auto last = right.x >= (float) bounds.getRight() ? bounds.getRight() : ceilOfPositive (right.x);

    for (auto column = first; column < last; ++column)
    {
        const auto index = (size_t) (column - bounds.getX());
        const auto from = std::max (left.x, (float) column), to = std::min (right.x, (float) column + 1.0f);
        if (! columnInClip[index] || to <= from)
            continue;

        pieces.push_back ({ from,
                            left.y + (from - left.x) * slope,
                            left.y + (to - left.x) * slope,
                            direction * (to - from),
                            runs.current,
                            firstPiece[index] });
        firstPiece[index] = (int) pieces.size() - 1;
    }
}

void FunctionOfXRenderer::rasterise (PixelSink& sink,
                                     const juce::RectangleList<int>& clip,
                                     juce::Rectangle<int> bounds)
{
    for (const auto& rectangle : clip)
    {
        auto area = rectangle.getIntersection (bounds);
        // Tall areas in bands, so that the levels of one stay a few hundred kilobytes at most.
        const auto bandRows = std::max (1, maxLevelCells / std::max (1, area.getWidth()));
        while (! area.isEmpty())
            rasteriseArea (sink, area.removeFromTop (bandRows), bounds.getX());
    }
}

// Column by column, each from its own pieces: the levels of the pixels the pieces cross, and
// below them each column's coverage, which stays as it is down to the area's bottom. Then row by
// row, each row's pixels from its first level to its last blended at once.
void FunctionOfXRenderer::rasteriseArea (PixelSink& sink, juce::Rectangle<int> area, int firstColumn)
{
    const auto rows = area.getHeight(), width = area.getWidth();
    // A row of levels holds whole groups of columns.
    const auto stride = (width + lanes - 1) / lanes * lanes;
    const auto top = (float) area.getY();
    // Kept all zero between areas: each group of columns and each row clears what it used.
    if ((int) cover.size() < (rows + 1) * lanes)
        cover.resize ((size_t) ((rows + 1) * lanes), 0.0f);
    if ((int) levels.size() < rows * stride)
        levels.resize ((size_t) (rows * stride), 0);
    belowLevel.assign ((size_t) stride, 0);
    belowFrom.assign ((size_t) stride, rows);
    rowSpans.assign ((size_t) rows, {});
    belowStarts.assign ((size_t) rows, {});

    for (auto group = 0; group < width; group += lanes)
    {
        Span touched;
        for (auto lane = 0; lane < lanes && group + lane < width; ++lane)
        {
            const auto index = (size_t) (area.getX() + group + lane - firstColumn);
            auto* cells = cover.data() + lane;
            if (overlapping[index])
                depositOverlapping (firstPiece[index], cells, top, rows, touched);
            else
                for (auto i = firstPiece[index]; i >= 0; i = pieces[(size_t) i].next)
                {
                    const auto& piece = pieces[(size_t) i];
                    deposit (cells,
                             rows,
                             std::min (piece.yFrom, piece.yTo) - top,
                             std::max (piece.yFrom, piece.yTo) - top,
                             piece.width,
                             touched);
                }
        }
        if (touched.any())
            sumColumns (group, rows, stride, touched);
    }

    // A column below its pieces stays below them down to the bottom.
    Span below;
    for (auto row = 0; row < rows; ++row)
    {
        below.add (belowStarts[(size_t) row]);
        auto span = rowSpans[(size_t) row];
        span.add (below);
        if (span.any())
            sink.blendRow (area.getX(),
                           area.getY() + row,
                           span.first,
                           span.last + 1,
                           { levels.data() + row * stride, belowFrom.data(), belowLevel.data(), row });
    }
}

// The running sums of a group's columns down the rows its pieces touched, side by side: in each
// column the same additions in the same order as one at a time, so the same levels. A column of
// the group that its own pieces left higher up carries its level as a crossed one down to the
// group's last row, which blends the same as the level below it would.
void FunctionOfXRenderer::sumColumns (int group, int rows, int stride, Span touched) noexcept
{
    static_assert (lanes == 4, "ColumnSums sums four columns");
    ColumnSums sums;
    for (auto row = touched.first; row <= touched.last; ++row)
    {
        const auto nonZero = sums.addRow (cover.data() + row * lanes);
        if (nonZero != 0 && row < rows)
        {
            sums.storeLevels (levels.data() + row * stride + group);
            rowSpans[(size_t) row].add (group + lowestLane (nonZero), group + highestLane (nonZero));
        }
    }

    if (touched.last + 1 >= rows)
        return;
    int below[lanes];
    sums.storeLevels (below);
    for (auto lane = 0; lane < lanes; ++lane)
        if (below[lane] > 0)
        {
            const auto column = group + lane;
            belowLevel[(size_t) column] = below[lane];
            belowFrom[(size_t) column] = touched.last + 1;
            belowStarts[(size_t) (touched.last + 1)].add (column);
        }
}

const juce::PixelARGB* FunctionOfXRenderer::tableFor (const juce::ColourGradient& gradient,
                                                      const juce::AffineTransform& t)
{
    if (tableEntries == 0 || ! (gradient == tableGradient) || t != tableTransform)
    {
        tableEntries = gradient.createLookupTable (t, gradientTable);
        tableGradient = gradient;
        tableTransform = t;
    }
    return gradientTable.get();
}
} // namespace plovis
