#include "ostrel/engine/BackgroundEstimator.h"

#include <cmath>

namespace ostrel
{
namespace
{
constexpr float slopeStartDb = 6.0f;
constexpr float slopeScale = 0.083333336f; // 1 / 12 dB

float smoothstep (float t) { return t * t * (3.0f - 2.0f * t); }

// By value and with every comparison made unconditionally, so that the compiler can turn the
// selects into branch-free code.
float larger (float a, float b) { return a < b ? b : a; }

float clampUnit (float t)
{
    const float atLeastZero = t < 0.0f ? 0.0f : t;
    return 1.0f < atLeastZero ? 1.0f : atLeastZero;
}
} // namespace

void BackgroundEstimator::prepare (int binCount)
{
    for (auto* buffer : { &countAll, &countLeft, &countRight, &sumAll, &sumLeft, &sumRight })
        buffer->assign ((size_t) binCount, 0.0);
    louderMean.assign ((size_t) binCount, 0.0f);
    slopeAmount.assign ((size_t) binCount, 0.0f);
    start.assign ((size_t) binCount, 0);
    end.assign ((size_t) binCount, 0);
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
        countAll[(size_t) k] = (double) (hi - lo + 1);
        countLeft[(size_t) k] = (double) (k - lo + 1);
        countRight[(size_t) k] = (double) (hi - k + 1);
    }
}

void BackgroundEstimator::compute (const std::vector<double>& prefix, float* backgroundOut)
{
    const int bins = last + 1;
    const double* p = prefix.data();
    const int* lo = start.data();
    const int* hi = end.data();
    double* all = sumAll.data();
    double* left = sumLeft.data();
    double* right = sumRight.data();

    // Gather the two window edges' prefix values first, so the subtractions run packed.
    for (int k = 0; k < bins; ++k)
    {
        all[k] = p[hi[k] + 1];
        left[k] = p[lo[k]];
    }
    for (int k = 0; k < bins; ++k)
    {
        const double atEnd = all[k];
        const double atStart = left[k];
        all[k] = atEnd - atStart;
        left[k] = p[k + 1] - atStart;
        right[k] = atEnd - p[k];
    }

    // Means and slope first, the blend in a second loop: in one loop the compiler would move the
    // blend's arithmetic into the branches of the clamp and not vectorise it.
    const double* nAll = countAll.data();
    const double* nLeft = countLeft.data();
    const double* nRight = countRight.data();
    float* meanAll = backgroundOut;
    float* louder = louderMean.data();
    float* slope = slopeAmount.data();
    for (int k = 0; k < bins; ++k)
    {
        const auto mAll = (float) (all[k] / nAll[k]);
        const auto mLeft = (float) (left[k] / nLeft[k]);
        const auto mRight = (float) (right[k] / nRight[k]);
        meanAll[k] = mAll;
        louder[k] = larger (mLeft, mRight);
        slope[k] = clampUnit ((std::abs (mRight - mLeft) - slopeStartDb) * slopeScale);
    }

    for (int k = 0; k < bins; ++k)
        backgroundOut[k] = meanAll[k] + smoothstep (slope[k]) * (louder[k] - meanAll[k]);
}
} // namespace ostrel
