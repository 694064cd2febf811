/*
 * Feeds the same synthetic signal to the engine and to ReferenceModel, then compares the output
 * audio and the smoothed reductions after the last frame. Within the model, run cuts the input
 * into overlapping frames; processFrame takes each through detection, linking, smoothing and
 * filtering, and run adds the results at the engine's latency. ChannelState carries power and
 * reduction from frame to frame, so frames must be processed in order and a model serves one run.
 * The first test expects agreement for several settings, and the second alters one model constant
 * at a time and expects the comparison to fail.
 */
#include "tests/engine/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <complex>

// The engine's output for a run of frames against a plain double-precision model of the same
// arithmetic: separate real DFTs per channel, the detector's sums and means written out directly,
// the exact logarithm, and the filter applied by direct convolution with the tapered kernel. The
// model shares no code and none of the engine's packing tricks, so a changed constant, a lost
// step or a packing error shows up as a difference far above float rounding.

using namespace ostrel;
using namespace ostrel::test;

namespace
{
using Complex = std::complex<double>;
const double pi = juce::MathConstants<double>::pi;

// The constants a changed engine would most plausibly get wrong; the model runs with these.
struct ModelConstants
{
    double reductionSlope = 0.85;
    double kneeHalfWidthDb = 3.0;
    double kernelTaperPeriod = 1.0; // the taper is a Hann of this many frames
    int extraSmoothingPasses = 0;
};

// In-place radix-2 transform with e^(sign 2 pi i k n / size).
void transform (std::vector<Complex>& x, int sign)
{
    // Reorders the elements by bit-reversed index, with j counting in reversed order. For size 8,
    // i = 1 meets j = 4 and they are swapped; when i reaches 4, j is 1, and the i < j test keeps
    // them from being swapped back.
    const size_t size = x.size();
    for (size_t i = 1, j = 0; i < size; ++i)
    {
        size_t bit = size >> 1;
        for (; (j & bit) != 0; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap (x[i], x[j]);
    }
    for (size_t length = 2; length <= size; length <<= 1)
    {
        const Complex step = std::polar (1.0, sign * 2.0 * pi / (double) length);
        for (size_t start = 0; start < size; start += length)
        {
            Complex w = 1.0;
            for (size_t k = 0; k < length / 2; ++k, w *= step)
            {
                const Complex a = x[start + k];
                const Complex b = x[start + k + length / 2] * w;
                x[start + k] = a + b;
                x[start + k + length / 2] = a - b;
            }
        }
    }
}

// Expects t within 0 to 1, so callers clamp first. It maps 0, 0.5 and 1 to themselves and is flat
// at both ends.
double smoothstep (double t) { return t * t * (3.0 - 2.0 * t); }
double clamp01 (double t) { return std::clamp (t, 0.0, 1.0); }

class ReferenceModel
{
public:
    ReferenceModel (double sampleRate, const ReducerParams& parameters, ModelConstants constantsToUse)
        : rate (sampleRate)
        , p (parameters)
        , constants (constantsToUse)
    {
        // Longer frames at higher rates keep the bin spacing similar: 48000 / 2048 and 96000 /
        // 4096 are both 23.4375 Hz.
        n = sampleRate <= 50000.0 ? 2048 : (sampleRate <= 100000.0 ? 4096 : 8192);
        hop = n / 4;
        // Detection stops at the first bin at or above 22 kHz, which is bin 939 at 48 kHz. The cap
        // at n / 2 takes effect for rates below 44 kHz.
        maxBin = (int) std::min (std::ceil (22000.0 / (sampleRate / n)), (double) (n / 2));
        for (auto& channel : state)
        {
            channel.power.assign ((size_t) maxBin + 1, 0.0);
            channel.reduction.assign ((size_t) maxBin + 1, 0.0);
        }
        buildTables();
    }

    // The model's output for the first numFrames * hop samples of the input.
    Channels run (const Channels& input, int numFrames)
    {
        const int numChannels = (int) input.size();
        const int length = numFrames * hop;
        const int latency = n + n / 2 - 1;
        std::vector<std::vector<double>> output ((size_t) numChannels, std::vector<double> ((size_t) length));

        // The last frame adds nothing to the output, because its first sample would land at t =
        // length. It still has to run: the engine has processed it by then too, and its reductions
        // are part of the comparison.
        for (int f = 1; f <= numFrames; ++f)
        {
            // The first frame at n = 2048 and hop 512 starts at -1536, so three quarters of it
            // lies before the input and reads as zero.
            const int frameStart = f * hop - n; // input time of the frame's oldest sample
            auto frame = framesOf (input, frameStart);
            auto y = processFrame (frame);
            for (int c = 0; c < numChannels; ++c)
                for (size_t j = 0; j < y[(size_t) c].size(); ++j)
                {
                    // The terms reduce to f * hop + j, so a frame begins to sound right after its
                    // newest input sample. Frame 1 at 48 kHz first contributes at sample 512.
                    const int t = frameStart - (n / 2 - 1) + (int) j + latency;
                    if (t >= 0 && t < length)
                        output[(size_t) c][(size_t) t] += y[(size_t) c][j];
                }
        }

        Channels result ((size_t) numChannels);
        for (int c = 0; c < numChannels; ++c)
            result[(size_t) c].assign (output[(size_t) c].begin(), output[(size_t) c].end());
        return result;
    }

    const std::vector<double>& reduction (int channel) const { return state[(size_t) channel].reduction; }

private:
    struct ChannelState
    {
        std::vector<double> power, reduction;
    };

    std::vector<std::vector<double>> framesOf (const Channels& input, int frameStart) const
    {
        std::vector<std::vector<double>> frame (input.size(), std::vector<double> ((size_t) n));
        for (size_t c = 0; c < input.size(); ++c)
            for (int i = 0; i < n; ++i)
            {
                const int t = frameStart + i;
                // No upper check is needed as long as the input holds numFrames * hop samples,
                // since the newest sample read is f * hop - 1.
                frame[c][(size_t) i] = t >= 0 ? input[c][(size_t) t] : 0.0;
            }
        return frame;
    }

    // Dividing by n rather than n - 1 makes copies a quarter frame apart add up to a constant 2.
    double window (int i) const { return 0.5 - 0.5 * std::cos (2.0 * pi * i / n); }

    // The bounds and the spreading reach are integers the engine takes from single-precision
    // arithmetic; they are reproduced exactly here.
    void buildTables()
    {
        // Selectivity 0 gives a ratio of 2, an octave either way; selectivity 1 gives 2^0.2, about
        // 1.149.
        const float ratio = std::pow (2.0f, std::pow (0.2f, std::clamp (p.selectivity, 0.0f, 1.0f)));
        windowStart.resize ((size_t) maxBin + 1);
        windowEnd.resize ((size_t) maxBin + 1);
        bandWeight.resize ((size_t) maxBin + 1);
        for (int k = 0; k <= maxBin; ++k)
        {
            // At least four bins are taken on both sides before the limits are clamped. With a
            // ratio of 1.149, bin 100 averages bins 87 to 115, while bin 10 would get 8 to 12 and
            // is widened to 6 to 14.
            const int start = std::min ((int) std::floor ((float) k / ratio), k - 4);
            const int end = std::max ((int) std::ceil ((float) k * ratio), k + 4);
            windowStart[(size_t) k] = std::clamp (start, 0, maxBin);
            windowEnd[(size_t) k] = std::clamp (end, 0, maxBin);

            // Taking the smaller and larger of the two limits makes their order irrelevant, and
            // the floor of 1 Hz keeps the logarithms finite.
            const double lo = std::max ((double) std::min (p.lowHz, p.highHz), 1.0);
            const double hi = std::max ((double) std::max (p.lowHz, p.highHz), lo);
            const double f = std::max ((double) k, 0.5) * rate / n;
            // Each edge fades over half an octave centred on its limit, where the weight is 0.5.
            // With a low limit of 150 Hz the weight rises from 0 at about 126 Hz to 1 at about 178
            // Hz. Limits at the ends of the range turn the fade off.
            const double lowWeight = lo <= 20.5 ? 1.0 : smoothstep (clamp01 (2.0 * std::log2 (f / lo) + 0.5));
            const double highWeight =
                hi >= 19990.0 ? 1.0 : smoothstep (clamp01 (0.5 - 2.0 * std::log2 (f / hi)));
            bandWeight[(size_t) k] = lowWeight * highWeight;
        }
        // Sharpness 1, 0.5 and 0 give reaches of 0, 4 and 8 bins.
        spreadWidth = (int) std::round ((1.0f - std::clamp (p.sharpness, 0.0f, 1.0f)) * 8.0f);
    }

    std::vector<Complex> halfSpectrum (const std::vector<double>& frame) const
    {
        std::vector<Complex> x ((size_t) n);
        for (int i = 0; i < n; ++i)
            x[(size_t) i] = window (i) * frame[(size_t) i];
        transform (x, -1);
        x.resize ((size_t) n / 2 + 1);
        return x;
    }

    // Averages the level in dB around each bin. If the means to the left and right differ by more
    // than 6 dB, the result moves towards the louder one and reaches it at 18 dB, so the loud side
    // of a steep edge is not mistaken for a resonance. With means of -40 and -52 and -46 overall,
    // the result is -43.
    std::vector<double> backgroundOf (const std::vector<double>& level) const
    {
        std::vector<double> background ((size_t) maxBin + 1);
        for (int k = 0; k <= maxBin; ++k)
        {
            const int lo = windowStart[(size_t) k];
            const int hi = windowEnd[(size_t) k];
            auto mean = [&] (int from, int to)
            {
                double sum = 0.0;
                for (int i = from; i <= to; ++i)
                    sum += level[(size_t) i];
                return sum / (to - from + 1);
            };
            const double all = mean (lo, hi), left = mean (lo, k), right = mean (k, hi);
            const double slope = clamp01 ((std::abs (right - left) - 6.0) / 12.0);
            background[(size_t) k] = all + smoothstep (slope) * (std::max (left, right) - all);
        }
        return background;
    }

    // Edge bins stand in for their missing neighbours, so the weights still add up to 1 and a
    // constant curve passes unchanged.
    std::vector<double> smoothAcross (const std::vector<double>& x) const
    {
        std::vector<double> y (x.size());
        for (int k = 0; k <= maxBin; ++k)
            y[(size_t) k] = 0.25 * x[(size_t) std::max (k - 1, 0)] + 0.5 * x[(size_t) k]
                            + 0.25 * x[(size_t) std::min (k + 1, maxBin)];
        return y;
    }

    std::vector<double> detect (ChannelState& channel, const std::vector<Complex>& spectrum) const
    {
        std::vector<double> power ((size_t) maxBin + 1);
        double total = 0.0;
        for (int k = 0; k <= maxBin; ++k)
            total += power[(size_t) k] = std::norm (spectrum[(size_t) k]);
        // A Hann-windowed sine of amplitude A centred on a bin has magnitude A * n / 4, so this
        // factor turns its power into A squared and full scale reads 0 dB.
        const double norm = 16.0 / ((double) n * n);
        // A frame whose total is below about -96 dB wipes the power history instead of letting it
        // decay, so the targets drop to 0 at once. The smoothed reductions are kept and go on
        // releasing.
        if (total * norm < 2.5e-10)
            std::fill (channel.power.begin(), channel.power.end(), 0.0);

        const double powerCoef = std::exp (-(double) hop / rate / 0.04);
        const auto smoothedPower = smoothAcross (power);
        std::vector<double> level ((size_t) maxBin + 1);
        for (int k = 0; k <= maxBin; ++k)
        {
            auto& s = channel.power[(size_t) k];
            const double target = smoothedPower[(size_t) k] * norm;
            // A one-pole average with a 40 ms time constant: at 48 kHz each frame keeps exp
            // (-0.2667) = 0.766 of the distance to the target. The 1e-12 added below puts a floor
            // of -120 dB under silence.
            s = (s - target) * powerCoef + target;
            level[(size_t) k] = 10.0 * std::log10 (s + 1e-12);
        }

        // The background is found twice. Peaks are cut to 3 dB above the first estimate before the
        // second, so a strong resonance does not raise the background it is measured against.
        const auto first = backgroundOf (level);
        std::vector<double> clipped ((size_t) maxBin + 1);
        for (int k = 0; k <= maxBin; ++k)
            clipped[(size_t) k] = std::min (first[(size_t) k] + 3.0, level[(size_t) k]);
        const auto background = backgroundOf (clipped);

        const double depth = clamp01 (p.depth);
        const double threshold = 9.0 - 5.0 * depth;
        const double maximum = 24.0 * depth;
        const double knee = constants.kneeHalfWidthDb;
        std::vector<double> raw ((size_t) maxBin + 1);
        for (int k = 0; k <= maxBin; ++k)
        {
            // The excess over the threshold passes through a soft knee. With a half width of 3 dB,
            // an excess of -3 gives 0, 0 gives 0.75 and 3 gives 3, where the curve meets the
            // straight line.
            double x = level[(size_t) k] - background[(size_t) k] - threshold;
            if (x <= -knee)
                x = 0.0;
            else if (x < knee)
                x = (x + knee) * (x + knee) / (4.0 * knee);
            // The tanh bends the slope towards the maximum: at depth 1 an excess of 20 dB gives 24
            // * tanh (0.708), about 14.6 dB. The test against 0.001 prevents a division by zero
            // when depth is 0.
            raw[(size_t) k] = x > 0.0 && maximum > 0.001
                                  ? maximum * std::tanh (constants.reductionSlope * x / maximum)
                                  : 0.0;
        }

        auto target = raw;
        if (spreadWidth >= 1)
        {
            std::fill (target.begin(), target.end(), 0.0);
            for (int k = 0; k <= maxBin; ++k)
            {
                if (raw[(size_t) k] <= 0.0)
                    continue;
                // The reach shrinks at low bins, where a few bins span a large interval: bin 6
                // spreads by 2, while bin 100 is held to spreadWidth. The clamp needs spreadWidth
                // to be at least 1, which the enclosing condition ensures.
                const int reach = std::clamp ((int) std::round (0.35f * (float) k), 1, spreadWidth);
                for (int i = std::max (k - reach, 0); i <= std::min (k + reach, maxBin); ++i)
                    target[(size_t) i] = std::max (target[(size_t) i], raw[(size_t) k]);
            }
        }
        for (int pass = 0; pass < spreadWidth / 3 + 1 + constants.extraSmoothingPasses; ++pass)
            target = smoothAcross (target);
        // The band weights come after spreading and smoothing, so neither can carry reduction past
        // the band limits.
        for (int k = 0; k <= maxBin; ++k)
            target[(size_t) k] *= bandWeight[(size_t) k];
        return target;
    }

    // The zero-phase impulse response of a gain curve, kept to its N - 1 central taps under the
    // taper: element m + N/2 - 1 holds tap m.
    std::vector<double> kernelOf (const std::vector<double>& gains) const
    {
        // Mirroring the gains about n / 2 makes the spectrum real and even, which gives a real
        // kernel symmetric about tap 0. Negative taps sit at the end of the transform, so tap -1
        // is read from element n - 1.
        std::vector<Complex> spectrum ((size_t) n);
        for (int i = 0; i < n; ++i)
            spectrum[(size_t) i] = gains[(size_t) (i <= n / 2 ? i : n - i)];
        transform (spectrum, +1);
        std::vector<double> kernel ((size_t) n - 1);
        for (int m = -(n / 2 - 1); m <= n / 2 - 1; ++m)
        {
            const double taper = 0.5 + 0.5 * std::cos (2.0 * pi * m / (n * constants.kernelTaperPeriod));
            kernel[(size_t) (m + n / 2 - 1)] = taper * spectrum[(size_t) ((m + n) % n)].real() / n;
        }
        return kernel;
    }

    // One frame: the filtered, windowed frame of each output channel, 0.5 for the overlap, from
    // input time frameStart - (N/2 - 1) on.
    std::vector<std::vector<double>> processFrame (std::vector<std::vector<double>> frame)
    {
        const int numChannels = (int) frame.size();
        const bool midSide = p.midSide && numChannels == 2;
        if (midSide)
            for (int i = 0; i < n; ++i)
            {
                const double l = frame[0][(size_t) i], r = frame[1][(size_t) i];
                frame[0][(size_t) i] = (l + r) / 2.0;
                frame[1][(size_t) i] = (l - r) / 2.0;
            }

        // Targets for both channels must exist before either is smoothed, since linking compares
        // them bin by bin.
        std::vector<std::vector<double>> targets;
        for (int c = 0; c < numChannels; ++c)
            targets.push_back (detect (state[(size_t) c], halfSpectrum (frame[(size_t) c])));

        const double frameRate = rate / hop;
        auto onePole = [&] (double ms) { return std::exp (-1.0 / (frameRate * std::max (ms, 0.1) * 0.001)); };
        const double attack = onePole (p.attackMs), release = onePole (p.releaseMs);
        const double link = numChannels == 2 ? clamp01 (p.link) : 0.0;
        const double mix = clamp01 (p.mix);

        std::vector<std::vector<double>> filtered;
        for (int c = 0; c < numChannels; ++c)
        {
            const auto& own = targets[(size_t) c];
            // Picks the opposite channel of a pair. For mono it is the channel itself, and link is
            // 0 there as well.
            const auto& other = targets[(size_t) (numChannels - 1 - c)];
            auto& smoothed = state[(size_t) c].reduction;
            std::vector<double> gains ((size_t) n / 2 + 1, 1.0);
            for (int k = 0; k <= maxBin; ++k)
            {
                const double linked =
                    link * std::max (own[(size_t) k], other[(size_t) k]) + (1 - link) * own[(size_t) k];
                auto& s = smoothed[(size_t) k];
                // Attack applies while the target is above the current reduction, release
                // otherwise. Reductions up to 1e-4 dB leave the gain at exactly 1, as do the bins
                // above maxBin.
                s = linked + (s - linked) * (linked > s ? attack : release);
                if (s > 1e-4)
                    gains[(size_t) k] = mix * std::pow (10.0, -s / 20.0) + 1.0 - mix;
            }

            const auto kernel = kernelOf (gains);
            // Convolving n samples with n - 1 taps gives 2n - 2 results, so nothing wraps around.
            // Tap 0 is element n / 2 - 1 of the kernel, an offset that run subtracts again when it
            // places the frame.
            std::vector<double> y ((size_t) (2 * n - 2));
            for (int i = 0; i < n; ++i)
            {
                const double x = window (i) * frame[(size_t) c][(size_t) i];
                for (size_t m = 0; m < kernel.size(); ++m)
                    y[(size_t) i + m] += 0.5 * x * kernel[m];
            }
            filtered.push_back (std::move (y));
        }

        // Left and right are restored after filtering, so the gains have acted on mid and side
        // separately.
        if (midSide)
            for (size_t j = 0; j < filtered[0].size(); ++j)
            {
                const double mid = filtered[0][j], side = filtered[1][j];
                filtered[0][j] = mid + side;
                filtered[1][j] = mid - side;
            }
        return filtered;
    }

    double rate;
    ReducerParams p;
    ModelConstants constants;
    int n = 0, hop = 0, maxBin = 0, spreadWidth = 0;
    std::vector<int> windowStart, windowEnd;
    std::vector<double> bandWeight;
    // Two entries limit the model to mono or stereo input.
    std::array<ChannelState, 2> state;
};

struct ModelCase
{
    const char* name;
    double rate;
    int numChannels;
    int numFrames;
    ReducerParams params;
};

ReducerParams
    makeParams (float depth, float selectivity, float sharpness, float mix, float link, bool midSide)
{
    ReducerParams p;
    p.depth = depth;
    p.selectivity = selectivity;
    p.sharpness = sharpness;
    p.mix = mix;
    p.link = link;
    p.midSide = midSide;
    p.attackMs = 10.0f;
    p.releaseMs = 80.0f;
    p.lowHz = 150.0f;
    p.highHz = 14000.0f;
    return p;
}

// Together these cover three sample rates, two frame sizes, and spreads of 4, 8 and 0 bins. The
// runs are short because direct convolution costs about 4.2 million products per channel and frame
// at n = 2048.
const ModelCase modelCases[] = {
    { "stereo, half link", 48000.0, 2, 16, makeParams (0.8f, 0.3f, 0.5f, 1.0f, 0.5f, false) },
    { "mid / side, widest spread", 44100.0, 2, 16, makeParams (1.0f, 0.7f, 0.0f, 1.0f, 0.0f, true) },
    { "mono, no spread, part mix", 96000.0, 1, 10, makeParams (0.6f, 1.0f, 1.0f, 0.6f, 1.0f, false) },
};

// Noise with resonances that differ between the channels, and a tone that sweeps slowly so the
// reduction moves from frame to frame.
Channels modelInput (double sampleRate, int numChannels, int length)
{
    Channels input;
    for (int c = 0; c < numChannels; ++c)
    {
        auto signal = makeNoise (length, 0.05f, 31 + c);
        addSine (signal, 700.0 + 150.0 * c, 0.3f, sampleRate);
        addSine (signal, 3100.0, 0.2f - 0.1f * (float) c, sampleRate);
        for (int i = 0; i < length; ++i)
        {
            // The phase 5000 t + 2000 t * t gives a momentary frequency of 5000 + 4000 t Hz, so
            // over the 0.17 s of the first case the tone climbs from 5000 to about 5680 Hz.
            const double t = i / sampleRate;
            signal[(size_t) i] += 0.15f * (float) std::sin (2.0 * pi * (5000.0 * t + 2000.0 * t * t));
        }
        input.push_back (std::move (signal));
    }
    return input;
}

struct Comparison
{
    float outputError;     // largest output difference, relative to the largest output sample
    double reductionError; // largest difference of the final smoothed reductions, in dB
};

// The constants go to the model alone, while the engine keeps its own. Blocks of 300 samples do
// not divide the hop, so the engine has to gather frames across calls.
Comparison compareWithModel (const ModelCase& c, ModelConstants constants)
{
    SpectralReducer engine;
    engine.prepare (c.rate);
    engine.params = c.params;
    const int length = c.numFrames * engine.hopSize;
    const Channels input = modelInput (c.rate, c.numChannels, length);
    Channels output = input;
    runBlocks (engine, output, 300);

    ReferenceModel model (c.rate, c.params, constants);
    const Channels expected = model.run (input, c.numFrames);

    Comparison result { 0.0f, 0.0 };
    float peak = 0.0f;
    for (int ch = 0; ch < c.numChannels; ++ch)
    {
        for (int i = 0; i < length; ++i)
        {
            peak = std::max (peak, std::abs (expected[(size_t) ch][(size_t) i]));
            result.outputError =
                std::max (result.outputError,
                          std::abs (output[(size_t) ch][(size_t) i] - expected[(size_t) ch][(size_t) i]));
        }
        // The model's reductions are indexed up to the engine's maxBin, so both must arrive at the
        // same bin count.
        for (int k = 0; k <= engine.maxBin; ++k)
            result.reductionError =
                std::max (result.reductionError,
                          std::abs (engine.channels[(size_t) ch].smoothedReduction[(size_t) k]
                                    - model.reduction (ch)[(size_t) k]));
    }
    result.outputError /= peak;
    return result;
}

// Float rounding in the engine's transforms and detector stays far below these (about 4e-7 and
// 3e-6 dB when they were set).
constexpr float outputTolerance = 1e-5f;
constexpr double reductionToleranceDb = 2e-4;
} // namespace

TEST (ReferenceModel, EngineFollowsTheModelWithinFloatRounding)
{
    for (const auto& c : modelCases)
    {
        SCOPED_TRACE (c.name);
        const auto comparison = compareWithModel (c, {});
        EXPECT_LT (comparison.outputError, outputTolerance);
        EXPECT_LT (comparison.reductionError, reductionToleranceDb);
    }
}

// The tolerances above are tight enough to notice a small change to any of the constants most
// easily got wrong.
TEST (ReferenceModel, ChangedConstantsAreNoticed)
{
    // Every copy starts from the defaults and departs in one value, so a mismatch can be traced to
    // that constant.
    ModelConstants slope, knee, taper, passes;
    slope.reductionSlope = 0.86;
    knee.kneeHalfWidthDb = 3.1;
    taper.kernelTaperPeriod = 0.98;
    passes.extraSmoothingPasses = 1;
    const std::pair<const char*, ModelConstants> changes[] = { { "reduction slope", slope },
                                                               { "knee", knee },
                                                               { "kernel taper", taper },
                                                               { "smoothing passes", passes } };

    for (const auto& [name, constants] : changes)
    {
        SCOPED_TRACE (name);
        const auto comparison = compareWithModel (modelCases[0], constants);
        // Either measure is enough, because the kernel taper affects the audio alone and leaves
        // the reductions identical.
        EXPECT_TRUE (comparison.outputError > outputTolerance
                     || comparison.reductionError > reductionToleranceDb);
    }
}
