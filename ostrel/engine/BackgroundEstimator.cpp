/*
 * Estimates each bin's background at a cost independent of its window's width, because every mean
 * is a difference of two prefix sums. prepare() sizes the tables, setBounds() fills them, and
 * compute() then reads them for each frame. Bounds must be set again after prepare().
 */
#include "ostrel/engine/BackgroundEstimator.h"

#include "ostrel/engine/HotLoop.h"

#include <cmath>

namespace ostrel
{
namespace
{
constexpr float slopeStartDb = 6.0f;
constexpr float slopeScale = 0.083333336f; // 1 / 12 dB

float smoothstep (float t) { return t * t * (3.0f - 2.0f * t); }
} // namespace

void BackgroundEstimator::prepare (int binCount)
{
    for (auto* buffer : { &inverseAll, &inverseLeft, &inverseRight })
        buffer->assign ((size_t) binCount, 0.0);
    start.assign ((size_t) binCount, 0);
    end.assign ((size_t) binCount, 0);
    // Leaves compute() with no bins until setBounds() is called.
    last = -1;
}

void BackgroundEstimator::setBounds (const std::vector<int>& windowStart,
                                     const std::vector<int>& windowEnd,
                                     int lastBin)
{
    last = lastBin;
    for (int k = 0; k <= last; ++k)
    {
        const int lo = windowStart[(size_t) k];
        const int hi = windowEnd[(size_t) k];
        start[(size_t) k] = lo;
        end[(size_t) k] = hi;
        // Both ends count and bin k belongs to both halves, so no divisor is zero: lo = 2, k = 5,
        // hi = 9 give 8, 4 and 5 bins.
        inverseAll[(size_t) k] = 1.0 / (double) (hi - lo + 1);
        inverseLeft[(size_t) k] = 1.0 / (double) (k - lo + 1);
        inverseRight[(size_t) k] = 1.0 / (double) (hi - k + 1);
    }
}

OSTREL_HOT_LOOP void BackgroundEstimator::compute (const std::vector<double>& prefix, float* backgroundOut)
{
    const int bins = last + 1;
    const double* p = prefix.data();
    const int* lo = start.data();
    const int* hi = end.data();
    const double* nAll = inverseAll.data();
    const double* nLeft = inverseLeft.data();
    const double* nRight = inverseRight.data();

    for (int k = 0; k < bins; ++k)
    {
        // The + 1 takes in bin hi[k] itself, so prefix needs last + 2 entries.
        const double atEnd = p[hi[k] + 1];
        const double atStart = p[lo[k]];
        const auto mAll = (float) ((atEnd - atStart) * nAll[k]);
        const auto mLeft = (float) ((p[k + 1] - atStart) * nLeft[k]);
        const auto mRight = (float) ((atEnd - p[k]) * nRight[k]);
        // Halves 9 dB apart give (9 - 6) / 12 = 0.25, which smoothstep turns into about 0.16 of
        // the way to the louder half.
        const float slope = clampToUnit ((std::abs (mRight - mLeft) - slopeStartDb) * slopeScale);
        backgroundOut[k] = mAll + smoothstep (slope) * (largerOf (mLeft, mRight) - mAll);
    }
}
} // namespace ostrel
