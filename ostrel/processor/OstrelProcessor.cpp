/*
 * Connects host parameters and audio blocks to the spectral engine and closes a loop around it:
 * the reduction read after one block sets the automatic release time of the next. processDsp()
 * keeps a fixed order of pending reset, input fade, key lookup, parameter copy, key watch, engine,
 * Output gain and release tracking. prepareDsp() has to run before it, since latency, tail, fade
 * step and key silence threshold depend on the sample rate or the engine's FFT size. hasProcessed
 * and fadeGain carry the restart fade across blocks, releaseTrackDb and lastReductionDb the
 * release loop.
 */
#include "ostrel/processor/OstrelProcessor.h"

#include "ostrel/processor/ParamIDs.h"
#include "ostrel/ui/OstrelEditor.h"
#include "plovis/core/ParameterFactories.h"
#include "plovis/core/UsableValues.h"
#include "plovis/ui/SkinOverride.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace ostrel
{
namespace
{
constexpr float percentToUnit = 0.01f;

// Release at its minimum means automatic release.
constexpr float autoReleaseThreshold = 1.0e-4f;
// Automatic release grows linearly with the tracked reduction, from 50 ms at 0 dB to 400 ms at 6
// dB and beyond; 3 dB gives 50 + 350 * 0.5 = 225 ms.
constexpr float autoReleaseMinMs = 50.0f;
constexpr float autoReleaseRangeMs = 350.0f;
constexpr float autoReleaseFullDb = 6.0f;
constexpr double releaseTrackRiseSeconds = 1.5;
constexpr double releaseTrackFallSeconds = 1.0;
// A block-to-block drop of up to this much still counts as holding, so tiny ripples do not switch
// the tracker to its other time constant.
constexpr float releaseTrackHoldDb = 0.01f;

constexpr double outputRampSeconds = 0.05;
constexpr double fadeInSeconds = 0.01;
constexpr double tailExtraSeconds = 0.01;
// Reported while there is no valid sample rate to turn the latency into seconds; tailSeconds
// starts with the same value.
constexpr double tailBeforePrepareSeconds = 0.05;
// decibelsToGain() returns exactly 0 at or below this level. The Output range ends at -24 dB, far
// above it, so the lowest setting attenuates but does not mute.
constexpr float outputSilentDb = -1000.0f;

// Below the first the mix counts as dry, above the second as fully wet.
constexpr float dryMixEdge = 1.0e-4f;
constexpr float wetMixEdge = 0.9999f;
// Floor for the argument of log10, which would give minus infinity at 0; it corresponds to 120 dB
// of reduction.
constexpr float minimumMixedGain = 1.0e-6f;
constexpr float dbToNeper = 0.11512925f; // ln(10) / 20

// The engine's delay of 3N/2 - 1 samples: N = 4096 gives 4096 + 2048 - 1 = 6143.
int latencyForFftSize (int fftSize) { return fftSize + fftSize / 2 - 1; }
} // namespace

//==============================================================================
OstrelProcessor::OstrelProcessor()
    : PlovisProcessor (createParameterLayout(),
                       "Ostrel",
                       createFactoryPresets(),
                       Options { .sidechainInput = true, .monoToStereo = false })
    , depthParam (lookUp<juce::AudioParameterFloat> (ParamIDs::depth))
    , selectivityParam (lookUp<juce::AudioParameterFloat> (ParamIDs::selectivity))
    , sharpnessParam (lookUp<juce::AudioParameterFloat> (ParamIDs::sharpness))
    , attackParam (lookUp<juce::AudioParameterFloat> (ParamIDs::attack))
    , releaseParam (lookUp<juce::AudioParameterFloat> (ParamIDs::release))
    , lowParam (lookUp<juce::AudioParameterFloat> (ParamIDs::low))
    , highParam (lookUp<juce::AudioParameterFloat> (ParamIDs::high))
    , mixParam (lookUp<juce::AudioParameterFloat> (ParamIDs::mix))
    , linkParam (lookUp<juce::AudioParameterFloat> (ParamIDs::link))
    , outputParam (lookUp<juce::AudioParameterFloat> (ParamIDs::output))
    , modeParam (lookUp<juce::AudioParameterChoice> (ParamIDs::mode))
    , externalScParam (lookUp<juce::AudioParameterBool> (ParamIDs::externalSc))
{
}

OstrelProcessor::~OstrelProcessor() = default;

// Works in the constructor's initialiser list because the base class, which holds apvts, is built
// first from the layout. The result is null if the id is missing or has another type, and the
// assertion checks this in debug builds only, while later code dereferences the pointers directly.
// apvts keeps ownership.
template <typename ParameterType>
ParameterType* OstrelProcessor::lookUp (const juce::String& id)
{
    auto* parameter = dynamic_cast<ParameterType*> (apvts.getParameter (id));
    jassert (parameter != nullptr); // the layout and the lookups name the same parameters
    return parameter;
}

//==============================================================================
double OstrelProcessor::getTailLengthSeconds() const { return tailSeconds.load (std::memory_order_relaxed); }

juce::AudioProcessorEditor* OstrelProcessor::createEditor()
{
    // Set before the editor is constructed, so the override is already in place when its
    // constructor runs.
    plovis::getSkinOverride() = { plovis::Skin::sarik, true };
    return new OstrelEditor (*this);
}

//==============================================================================
void OstrelProcessor::prepareDsp (double sampleRate, int)
{
    // The engine goes first: the latency below is computed from the FFT size it publishes here.
    reducer.prepare (sampleRate);

    const auto latency = latencyForFftSize (reducer.fftSize.load (std::memory_order_relaxed));
    setDspLatency (latency);
    // The engine's delay plus a 10 ms margin; a latency of 6143 samples at 48 kHz gives about
    // 0.128 + 0.01 = 0.138 s. Relaxed order is enough because no other data is published along
    // with this value.
    tailSeconds.store (sampleRate > 0.0 ? latency / sampleRate + tailExtraSeconds : tailBeforePrepareSeconds,
                       std::memory_order_relaxed);

    // Sets the ramp length to 50 ms, 2400 samples at 48 kHz, and ends any ramp still under way.
    outputGain.reset (sampleRate, outputRampSeconds);
    hasProcessed = false;
    fadeGain = 1.0f;
    // Gain added per sample, 1/480 at 48 kHz for a 10 ms fade. Without a valid rate the step is 1,
    // so a fade would finish after a single sample.
    fadeStep = sampleRate > 0.0 ? (float) (1.0 / (fadeInSeconds * sampleRate)) : 1.0f;
}

void OstrelProcessor::resetDsp()
{
    reducer.reset();
    // Drops the release history, so automatic release starts again from its 50 ms minimum.
    lastReductionDb = 0.0f;
    releaseTrackDb = 0.0f;
    // With no earlier block to break off from, the next one starts at full level unless
    // resetWhileRunning asks for the fade.
    hasProcessed = false;
    fadeGain = 1.0f;
}

void OstrelProcessor::processBypassedDsp (juce::AudioBuffer<float>&)
{
    // Clears only the warning, not keySilentSamples. If the count is already past the threshold,
    // the warning returns with the first processed block whose key is still silent.
    keySilent.store (false, std::memory_order_relaxed);
}

void OstrelProcessor::processDsp (juce::AudioBuffer<float>& main, juce::AudioBuffer<float>* sidechain)
{
    // The engine has state for two channels, so further ones are neither faded nor reduced.
    const int numChannels = std::min (main.getNumChannels(), 2);
    const int numSamples = main.getNumSamples();
    const bool jumpOutputGain = firstBlockAfterReset;
    // Read once: automation between the engine's release and the tracker must not split a block.
    const bool autoRelease = isAutoRelease();

    // Must precede fadeIn(), because it may set fadeGain to 0. The fade then shapes the engine's
    // input, not its output.
    takeReset();
    fadeIn (main, numChannels, numSamples);

    const auto key = keyOf (sidechain);
    updateReducerParams (key, autoRelease);
    watchKey (sidechain, key, numSamples);

    reducer.process (main.getArrayOfWritePointers(),
                     numChannels,
                     numSamples,
                     key.numChannels > 0 ? key.channels.data() : nullptr,
                     key.numChannels);

    applyOutputGain (main, numSamples, jumpOutputGain);

    // Runs after the engine so that it sees the latest reduction; the result takes effect in the
    // next block's updateReducerParams(). The Output gain has no influence on it.
    if (autoRelease)
        trackAutoRelease (effectiveReductionDb(), numSamples);
}

//==============================================================================
bool OstrelProcessor::isAutoRelease() const
{
    // Compares the normalised position, where the 20 ms end of the Release range is 0. The small
    // tolerance also admits values that rounding leaves just above the minimum.
    return releaseParam->convertTo0to1 (plovis::usableValue (*releaseParam)) <= autoReleaseThreshold;
}

void OstrelProcessor::takeReset()
{
    if (firstBlockAfterReset)
    {
        reducer.reset();

        // A restart while audio flows would click: the engine's input rises from silence.
        if (hasProcessed || resetWhileRunning)
            fadeGain = 0.0f;
    }

    // Set on every block, so a later reset that does not pass through prepareDsp() or resetDsp()
    // is recognised as an interruption and faded.
    hasProcessed = true;
}

void OstrelProcessor::fadeIn (juce::AudioBuffer<float>& main, int numChannels, int numSamples)
{
    auto* const* channels = main.getArrayOfWritePointers();

    // fadeGain persists between calls, so a fade can span blocks: 480 samples in blocks of 128 end
    // in the fourth. Once it reaches 1 the loop does no work. Both channels get the same gain per
    // sample, which keeps the stereo image steady.
    for (int i = 0; fadeGain < 1.0f && i < numSamples; ++i)
    {
        for (int c = 0; c < numChannels; ++c)
            channels[c][i] *= fadeGain;

        fadeGain = std::min (fadeGain + fadeStep, 1.0f);
    }
}

OstrelProcessor::Key OstrelProcessor::keyOf (const juce::AudioBuffer<float>* sidechain)
{
    // Holds borrowed pointers into the side-chain buffer, valid for the current block only.
    // Without a side-chain the key stays empty with zero channels, which callers use as the test
    // for its presence.
    Key key;

    if (sidechain != nullptr)
    {
        key.numChannels = std::min (sidechain->getNumChannels(), 2);

        for (int c = 0; c < key.numChannels; ++c)
            key.channels[(size_t) c] = sidechain->getArrayOfReadPointers()[c];
    }

    return key;
}

// Every parameter is read through its usable value: a NaN from the host gives the default here,
// as it would in the engine, and never reaches the tracker or the Output gain.
void OstrelProcessor::updateReducerParams (const Key& key, bool autoRelease)
{
    auto& p = reducer.params;
    p.depth = plovis::usableValue (*depthParam) * percentToUnit;
    p.selectivity = plovis::usableValue (*selectivityParam) * percentToUnit;
    p.sharpness = plovis::usableValue (*sharpnessParam) * percentToUnit;
    p.attackMs = plovis::usableValue (*attackParam);

    if (autoRelease)
    {
        // Uses the value tracked up to the previous block; the clamp keeps the time within 50 to
        // 400 ms.
        p.releaseMs = autoReleaseMinMs
                      + autoReleaseRangeMs * std::clamp (releaseTrackDb / autoReleaseFullDb, 0.0f, 1.0f);
    }
    else
    {
        p.releaseMs = plovis::usableValue (*releaseParam);
        // Keeps the tracker at zero during manual release, so switching to automatic begins at 50
        // ms and not at a stale value.
        releaseTrackDb = 0.0f;
    }

    p.lowHz = plovis::usableValue (*lowParam);
    p.highHz = plovis::usableValue (*highParam);
    p.mix = plovis::usableValue (*mixParam) * percentToUnit;
    p.link = plovis::usableValue (*linkParam) * percentToUnit;
    // Index 1 is the second entry of the Mode choice in createParameterLayout(); reordering that
    // list would swap the modes.
    p.midSide = plovis::usableIndex (*modeParam) == 1;
    // With the switch on but no key channels, the engine is told not to use a key.
    p.sidechain = plovis::usableSwitch (*externalScParam) && key.numChannels > 0;
}

void OstrelProcessor::watchKey (const juce::AudioBuffer<float>* sidechain, const Key& key, int numSamples)
{
    float keyPeak = 0.0f;

    // A buffer flagged as cleared is known to hold zeros, so the scan is skipped and the peak
    // stays 0.
    if (sidechain != nullptr && ! sidechain->hasBeenCleared())
    {
        for (int c = 0; c < key.numChannels; ++c)
            if (const auto* samples = key.channels[(size_t) c])
                for (int i = 0; i < numSamples; ++i)
                    keyPeak = std::max (keyPeak, std::abs (samples[i]));
    }

    // The rate the engine was prepared for: also right when a host prepares without announcing
    // its rate to the processor first.
    const auto threshold = (int) (keySilenceSeconds * reducer.sampleRate);

    // A missing key counts as silence too. The count runs even while External Sidechain is off, so
    // turning it on after a long silence raises the warning at once. At 48 kHz the threshold is
    // 24000 samples, and one sample above the signal level restarts the count.
    if (key.numChannels > 0 && keyPeak > keySignalThreshold)
        keySilentSamples = 0;
    else
        keySilentSamples = addSilentSamples (keySilentSamples, numSamples);

    keySilent.store (plovis::usableSwitch (*externalScParam) && keySilentSamples > threshold,
                     std::memory_order_relaxed);
}

int OstrelProcessor::addSilentSamples (int silentSamples, int numSamples)
{
    // Saturates rather than wraps: hours without a key must not turn into "the key just went
    // quiet", and the count stays longer than the threshold whatever sample rate comes next.
    constexpr auto limit = (std::int64_t) std::numeric_limits<int>::max();
    // The sum is formed in 64 bits, so it cannot overflow before it is limited. A negative
    // numSamples adds nothing.
    return (int) std::min ((std::int64_t) silentSamples + std::max (numSamples, 0), limit);
}

void OstrelProcessor::applyOutputGain (juce::AudioBuffer<float>& main, int numSamples, bool jump)
{
    // While delta is set the target is unity gain, whatever the Output parameter says.
    const auto target =
        delta.load() ? 1.0f
                     : juce::Decibels::decibelsToGain (plovis::usableValue (*outputParam), outputSilentDb);

    // The first block after a reset takes its gain at once; later changes ramp over 50 ms to avoid
    // zipper noise.
    if (jump)
        outputGain.setCurrentAndTargetValue (target);
    else
        outputGain.setTargetValue (target);

    outputGain.applyGain (main, numSamples);
}

float OstrelProcessor::effectiveReductionDb() const
{
    const float reductionDb = reducer.maxDisplayReductionDb.load (std::memory_order_relaxed);
    // The mix this block's engine parameters were made with, so the two never disagree.
    const float mix = reducer.params.mix;

    // Leaving early at a near-zero mix also protects the division by mix below.
    if (reductionDb <= 0.0f || mix <= dryMixEdge)
        return 0.0f;

    if (mix >= wetMixEdge)
        return reductionDb;

    // The display curve is already scaled by the mix; undo that to find the bin's own reduction,
    // then blend it with the dry share as the engine does.
    const float mixedGain = mix * std::exp (-dbToNeper * reductionDb / mix) + 1.0f - mix;
    // Example: 6 dB displayed at mix 0.5 means 12 dB for the bin itself, a gain of 0.251. Blended
    // with the dry half this is 0.5 * 0.251 + 0.5 = 0.626, or about 4.1 dB of effective reduction.
    return -20.0f * std::log10 (std::max (minimumMixedGain, mixedGain));
}

void OstrelProcessor::trackAutoRelease (float effectiveDb, int numSamples)
{
    const double sampleRate = reducer.sampleRate;

    // Without a prepared rate the exponent below would divide by zero.
    if (sampleRate <= 0.0)
        return;

    // Selects the speed only; the direction follows the sign of effectiveDb - releaseTrackDb. A
    // reduction above the track but falling since the last block therefore uses the 1 s constant,
    // not the 1.5 s one.
    const bool rising = effectiveDb > releaseTrackDb && effectiveDb >= lastReductionDb - releaseTrackHoldDb;
    const double tau = rising ? releaseTrackRiseSeconds : releaseTrackFallSeconds;

    lastReductionDb = effectiveDb;
    // One-pole smoothing with its coefficient computed from the block length, so the speed does
    // not depend on the host's block size. For 480 samples at 48 kHz and 1.5 s it is 1 - exp(-480
    // / 72000), about 0.0066 of the remaining distance.
    releaseTrackDb +=
        (float) (1.0 - std::exp (-numSamples / (tau * sampleRate))) * (effectiveDb - releaseTrackDb);
}

//==============================================================================
OstrelProcessor::ParameterList OstrelProcessor::createParameterLayout()
{
    using namespace plovis::params;

    ParameterList layout;
    layout.push_back (percent (ParamIDs::depth, "Depth", 0.0f, 100.0f, 30.0f));
    layout.push_back (percent (ParamIDs::selectivity, "Selectivity", 0.0f, 100.0f, 50.0f));
    layout.push_back (percent (ParamIDs::sharpness, "Sharpness", 0.0f, 100.0f, 50.0f));
    layout.push_back (timeMs (ParamIDs::attack, "Attack", 2.0f, 200.0f, 15.0f));
    // The lowest value selects automatic release, so 20 ms is not available as a fixed time.
    layout.push_back (timeMs (ParamIDs::release, "Release", 20.0f, 1000.0f, 120.0f));
    layout.push_back (frequency (ParamIDs::low, "Low", 20.0f, 20000.0f, 20.0f));
    layout.push_back (frequency (ParamIDs::high, "High", 20.0f, 20000.0f, 20000.0f));
    layout.push_back (percent (ParamIDs::mix, "Mix", 0.0f, 100.0f, 100.0f));
    layout.push_back (percent (ParamIDs::link, "Stereo Link", 0.0f, 100.0f, 100.0f));
    layout.push_back (std::make_unique<juce::AudioParameterChoice> (
        juce::ParameterID { ParamIDs::mode, 1 }, "Mode", juce::StringArray { "Stereo", "Mid / Side" }, 0));
    layout.push_back (std::make_unique<juce::AudioParameterBool> (
        juce::ParameterID { ParamIDs::externalSc, 1 }, "External Sidechain", false));
    layout.push_back (decibels (ParamIDs::output, "Output", -24.0f, 24.0f, 0.0f, 0.0f));
    layout.push_back (toggle (ParamIDs::autoRelease, "Auto Release", false));
    return layout;
}

std::vector<plovis::FactoryPreset> OstrelProcessor::createFactoryPresets()
{
    namespace id = ParamIDs;

    // Values are in the units of the layout: percent, Hz, ms and dB, with mode given as a choice
    // index. Each preset sets a release above 20 ms and so uses a fixed release.
    return {
        { "Smooth Vocal Resonances",
          "Vocals",
          { { id::depth, 45 },
            { id::selectivity, 45 },
            { id::sharpness, 40 },
            { id::low, 200 },
            { id::high, 10000 },
            { id::attack, 12 },
            { id::release, 150 } },
          {} },
        { "Harsh Vocal",
          "Vocals",
          { { id::depth, 60 },
            { id::selectivity, 55 },
            { id::sharpness, 50 },
            { id::low, 2000 },
            { id::high, 9000 },
            { id::attack, 6 },
            { id::release, 90 } },
          {} },
        { "Harsh Guitar",
          "Guitar",
          { { id::depth, 55 },
            { id::selectivity, 60 },
            { id::sharpness, 55 },
            { id::low, 1500 },
            { id::high, 8000 },
            { id::attack, 8 },
            { id::release, 110 } },
          {} },
        { "Acoustic Body",
          "Guitar",
          { { id::depth, 40 },
            { id::selectivity, 50 },
            { id::sharpness, 45 },
            { id::low, 120 },
            { id::high, 6000 },
            { id::attack, 15 },
            { id::release, 160 },
            { id::output, 1 } },
          {} },
        { "Bass Boom Tamer",
          "Bass",
          { { id::depth, 45 },
            { id::selectivity, 55 },
            { id::sharpness, 50 },
            { id::low, 60 },
            { id::high, 300 },
            { id::attack, 20 },
            { id::release, 200 } },
          "Finds and reduces boomy notes that stick out between 60 and 300 Hz, like a bass note that "
          "rings too long in your room." },
        { "Mix Bus Gentle",
          "Mix",
          { { id::depth, 22 },
            { id::selectivity, 35 },
            { id::sharpness, 30 },
            { id::attack, 30 },
            { id::release, 250 } },
          {} },
        { "Mud Resonances",
          "Mix",
          { { id::depth, 55 },
            { id::selectivity, 35 },
            { id::sharpness, 35 },
            { id::low, 150 },
            { id::high, 700 },
            { id::release, 200 } },
          {} },
        { "Mid-Side Cleanup",
          "Mix",
          { { id::depth, 35 },
            { id::selectivity, 45 },
            { id::mode, 1 },
            { id::link, 0 },
            { id::low, 800 },
            { id::release, 180 } },
          "Mid and side are analysed and cleaned separately (Mid / Side mode, Link 0), above 800 Hz. It "
          "works on both: it does not touch only the sides." },
        { "Cymbals",
          "Drums",
          { { id::depth, 50 },
            { id::selectivity, 55 },
            { id::sharpness, 65 },
            { id::low, 3500 },
            { id::high, 16000 },
            { id::attack, 8 },
            { id::release, 90 },
            { id::output, 0.5f } },
          {} },
        { "Ringing Drums",
          "Drums",
          { { id::depth, 60 },
            { id::selectivity, 75 },
            { id::sharpness, 80 },
            { id::low, 150 },
            { id::high, 1200 },
            { id::attack, 4 },
            { id::release, 70 } },
          {} },
        { "Master Harshness",
          "Mastering",
          { { id::depth, 25 },
            { id::selectivity, 50 },
            { id::sharpness, 45 },
            { id::low, 2000 },
            { id::high, 12000 },
            { id::attack, 15 },
            { id::release, 150 } },
          "Gentle on a finished mix: softens only the harsh peaks between 2 and 12 kHz. Listen with Delta to "
          "hear exactly what is taken out." },
    };
}
} // namespace ostrel
