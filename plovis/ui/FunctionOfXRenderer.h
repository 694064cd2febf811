#pragma once

#include "plovis/ui/StrokeOutline.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace plovis
{
class SoftwareTarget;

/** Fills and strokes paths that are functions of x (a spectrum trace, a reduction curve, the
    areas under them) as JUCE's software renderer does, at a cost set by what is repainted.

    JUCE turns every path it fills into an edge table over the whole clip's bounds and then cuts it
    to the clip's rectangles, so a trace repainted in a few narrow spans costs what it costs on the
    whole screen. Here the path's edges are cut into pieces per device column, and each rectangle
    of the clip is rasterised on its own, column by column: a column's coverage depends only on
    the pieces that lie in it, so a rectangle costs its own pixels and the few pieces above them.
    Coverage is the exact area of each pixel inside the path, under the non-zero rule, where JUCE
    samples it in sub-scanlines: the two differ only at edges, by a few levels. Where a stroke's
    outline folds over itself (its inner joints, a dip narrower than the line) a column's signed
    sum would count the fold twice; there the column is cut into slabs and counted by where the
    inside starts and ends, so a sharp dip keeps the taper JUCE gives it. The pixels are
    blended as JUCE's own fillers blend them, with JUCE's own gradient tables, and a stroke of
    straight lines is outlined as JUCE's stroker outlines it (StrokeOutline; JUCE outlines any
    other), so joints, caps, colours and gradients are JUCE's.

    The renderer draws straight into the software renderer's target image within its clip
    (SoftwareTarget). Where that is not at hand (another kind of context, a clip that is no list of
    rectangles, a fill that is an image, a path under the even-odd rule) it leaves the path to
    JUCE. Message thread only; its buffers are kept between paints. */
class FunctionOfXRenderer
{
public:
    /** Fills path with fill in g, as g.setFillType (fill) and g.fillPath (path) would. */
    void fillPath (juce::Graphics& g, const juce::Path& path, const juce::FillType& fill);

    /** Strokes path with fill in g, as g.setFillType (fill) and g.strokePath (path, stroke) would. */
    void strokePath (juce::Graphics& g,
                     const juce::Path& path,
                     const juce::PathStrokeType& stroke,
                     const juce::FillType& fill);

    /** Whether rows are blended eight pixels at a time where the processor can (true unless set):
        off, four at a time, as on a processor without AVX2, so that tests can hold the two to the
        same pixels. Message thread only. */
    static void setEightPixelBlendsEnabled (bool shouldBlendEight) noexcept;

private:
    /** A straight part of an edge within one device column: the x it starts at, the y there and
        at its end, and its signed width (positive where the edge runs right). */
    struct Piece
    {
        float from, yFrom, yTo, width;
        int run;  // the run of the outline it is part of
        int next; // the next piece of the same column, or -1

        float to() const noexcept { return from + std::abs (width); }
        float yAt (float x) const noexcept;
    };

    /** A piece's part within a slab of a column, for the column's overlaps. */
    struct SlabPiece
    {
        float middle, top, bottom;
        int direction;
    };

    /** The first and last of some columns (or rows), none when first is past last. */
    struct Span
    {
        int first = std::numeric_limits<int>::max(), last = -1;

        void add (int index) noexcept { add (index, index); }
        void add (int from, int to) noexcept
        {
            first = std::min (first, from);
            last = std::max (last, to);
        }
        void add (Span other) noexcept { add (other.first, other.last); }
        bool any() const noexcept { return last >= first; }
    };

    /** The levels of one row of an area: those of the pixels its pieces crossed (cleared as they
        are taken), and per column the level below the column's pieces and the row it starts at. */
    struct RowLevels
    {
        int* crossed;
        const int* belowFrom;
        const int* belowLevel;
        int row;

        int take (int column) const noexcept
        {
            const auto level = crossed[column] + (belowFrom[column] <= row ? belowLevel[column] : 0);
            crossed[column] = 0;
            return level;
        }
    };

    class PixelSink;

    static void
        deposit (float* cells, int rows, float top, float bottom, float width, Span& touched) noexcept;
    /** Whether two pieces of a column running the same way share any x: where they do, the path
        lies over itself there and the signed sum of what lies above a pixel is no longer its
        coverage under the non-zero rule. Only pieces of different runs can. */
    bool overlapsItself (int firstOfColumn) const noexcept;
    /** An outline's edges come in runs, each a stretch of them that all run right or all left:
        the edges of a run cover each x once at most. An outline that turns back on itself has
        more runs than the two of a function's area or of a stroke that never folds. */
    void startOutline() noexcept;
    void endOutline() noexcept;
    void followRun (float direction);
    /** What the pieces of a column that lies over itself give its cells under the non-zero rule:
        the column is cut into slabs at the pieces' ends and crossings, so that in each slab they
        run across it in one order, and only the pieces where the path's inside starts or ends
        count. */
    void depositOverlapping (int firstOfColumn, float* cells, float top, int rows, Span& touched);
    /** Sums a group of columns down the rows their pieces touched into their levels. */
    void sumColumns (int group, int rows, int stride, Span touched) noexcept;

    /** Columns rasterised side by side: an area's cells hold this many, row by row. */
    static constexpr int lanes = 4;

    /** Areas are rasterised in bands of rows of at most this many pixels. */
    static constexpr int maxLevelCells = 1 << 16;

    juce::Path outline;
    StrokeOutline strokeOutline;
    std::vector<juce::Point<float>> polyline;
    std::vector<Piece> pieces;
    std::vector<int> firstPiece;           // per column of the drawn bounds, or -1
    std::vector<juce::uint8> columnInClip; // per column of the drawn bounds, 1 where it is
    std::vector<juce::uint8> overlapping; // per column of the drawn bounds, 1 where the path lies over itself
    std::vector<int> runAlias; // per run, the run it is part of: an outline's last may be its first
    struct Runs
    {
        int current = -1, firstOfOutline = 0, joined = 0;
        float direction = 0.0f, firstDirection = 0.0f;
    } runs;
    std::vector<float> slabCuts;
    std::vector<SlabPiece> slabPieces;
    std::vector<float> cover;      // a group of columns of an area, and one row past it
    std::vector<int> levels;       // per pixel of an area, row by row, where pieces cross it
    std::vector<int> belowLevel;   // per column of an area, the level below its pieces
    std::vector<int> belowFrom;    // and the row it starts at, from the area's top
    std::vector<Span> rowSpans;    // per row of an area, the columns pieces cross
    std::vector<Span> belowStarts; // per row of an area, the columns whose level below starts there
    std::vector<juce::PixelARGB> rowColours;
    juce::HeapBlock<juce::PixelARGB> gradientTable;
    juce::ColourGradient tableGradient;
    juce::AffineTransform tableTransform;
    int tableEntries = 0;

    /** Draws into g's target when it can; false when the path is to be left to JUCE. */
    bool fillDirectly (juce::Graphics& g, const juce::Path& path, const juce::FillType& fill);
    /** Strokes a path of straight lines into g's target, from its outline made here; false when
        JUCE is to make the outline. */
    bool strokeDirectly (juce::Graphics& g,
                         const juce::Path& path,
                         const juce::PathStrokeType& stroke,
                         const juce::FillType& fill);
    /** Takes the points of a path that is one run of straight lines, transformed; false for any
        other path. */
    bool takePolyline (const juce::Path& path, const juce::AffineTransform& t);
    static bool isDrawable (const juce::FillType& fill) noexcept;
    /** Fills what addEdges adds, within drawn (the device area it lies in), through the target's
        clip. */
    template <typename AddEdges>
    void fillWith (const SoftwareTarget& target,
                   juce::Rectangle<float> drawn,
                   const juce::FillType& fill,
                   AddEdges&& addEdges);
    void startPieces (const juce::RectangleList<int>& clip, juce::Rectangle<int> bounds);
    void addEdge (juce::Line<float> edge, juce::Rectangle<int> bounds);
    void rasterise (PixelSink& sink, const juce::RectangleList<int>& clip, juce::Rectangle<int> bounds);
    void rasteriseArea (PixelSink& sink, juce::Rectangle<int> area, int firstColumn);
    const juce::PixelARGB* tableFor (const juce::ColourGradient& gradient, const juce::AffineTransform& t);
};
} // namespace plovis
