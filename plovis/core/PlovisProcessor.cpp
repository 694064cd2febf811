/*
 * Frames a product's DSP inside the host's audio callback and keeps its parameter edits undoable.
 * Each block is cleaned and metered, copied through a latency-matched dry delay, then either
 * processed and crossfaded with that dry signal or replaced by it; Delta, the de-clicker and the
 * output meters follow in that order. Resets and long pauses are turned into flags (snapBypassMix,
 * firstBlockAfterReset, resetWhileRunning) that later steps of the same block read and clear, so
 * the order of calls in processBlock matters. Parameter listeners act on the message thread only,
 * grouping gestures into undo steps and reporting latency hints early.
 */
#include "plovis/core/PlovisProcessor.h"

#include "plovis/core/MatchedBypassAction.h"
#include "plovis/core/SanitiseBuffer.h"
#include "plovis/core/ScopedBulkChange.h"
#include "plovis/core/StateKeys.h"
#include "plovis/core/UsableValues.h"

#include <cmath>

namespace plovis
{
namespace
{
// Twice maxDryDelay: 131072 samples against a longest delay of 65536.
constexpr int dryRingLength = 1 << 17;
constexpr double delayFadeSeconds = 0.01;
constexpr double wetRampSeconds = 0.03;
constexpr double deltaRampSeconds = 0.02;
constexpr double fallbackSampleRate = 44100.0;
// A pause longer than this counts as a gap and restarts the frame. A reset arriving less than
// runningMilliseconds after the last block counts as a reset during playback.
constexpr std::uint32_t gapMilliseconds = 250;
constexpr std::uint32_t runningMilliseconds = 100;
constexpr int dryReferenceGlideSamples = 256;
constexpr int warmUpLimit = 65536;

bool isMessageThread() { return juce::MessageManager::existsAndIsCurrentThread(); }

// Limits the dry path only. reportLatency still gives the host the full figure.
int clampToDryPath (int samples) { return juce::jlimit (0, PlovisProcessor::maxDryDelay, samples); }

// Adds in 64 bits, so a counter near its limit stops there instead of overflowing an int.
int saturatingAdd (int value, int amount, int limit)
{
    return (int) std::min ((std::int64_t) value + amount, (std::int64_t) limit);
}

bool isMonoOrStereo (const juce::AudioChannelSet& set)
{
    return set == juce::AudioChannelSet::mono() || set == juce::AudioChannelSet::stereo();
}

/** The channels of one bus inside the host's buffer, never reaching past the buffer. */
juce::AudioBuffer<float> busView (const juce::AudioProcessor& processor,
                                  juce::AudioBuffer<float>& buffer,
                                  bool isInput,
                                  int busIndex)
{
    // The offset is clamped first, so the channel count below cannot turn negative: a bus starting
    // at channel 2 of a two-channel buffer gives an empty view. The view points into the host's
    // memory and owns nothing.
    const auto offset = std::min (processor.getChannelIndexInProcessBlockBuffer (isInput, busIndex, 0),
                                  buffer.getNumChannels());
    const auto channels =
        std::min (processor.getChannelCountOfBus (isInput, busIndex), buffer.getNumChannels() - offset);
    return { buffer.getArrayOfWritePointers() + offset, channels, buffer.getNumSamples() };
}

// Reuses the allocation when it is large enough. The old contents are not preserved, so callers
// must clear or refill the buffer before reading it.
void setSizeKeepingMemory (juce::AudioBuffer<float>& buffer, int channels, int samples)
{
    buffer.setSize (channels, samples, false, false, true);
}
} // namespace

// Views of one block's buses, valid for that block only. The side-chain view may be pointed at
// sidechainCopy by widenMonoInput.
struct PlovisProcessor::BusViews
{
    juce::AudioBuffer<float> main;
    juce::AudioBuffer<float> sidechain;
    bool hasSidechain = false;

    juce::AudioBuffer<float>* sidechainOrNull() { return hasSidechain ? &sidechain : nullptr; }
};

//==============================================================================
PlovisProcessor::PlovisProcessor (ParameterList parameters,
                                  juce::String pluginName,
                                  std::vector<FactoryPreset> factoryPresets,
                                  Options options)
    : juce::AudioProcessor (createBusesProperties (options))
    , apvts (*this,
             &undoManager,
             keys::stateType,
             [&parameters]
             {
                 // Bypass goes last, so the product's own parameters keep their indices from 0.
                 // This runs while apvts is being built; bypassParameter, presetManager, abCompare
                 // and stateHandover all use apvts and so must stay declared after it.
                 auto list = appendBypassParameter (std::move (parameters));
                 return juce::AudioProcessorValueTreeState::ParameterLayout (list.begin(), list.end());
             }())
    , bypassParameter (dynamic_cast<juce::AudioParameterBool*> (apvts.getParameter (keys::bypassId)))
    , monoToStereo (options.monoToStereo)
    , presetManager (apvts, std::move (pluginName), std::move (factoryPresets))
    , abCompare (apvts)
    , stateHandover (
          apvts,
          abCompare,
          [this] (juce::ValueTree& tree, int version) { upgradeState (tree, version); },
          [this] { presetManager.followPresetName(); })
{
    jassert (bypassParameter != nullptr);
    // The processor listens to itself: this is how gestures and value changes reach the undo
    // recording below.
    addListener (this);
}

PlovisProcessor::~PlovisProcessor() { removeListener (this); }

// Static because it runs as an argument of the base class constructor, before any member exists.
juce::AudioProcessor::BusesProperties PlovisProcessor::createBusesProperties (Options options)
{
    auto buses = BusesProperties()
                     .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                     .withOutput ("Output", juce::AudioChannelSet::stereo(), true);

    if (options.sidechainInput)
        buses = buses.withInput ("Sidechain", juce::AudioChannelSet::stereo(), false);

    return buses;
}

PlovisProcessor::ParameterList PlovisProcessor::appendBypassParameter (ParameterList parameters)
{
    parameters.push_back (std::make_unique<juce::AudioParameterBool> (
        juce::ParameterID { keys::bypassId, 1 }, "Bypass", false));
    return parameters;
}

//==============================================================================
const juce::String PlovisProcessor::getName() const { return JucePlugin_Name; }

// From here until the next prepareToPlay, parameter changes no longer send latency hints to the
// host.
void PlovisProcessor::releaseResources() { prepared = false; }

double PlovisProcessor::getTailLengthSeconds() const
{
    // The tail is just the latency in seconds: 480 samples at 48000 Hz give 0.01. Without a sample
    // rate it is 0, which avoids a division by zero.
    const auto rate = getSampleRate();
    return rate > 0.0 ? getLatencySamples() / rate : 0.0;
}

// Only raises a flag. The next processBlock does the work, so the dry delay and the DSP are not
// reset from the calling thread.
void PlovisProcessor::reset() { resetRequested.exchange (true); }

juce::AudioProcessorParameter* PlovisProcessor::getBypassParameter() const { return bypassParameter; }

const juce::String PlovisProcessor::getProgramName (int) { return "Default"; }

// A host may save and restore on a thread of its own: the handover keeps both off the live tree
// there.
void PlovisProcessor::getStateInformation (juce::MemoryBlock& destData) { stateHandover.save (destData); }

void PlovisProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    stateHandover.restore (data, sizeInBytes);
}

bool PlovisProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto mainOutput = layouts.getMainOutputChannelSet();
    const auto mainInput = layouts.getMainInputChannelSet();

    if (! isMonoOrStereo (mainOutput))
        return false;

    // The one case where input and output may differ: mono in, stereo out, with the option on.
    // Stereo in with mono out is refused.
    const auto widened = monoToStereo && mainInput == juce::AudioChannelSet::mono()
                         && mainOutput == juce::AudioChannelSet::stereo();

    if (mainInput != mainOutput && ! widened)
        return false;

    if (layouts.inputBuses.size() > 1)
    {
        // The side-chain's width is independent of the main bus: disabled, mono or stereo all
        // pass.
        const auto sidechain = layouts.getChannelSet (true, 1);
        return sidechain.isDisabled() || isMonoOrStereo (sidechain);
    }

    return true;
}

//==============================================================================
bool PlovisProcessor::fillDryReference (juce::AudioBuffer<float>&, int, int) { return false; }

void PlovisProcessor::processBypassedDsp (juce::AudioBuffer<float>&) {}

void PlovisProcessor::upgradeState (juce::ValueTree&, int) {}

std::uint32_t PlovisProcessor::getMillisecondCounter() const { return juce::Time::getMillisecondCounter(); }

//==============================================================================
float PlovisProcessor::getUiScale() const
{
    // A damaged or hand-edited state must never hand the editor a NaN, zero or absurd size.
    const auto scale = (float) (double) apvts.state.getProperty (keys::uiScale, 1.0);
    // A stored 0.2 reads as 0.6 and 5 as 3, while NaN, infinity, zero or a negative value reads as
    // 1.
    return std::isfinite (scale) && scale > 0.0f ? juce::jlimit (minUiScale, maxUiScale, scale) : 1.0f;
}

void PlovisProcessor::setUiScale (float scale)
{
    // The value is stored as given; the limit to the scale range is applied when getUiScale reads
    // it.
    if (std::isfinite (scale) && scale > 0.0f)
        apvts.state.setProperty (keys::uiScale, scale, nullptr);
}

//==============================================================================
void PlovisProcessor::setDspLatency (int samples)
{
    samples = std::max (0, samples);

    if (samples != dspLatency)
    {
        // Decided before dspLatency changes. A dry signal that can be heard is crossfaded to its
        // new delay to avoid a click; an inaudible one, or one still being prepared, jumps there
        // at once.
        const auto crossfadeDry = ! preparing && isDryAudible (samples);
        dspLatency = samples;

        if (crossfadeDry)
            dryDelay.setDelay (clampToDryPath (samples), delayFadeSamples);
        else
            jumpDryDelay (samples);
    }

    if (samples != getLatencySamples())
    {
        // A hint that disagrees means the host already has the latency the product is heading for.
        const auto hint = getLatencyHint();

        // With a hint of 512 and a product still reporting 256, nothing is sent here. Reporting
        // 256 would briefly pull the host back from the latency it was already given.
        if (preparing || hint < 0 || hint == samples)
            reportLatency (samples);
    }
}

bool PlovisProcessor::isDryAudible (int newLatency) const
{
    // True when the dry signal is in the output now or is about to be. The last term covers a
    // warm-up whose new latency exceeds the time already played, because trackLatencyChange will
    // then fade the processed signal out.
    return wetGain.isSmoothing() || wetGain.getTargetValue() < 1.0f || wetHoldSamples > 0
           || latencyFadeRemaining > 0 || deltaGain.isSmoothing() || deltaGain.getTargetValue() > 0.0f
           || delta.load() || (warmingUp && newLatency > warmUpElapsed);
}

void PlovisProcessor::reportLatency (int samples) { setLatencySamples (samples); }

void PlovisProcessor::jumpDryDelay (int samples) { dryDelay.jumpTo (clampToDryPath (samples)); }

void PlovisProcessor::resetDryDelay()
{
    // The history is emptied before the jump, so no audio from before the reset comes out of the
    // delay.
    dryDelay.clear();
    jumpDryDelay (dspLatency);
}

//==============================================================================
bool PlovisProcessor::toggleMatchedBypass()
{
    const auto engage = ! matchedBypassActive.load();
    // Flags are ordered match, active, saved. With Match off, engaging gives { true, true, false
    // }, and disengaging then gives { false, false, false }, which restores the earlier Match
    // setting.
    const MatchedBypassAction::Flags before { match.load(), matchedBypassActive.load(), savedMatch };
    const auto after = engage ? MatchedBypassAction::Flags { true, true, before.match }
                              : MatchedBypassAction::Flags { savedMatch, false, savedMatch };

    // The gesture opens the undo step; the flags join it before the bypass value does.
    bypassParameter->beginChangeGesture();
    undoManager.perform (new MatchedBypassAction ({ match, matchedBypassActive, savedMatch }, before, after));
    // On the message thread this comes back through audioProcessorParameterChanged while the
    // gesture is open, so recordGestureValue adds the bypass value to the same undo step.
    bypassParameter->setValueNotifyingHost (engage ? 1.0f : 0.0f);
    bypassParameter->endChangeGesture();
    return engage;
}

void PlovisProcessor::audioProcessorParameterChanged (juce::AudioProcessor*,
                                                      int parameterIndex,
                                                      float newValue)
{
    // The gesture set and the undo manager have no lock here, so only the message thread may touch
    // them.
    if (! isMessageThread())
        return;

    // Tells the host the coming latency without waiting for the audio thread to reach the new
    // setting. During preparation setDspLatency does the reporting itself.
    if (prepared.load() && ! preparing.load())
    {
        const auto hint = getLatencyHint();

        if (hint >= 0 && hint != getLatencySamples())
            reportLatency (hint);
    }

    // Changes outside a gesture, such as automation, are not recorded as undo steps here.
    if (gestureParameters.count (parameterIndex) > 0)
        recordGestureValue (parameterIndex, newValue);
}

void PlovisProcessor::audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int parameterIndex)
{
    if (! isMessageThread())
        return;

    // A bulk operation has opened its own named step; its gestures all belong to it.
    const auto startsNewStep = ! ScopedBulkChange::isActiveFor (*this)
                               && (gestureParameters.empty() || gestureParameters.count (parameterIndex) > 0);

    // Overlapping gestures on different parameters share one step: if A is still held when B
    // begins, B joins it. A second begin for A itself is taken as a new edit, and the old set is
    // dropped.
    if (startsNewStep)
    {
        gestureParameters.clear();
        undoManager.beginNewTransaction();
    }

    gestureParameters.insert (parameterIndex);
}

void PlovisProcessor::audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int parameterIndex)
{
    if (isMessageThread())
        gestureParameters.erase (parameterIndex);
}

void PlovisProcessor::recordGestureValue (int parameterIndex, float normalisedValue)
{
    auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (getParameters()[parameterIndex]);

    if (parameter == nullptr)
        return;

    // The undo history works on the state tree, so the value is written there in plain units
    // through the undo manager. A parameter without a child in the tree is skipped.
    auto child = apvts.state.getChildWithProperty (keys::id, parameter->paramID);

    if (child.isValid())
        child.setProperty (keys::value, parameter->convertFrom0to1 (normalisedValue), &undoManager);
}

//==============================================================================
void PlovisProcessor::prepareToPlay (double sampleRate, int maximumBlockSize)
{
    // While this is set, a latency reported from prepareDsp goes straight to the host and moves
    // the dry path without a fade.
    preparing = true;

    // A NaN, infinite, zero or negative rate becomes 44100, since the ramp lengths below depend on
    // it.
    const auto rate = std::isfinite (sampleRate) && sampleRate > 0.0 ? sampleRate : fallbackSampleRate;
    const auto maximumSamples = std::max (0, maximumBlockSize);
    const auto channels = getBusCount (false) > 0 ? getChannelCountOfBus (false, 0) : 0;

    setSizeKeepingMemory (dryBuffer, channels, maximumSamples);
    setSizeKeepingMemory (dryReferenceBuffer, channels, maximumSamples);
    dryBuffer.clear();
    dryReferenceBuffer.clear();

    // Sized here so that a mono or stereo side-chain within the promised block size needs no
    // allocation in widenMonoInput.
    if (monoToStereo)
        setSizeKeepingMemory (sidechainCopy, 2, maximumSamples);

    dryDelay.prepare (channels, dryRingLength);
    // 441 samples at 44100 Hz, and at least 1 at any rate.
    delayFadeSamples = std::max (1, (int) std::lround (rate * delayFadeSeconds));

    wetGain.reset (rate, wetRampSeconds);
    // Current and target value are set together, so playback starts at the right mix instead of
    // ramping into it.
    wetGain.setCurrentAndTargetValue (bypassTarget (isBypassOn()));
    deltaGain.reset (rate, deltaRampSeconds);
    deltaGain.setCurrentAndTargetValue (delta.load() ? 1.0f : 0.0f);

    levelMatcher.prepare (rate);

    preparedSampleRate = rate;
    declicker.prepare (rate);
    // Zero means that no block has been played yet, so the first one is not mistaken for the end
    // of a gap.
    lastBlockTime = 0;
    expectedPosition = -1;
    inputAnalyzerFifo.sampleRate = rate;
    outputAnalyzerFifo.sampleRate = rate;

    prepareDsp (rate, maximumSamples);

    preparing = false;
    prepared = true;

    resetDsp();
    firstBlockAfterReset = true;
    // A reset asked for earlier is covered by the one just done.
    resetRequested = false;
    clearWarmUp();
    snapBypassMix = true;
    // Last, so the dry path starts at whatever latency prepareDsp or resetDsp has left.
    jumpDryDelay (dspLatency);
}

void PlovisProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    const auto numSamples = buffer.getNumSamples();
    const auto now = getMillisecondCounter();
    const auto bypassed = isBypassOn();

    // The reset request comes before the gap check, so when both apply, handleGap has the final
    // say on snapBypassMix and resetWhileRunning.
    takeResetRequest (now);
    const auto position = readHostPosition();
    handleGap (position, now, bypassed);

    for (int c = getTotalNumInputChannels();
         c < std::min (getTotalNumOutputChannels(), buffer.getNumChannels());
         ++c)
        buffer.clear (c, 0, numSamples);

    // The main view is the output bus, so the DSP works in place over the input samples.
    BusViews views { busView (*this, buffer, false, 0), {}, false };

    if (getBusCount (true) > 1 && getBus (true, 1)->isEnabled() && getChannelCountOfBus (true, 1) > 0)
    {
        views.sidechain = busView (*this, buffer, true, 1);
        views.hasSidechain = views.sidechain.getNumChannels() > 0;
    }

    // The smaller of the two counts, so neither the dry buffer nor the host's buffer is indexed
    // past its channels.
    const auto channels = std::min (dryBuffer.getNumChannels(), views.main.getNumChannels());

    widenMonoInput (views, numSamples);
    growDryBuffers (numSamples);

    // Done before the meters, the dry delay and the DSP, so they all see the same input samples.
    sanitiseBuffer (views.main);
    if (views.hasSidechain)
        sanitiseBuffer (views.sidechain);

    inputMeter.push (views.main);
    inputAnalyzerFifo.push (views.main);

    // Must precede both neighbours: the delay has to be in place before the dry signal is read,
    // and updateWetTarget clears the flag this depends on.
    alignToHint (bypassed);
    dryDelay.process (views.main, dryBuffer, channels, numSamples);
    updateWetTarget (bypassed);

    // The DSP keeps running until a fade into bypass has finished; only then does the cheaper
    // bypass path take over.
    if (wetGain.isSmoothing() || wetGain.getTargetValue() != 0.0f)
        runWetPath (views, channels, numSamples);
    else
        runBypassedPath (views.main, channels);

    applyDelta (views.main, channels, numSamples);
    declicker.process (views.main, channels, numSamples);
    finishBlock (views.main, channels, numSamples, position, now);

    outputMeter.push (views.main);
    outputAnalyzerFifo.push (views.main);
}

//==============================================================================
bool PlovisProcessor::isBypassOn() const { return usableSwitch (*bypassParameter); }

float PlovisProcessor::bypassTarget (bool bypassed) { return bypassed ? 0.0f : 1.0f; }

void PlovisProcessor::clearWarmUp()
{
    wetHoldSamples = 0;
    warmingUp = false;
    latencyFadeRemaining = 0;
}

void PlovisProcessor::restartAfterReset()
{
    // The delay returns to dspLatency first; if resetDsp reports another latency, setDspLatency
    // moves it from there.
    resetDryDelay();
    resetDsp();
    firstBlockAfterReset = true;
    clearWarmUp();
}

void PlovisProcessor::takeResetRequest (std::uint32_t now)
{
    // Reading and clearing in one step keeps a request that arrives later in this block for the
    // next one.
    if (! resetRequested.exchange (false))
        return;

    restartAfterReset();
    snapBypassMix = true;

    // Unsigned subtraction stays right when the millisecond counter wraps: from 4294967290 to 10
    // is 16 ms.
    const auto running = lastBlockTime != 0 && now - lastBlockTime < runningMilliseconds;
    declicker.setArmed (running);
    resetWhileRunning = running;
}

std::int64_t PlovisProcessor::readHostPosition()
{
    if (auto* host = getPlayHead())
        if (const auto info = host->getPosition(); info.hasValue() && info->getIsPlaying())
            if (const auto time = info->getTimeInSamples(); time.hasValue())
                return *time;

    // A stopped transport, a missing play head and an unknown position all read as -1, which rules
    // out a continuous timeline in handleGap.
    return -1;
}

void PlovisProcessor::handleGap (std::int64_t position, std::uint32_t now, bool bypassed)
{
    if (lastBlockTime == 0)
        return;

    const std::uint32_t elapsed = now - lastBlockTime;

    if (elapsed <= gapMilliseconds)
        return;

    // The host's timeline ran on through the pause when it moved by about the time that passed.
    const auto passed = elapsed * 0.001 * preparedSampleRate;
    // At 48000 Hz a pause of 1000 ms expects a move of 48000 samples, with a tolerance of 4800 +
    // 7200. A move of 36000 to 60000 therefore counts as continuous.
    const auto continuous = position >= 0 && expectedPosition >= 0
                            && std::abs ((double) (position - expectedPosition) - passed)
                                   <= 0.1 * passed + 0.15 * preparedSampleRate;

    restartAfterReset();
    resetWhileRunning = continuous;
    snapBypassMix = ! continuous;

    // Starting from 0 makes updateWetTarget begin a ramp, and that ramp is what makes runWetPath
    // hold the processed signal back for the latency. Without a continuous timeline the mix snaps
    // to its target instead.
    if (continuous && ! bypassed)
        wetGain.setCurrentAndTargetValue (0.0f);
}

void PlovisProcessor::widenMonoInput (BusViews& views, int numSamples)
{
    if (getChannelCountOfBus (true, 0) != 1 || views.main.getNumChannels() != 2)
        return;

    // Inputs and outputs share the host's channels: the side-chain's first channel is the main
    // output's second, so it is saved before that channel is overwritten.
    if (views.hasSidechain)
    {
        // A block or side-chain larger than prepared for makes the copy grow here, on the audio
        // thread.
        const auto sidechainChannels = views.sidechain.getNumChannels();

        if (sidechainCopy.getNumChannels() < std::max (2, sidechainChannels)
            || sidechainCopy.getNumSamples() < numSamples)
            setSizeKeepingMemory (sidechainCopy, std::max (2, sidechainChannels), numSamples);

        for (int c = 0; c < sidechainChannels; ++c)
            sidechainCopy.copyFrom (c, 0, views.sidechain, c, 0, numSamples);

        // From here on the side-chain is read from the copy, as the line below overwrites the
        // channel it came from.
        views.sidechain =
            juce::AudioBuffer<float> (sidechainCopy.getArrayOfWritePointers(), sidechainChannels, numSamples);
    }

    views.main.copyFrom (1, 0, views.main, 0, 0, numSamples);
}

void PlovisProcessor::growDryBuffers (int numSamples)
{
    // For a host that sends more samples than it announced. Losing the contents does no harm,
    // because the dry delay refills dryBuffer later in the same block.
    if (numSamples <= dryBuffer.getNumSamples())
        return;

    setSizeKeepingMemory (dryBuffer, dryBuffer.getNumChannels(), numSamples);
    setSizeKeepingMemory (dryReferenceBuffer, dryReferenceBuffer.getNumChannels(), numSamples);
}

void PlovisProcessor::alignToHint (bool bypassed)
{
    // Starting directly in bypass means processDsp will not run to report a latency, so the hint
    // sets the dry delay. No fade is needed as the mix is snapping anyway.
    if (! snapBypassMix || ! bypassed)
        return;

    if (const auto hint = getLatencyHint(); hint >= 0)
        jumpDryDelay (hint);
}

void PlovisProcessor::updateWetTarget (bool bypassed)
{
    const auto target = bypassTarget (bypassed);

    // The snap lasts for one block; later bypass changes ramp.
    if (snapBypassMix)
    {
        snapBypassMix = false;
        wetGain.setCurrentAndTargetValue (target);
    }
    else
    {
        wetGain.setTargetValue (target);
    }
}

//==============================================================================
void PlovisProcessor::runWetPath (BusViews& views, int numChannels, int numSamples)
{
    // Kept in a local because the member is cleared after processDsp, which must still see it set.
    // A ramp in progress here means the DSP is starting afresh under an audible dry signal; a
    // snapped mix has no ramp and gets no warm-up.
    const auto firstAfterReset = firstBlockAfterReset;
    const auto warmUpStarted = firstBlockAfterReset && wetGain.isSmoothing();

    if (warmUpStarted)
    {
        // The processed signal stays silent until the product's latency has passed.
        warmingUp = true;
        warmUpElapsed = 0;
        latencyFadeRemaining = 0;
        wetHoldSamples = dspLatency;
    }

    // processDsp may call setDspLatency, so a change shows only by comparing before and after.
    const auto latencyBefore = dspLatency;
    processDsp (views.main, views.sidechainOrNull());

    if (dspLatency != latencyBefore)
        trackLatencyChange (warmUpStarted);

    firstBlockAfterReset = false;
    resetWhileRunning = false;

    if (firstAfterReset)
    {
        // Taken after trackLatencyChange, so the reference glide waits for the corrected hold.
        samplesSinceReset = 0;
        dryReferenceStart = wetHoldSamples;
    }

    // The order matters: the matcher and the crossfade need the final dry signal, and the matcher
    // must compare it with the processed signal before the crossfade mixes the two.
    glideToDryReference (numChannels, numSamples);
    levelMatcher.process (
        dryBuffer, views.main, numChannels, numSamples, match.load (std::memory_order_relaxed));
    crossfade (views.main, numChannels, numSamples);

    if (warmingUp)
    {
        warmUpElapsed = saturatingAdd (warmUpElapsed, numSamples, warmUpLimit);

        // Later latency increases no longer fade the processed signal out, but a fade under way is
        // allowed to finish first.
        if (warmUpElapsed >= warmUpLimit && latencyFadeRemaining == 0)
            warmingUp = false;
    }
}

void PlovisProcessor::trackLatencyChange (bool warmUpStarted)
{
    if (warmUpStarted)
    {
        // Nothing of this block has been mixed yet, so the hold can simply be replaced.
        wetHoldSamples = dspLatency;
        return;
    }

    // A latency no longer than the time already elapsed needs no further wait.
    if (! warmingUp || dspLatency <= warmUpElapsed)
        return;

    // The product's output now arrives later than the warm-up assumed: take the processed signal
    // out again until it does.
    const auto extra = dspLatency - warmUpElapsed;

    if (latencyFadeRemaining > 0)
    {
        // The running fade covers part of the wait; only the rest is held, and an earlier, longer
        // hold is never shortened.
        holdAfterFade = std::max (holdAfterFade, extra - latencyFadeRemaining);
    }
    else if (wetGain.getCurrentValue() <= 0.0f)
    {
        wetHoldSamples = std::max (wetHoldSamples, extra);
    }
    else
    {
        // At 48000 Hz delayFadeSamples is 480, so quarter is 120. An extra of 500 gives a fade of
        // 120 and a hold of 380, together 500. The inner min keeps the lower limit from passing
        // the upper one at low rates, where quarter can fall below 32.
        const auto quarter = std::max (1, delayFadeSamples / 4);
        const auto length = juce::jlimit (std::min (32, quarter), quarter, extra);
        latencyFadeRemaining = latencyFadeLength = length;
        // The fade starts from the present share, so interrupting a ramp causes no jump.
        latencyFadeStartGain = wetGain.getCurrentValue();
        holdAfterFade = std::max (0, extra - length);
    }
}

void PlovisProcessor::glideToDryReference (int numChannels, int numSamples)
{
    if (fillDryReference (dryReferenceBuffer, numChannels, numSamples))
    {
        // Age counts from the end of the hold. Up to 0 the delayed dry signal is kept; at 64 the
        // reference has a weight of 0.25, and from 256 it replaces the dry signal.
        const auto start = samplesSinceReset - dryReferenceStart;

        for (int c = 0; c < numChannels; ++c)
        {
            auto* dry = dryBuffer.getWritePointer (c);
            const auto* reference = dryReferenceBuffer.getReadPointer (c);

            for (int i = 0; i < numSamples; ++i)
            {
                const auto age = start + i;
                const auto weight = age <= 0 ? 0.0f : std::min (1.0f, (float) age / dryReferenceGlideSamples);
                dry[i] += weight * (reference[i] - dry[i]);
            }
        }
    }

    // Advances even when the product offers no reference, so one that appears later is used at
    // full weight.
    samplesSinceReset = saturatingAdd (samplesSinceReset, numSamples, samplesSinceResetLimit);
}

float PlovisProcessor::nextWetShare()
{
    if (latencyFadeRemaining > 0)
    {
        // k runs from 1 to the fade length, so the last sample lands on exactly zero share. With a
        // length of 4, the second sample has half the starting gain.
        const auto k = latencyFadeLength - latencyFadeRemaining + 1;
        --latencyFadeRemaining;
        const auto share =
            latencyFadeStartGain
            * (float) (0.5 * (1.0 + std::cos (juce::MathConstants<double>::pi * k / latencyFadeLength)));

        if (latencyFadeRemaining == 0)
        {
            // Faded out: hold what is left of the latency, then ramp back in.
            wetHoldSamples = holdAfterFade;
            // Restarts the ramp from silence. The bypass switch is read again, so a bypass pressed
            // during the fade leaves the mix dry.
            wetGain.setCurrentAndTargetValue (0.0f);
            wetGain.setTargetValue (bypassTarget (isBypassOn()));
        }

        return share;
    }

    if (wetHoldSamples > 0)
    {
        // wetGain is not advanced during the hold, so its whole ramp is still to come afterwards.
        --wetHoldSamples;
        return 0.0f;
    }

    return wetGain.getNextValue();
}

void PlovisProcessor::crossfade (juce::AudioBuffer<float>& main, int numChannels, int numSamples)
{
    // With the mix settled and no fade running, the processed signal passes untouched. A hold is
    // not missed, since its pending ramp keeps wetGain smoothing.
    if (! wetGain.isSmoothing() && latencyFadeRemaining <= 0)
        return;

    auto* const* wet = main.getArrayOfWritePointers();
    const auto* const* dry = dryBuffer.getArrayOfReadPointers();

    for (int i = 0; i < numSamples; ++i)
    {
        // Taken once per sample, outside the channel loop: each call advances the fade, and all
        // channels must share one gain.
        const auto share = nextWetShare();

        for (int c = 0; c < numChannels; ++c)
            wet[c][i] = (1.0f - share) * dry[c][i] + share * wet[c][i];
    }
}

void PlovisProcessor::runBypassedPath (juce::AudioBuffer<float>& main, int numChannels)
{
    if (auto hint = getLatencyHint(); hint >= 0)
    {
        // Limited before the comparison; otherwise a hint above maxDryDelay would never equal the
        // target and would start a new fade in every block.
        hint = std::min (hint, maxDryDelay);

        if (hint != dryDelay.targetDelay())
            dryDelay.setDelay (hint, delayFadeSamples);
    }

    for (int c = 0; c < numChannels; ++c)
        main.copyFrom (c, 0, dryBuffer, c, 0, main.getNumSamples());

    processBypassedDsp (main);

    // The DSP has missed this audio, so leaving bypass counts as a fresh start, with a reset and a
    // warm-up.
    firstBlockAfterReset = true;
    warmingUp = false;
    latencyFadeRemaining = 0;
}

void PlovisProcessor::applyDelta (juce::AudioBuffer<float>& main, int numChannels, int numSamples)
{
    deltaGain.setTargetValue (delta.load (std::memory_order_relaxed) ? 1.0f : 0.0f);

    if (! deltaGain.isSmoothing())
    {
        // With Delta fully on, this subtracts the whole dry signal. In bypass, where main is a
        // copy of it, the result is silence unless processBypassedDsp changed something.
        if (deltaGain.getTargetValue() > 0.0f)
            for (int c = 0; c < numChannels; ++c)
                main.addFrom (c, 0, dryBuffer, c, 0, numSamples, -deltaGain.getTargetValue());

        return;
    }

    auto* const* out = main.getArrayOfWritePointers();
    const auto* const* dry = dryBuffer.getArrayOfReadPointers();

    for (int i = 0; i < numSamples; ++i)
    {
        // One gain per sample for all channels, so the stereo image does not shift during the
        // ramp.
        const auto share = deltaGain.getNextValue();

        for (int c = 0; c < numChannels; ++c)
            out[c][i] -= share * dry[c][i];
    }
}

void PlovisProcessor::finishBlock (juce::AudioBuffer<float>& main,
                                   int numChannels,
                                   int numSamples,
                                   std::int64_t position,
                                   std::uint32_t now)
{
    // Empty blocks carry no audio, so they neither feed the de-clicker nor hide a gap.
    if (numSamples > 0)
    {
        declicker.remember (main, numChannels, numSamples);
        // Zero is reserved for "no block yet", so a clock reading of 0 is stored as 1.
        lastBlockTime = now != 0 ? now : 1;
    }

    // Where the next block should start: position 96000 with 512 samples gives 96512.
    expectedPosition = position >= 0 ? position + numSamples : -1;
}
} // namespace plovis
