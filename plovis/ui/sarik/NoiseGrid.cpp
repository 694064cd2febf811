/*
 * Builds a grid of random corner values and blends them into smooth noise for the pixels it
 * covers. makeNoiseGrid draws one random number per corner, and sample finds it again through the
 * same row-by-row index, with no range check.
 */
#include "plovis/ui/sarik/NoiseGrid.h"

#include <cmath>

namespace plovis::sarik
{
namespace
{
constexpr int spareCells = 2;

int cellsOver (int pixels, float cellSize)
{
    // Sampling also reads the corner after its cell, and the spare cells keep that read inside:
    // 100 pixels at 32 per cell give 4 + 2 = 6 columns, and x = 100 reads columns 3 and 4.
    return static_cast<int> (std::ceil (static_cast<float> (pixels) / cellSize)) + spareCells;
}

float smoothStep (float f) noexcept { return f * f * (3.0f - 2.0f * f); }
} // namespace

float NoiseGrid::sample (float x, float y) const noexcept
{
    const auto gx = x / cellSize;
    const auto gy = y / cellSize;
    const auto column = static_cast<int> (gx);
    const auto row = static_cast<int> (gy);
    const auto fx = smoothStep (gx - static_cast<float> (column));
    const auto fy = smoothStep (gy - static_cast<float> (row));

    const auto at = [this] (int c, int r) { return values[static_cast<size_t> (r * columns + c)]; };
    const auto top = at (column, row) + (at (column + 1, row) - at (column, row)) * fx;
    const auto bottom = at (column, row + 1) + (at (column + 1, row + 1) - at (column, row + 1)) * fx;
    return top + (bottom - top) * fy;
}

NoiseGrid makeNoiseGrid (int width, int height, float cellSize, PlateRandom& random)
{
    NoiseGrid grid;
    grid.cellSize = cellSize;
    grid.columns = cellsOver (width, cellSize);
    grid.values.resize (static_cast<size_t> (grid.columns * cellsOver (height, cellSize)));

    for (auto& value : grid.values)
        value = random.next();

    return grid;
}
} // namespace plovis::sarik
