#pragma once

#include <vector>

namespace ostrel
{
// The detector's slope-aware background level per bin, computed from a prefix sum of levels over
// each bin's neighbourhood: the plain mean where the two half-neighbourhoods agree within 6 dB,
// the louder half's mean where they differ by 18 dB or more, blended between.
//
// The means are taken in double precision, as reciprocal multiplies in one branch-free pass that
// the compiler vectorises; the reciprocals of the neighbourhood sizes are rebuilt only when the
// bounds change.
class BackgroundEstimator
{
public:
    // Sizes the work buffers for `binCount` bins. Allocates; not for the audio thread.
    void prepare (int binCount);

    // Takes the neighbourhood bounds of bins 0..lastBin (windowStart[k] <= k <= windowEnd[k]).
    void setBounds (const std::vector<int>& windowStart, const std::vector<int>& windowEnd, int lastBin);

    // backgroundOut[k] for k = 0..lastBin from prefix, where prefix[k + 1] - prefix[k] is bin k's
    // level.
    void compute (const std::vector<double>& prefix, float* backgroundOut);

private:
    std::vector<int> start, end;
    std::vector<double> inverseAll, inverseLeft, inverseRight;
    int last = -1;
};
} // namespace ostrel
