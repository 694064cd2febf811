/*
 * Folds audio blocks to mono into a ring and hands the samples out again on read. Both directions
 * ask the fifo for up to two index ranges, move the samples, and only then commit the count, so a
 * reader is not offered samples still being written.
 */
#include "plovis/core/AnalyzerFifo.h"

#include <algorithm>

namespace plovis
{
namespace
{
void writeMonoMix (const juce::AudioBuffer<float>& source,
                   int channels,
                   int sourceStart,
                   float* destination,
                   int length) noexcept
{
    // When the write does not wrap, the second range is empty and sourceStart can equal the block
    // length, which is no valid sample index.
    if (length <= 0)
        return;

    const auto* left = source.getReadPointer (0, sourceStart);

    if (channels == 1)
    {
        std::copy (left, left + length, destination);
        return;
    }

    const auto* right = source.getReadPointer (1, sourceStart);

    for (int i = 0; i < length; ++i)
        destination[i] = (left[i] + right[i]) * 0.5f;
}
} // namespace

void AnalyzerFifo::push (const juce::AudioBuffer<float>& source) noexcept
{
    const auto length = source.getNumSamples();

    if (! enabled.load (std::memory_order_relaxed) || source.getNumChannels() <= 0 || length <= 0)
        return;

    const auto channels = std::min (source.getNumChannels(), 2);
    int start1 = 0, size1 = 0, start2 = 0, size2 = 0;
    // A nearly full fifo grants less than asked; the end of the block is then dropped and unread
    // samples stay untouched.
    fifo.prepareToWrite (length, start1, size1, start2, size2);

    writeMonoMix (source, channels, 0, buffer.data() + start1, size1);
    writeMonoMix (source, channels, size1, buffer.data() + start2, size2);
    fifo.finishedWrite (size1 + size2);
}

int AnalyzerFifo::read (float* destination, int maxSamples) noexcept
{
    int start1 = 0, size1 = 0, start2 = 0, size2 = 0;
    fifo.prepareToRead (std::max (maxSamples, 0), start1, size1, start2, size2);

    std::copy (buffer.data() + start1, buffer.data() + start1 + size1, destination);
    std::copy (buffer.data() + start2, buffer.data() + start2 + size2, destination + size1);
    fifo.finishedRead (size1 + size2);
    return size1 + size2;
}

void AnalyzerFifo::discard() noexcept { fifo.finishedRead (fifo.getNumReady()); }
} // namespace plovis
