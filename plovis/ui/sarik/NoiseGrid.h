#pragma once

#include "plovis/ui/sarik/PlateRandom.h"

#include <vector>

namespace plovis::sarik
{
/** Value noise on a square grid over an image, sampled with a smooth step between the corners. */
struct NoiseGrid
{
    float cellSize = 1.0f;
    int columns = 0;
    std::vector<float> values;

    /** The noise at a pixel: the four surrounding corners weighted by 3f^2 - 2f^3 each way. */
    float sample (float x, float y) const noexcept;
};

/** A grid of cells of cellSize pixels covering width x height pixels with a cell to spare on
    each side, filled row by row from the generator. */
NoiseGrid makeNoiseGrid (int width, int height, float cellSize, PlateRandom& random);
} // namespace plovis::sarik
