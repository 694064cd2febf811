#pragma once

#include "plovis/core/ABCompare.h"
#include "plovis/core/AnalyzerFifo.h"
#include "plovis/core/Declicker.h"
#include "plovis/core/DryDelay.h"
#include "plovis/core/EditorSurface.h"
#include "plovis/core/FactoryPreset.h"
#include "plovis/core/LevelMatcher.h"
#include "plovis/core/LevelMeterSource.h"
#include "plovis/core/PresetManager.h"
#include "plovis/core/StateHandover.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

namespace plovis
{
/** The framework's audio processor. A product derives from it, hands over its parameters, short
    name, factory presets and options, implements the DSP hooks and the editor factory, and gets
    the rest from here: buses, the "bypass" parameter, one undoable parameter state, presets,
    A/B comparison, state, meters, and the audio callback frame around its DSP (click-free
    bypass, latency-aligned dry path, loudness Match, Delta and de-click). */
class PlovisProcessor
    : public juce::AudioProcessor
    , public juce::AudioProcessorListener
{
public:
    struct Options
    {
        bool sidechainInput = false; // adds a stereo "Sidechain" input, off by default
        bool monoToStereo = false;   // accepts a mono input with a stereo output
    };

    using ParameterList = std::vector<std::unique_ptr<juce::RangedAudioParameter>>;

    /** The longest dry-path delay; larger latencies are still reported to the host. */
    static constexpr int maxDryDelay = 65536;

    PlovisProcessor (ParameterList parameters,
                     juce::String pluginName,
                     std::vector<FactoryPreset> factoryPresets,
                     Options options);
    ~PlovisProcessor() override;

    static BusesProperties createBusesProperties (Options options);
    static ParameterList appendBypassParameter (ParameterList parameters);

    //==============================================================================
    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void releaseResources() override;
    using juce::AudioProcessor::processBlock;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    void reset() override;
    juce::AudioProcessorParameter* getBypassParameter() const override;
    bool hasEditor() const override { return true; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override;
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    //==============================================================================
    /** The range of interface scales an editor can be opened at. */
    static constexpr float minUiScale = 0.6f;
    static constexpr float maxUiScale = 3.0f;

    /** The editor's interface scale: 1 when unset or unusable, else limited to the scale range. */
    float getUiScale() const;
    /** Stores the scale in the state without undo; a non-finite or non-positive scale is ignored. */
    void setUiScale (float scale);

    /** The product's latency report: moves the dry path and tells the host. */
    void setDspLatency (int samples);

    /** Alt-click on Bypass: bypass with Match on, or back to the Match setting saved before.
        Returns true when the matched bypass is now engaged. One undo step covers the bypass
        change and the Match flags together. */
    bool toggleMatchedBypass();

    /** What an editor may reach on this processor. */
    EditorSurface getEditorSurface();

    /** Save and restore on any thread; editors hear of a restore on the message thread. */
    StateHandover& getStateHandover() noexcept { return stateHandover; }

    //==============================================================================
    void audioProcessorParameterChanged (juce::AudioProcessor*, int parameterIndex, float newValue) override;
    void audioProcessorChanged (juce::AudioProcessor*,
                                const juce::AudioProcessorListener::ChangeDetails&) override
    {
    }
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int parameterIndex) override;
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int parameterIndex) override;

protected:
    //==============================================================================
    // Product hooks. prepareDsp runs inside prepareToPlay; the others on the audio thread.
    virtual void prepareDsp (double sampleRate, int maximumBlockSize) = 0;
    virtual void processDsp (juce::AudioBuffer<float>& main, juce::AudioBuffer<float>* sidechain) = 0;
    virtual void resetDsp() {}
    /** May write a dry reference aligned with the product's output and return true. */
    virtual bool fillDryReference (juce::AudioBuffer<float>& dry, int numChannels, int numSamples);
    virtual void processBypassedDsp (juce::AudioBuffer<float>& main);
    /** Migrates a restored tree from an older state version. Called on the thread the host
        restores on, before the tree is anyone's: it may touch nothing but the tree. */
    virtual void upgradeState (juce::ValueTree& state, int fromVersion);
    /** The latency the current parameters will give, or negative for no hint. Called on both
        threads: must be cheap and lock-free. */
    virtual int getLatencyHint() const { return -1; }

    /** The frame's clock for gap and reset timing (JUCE's millisecond counter). */
    virtual std::uint32_t getMillisecondCounter() const;

public:
    juce::UndoManager undoManager { 30000, 30 };

private:
    std::set<int> gestureParameters;

public:
    juce::AudioProcessorValueTreeState apvts;

private:
    juce::AudioParameterBool* bypassParameter;
    bool monoToStereo;

public:
    PresetManager presetManager;
    ABCompare abCompare;

private:
    StateHandover stateHandover;

public:
    LevelMeterSource inputMeter;
    LevelMeterSource outputMeter;
    AnalyzerFifo inputAnalyzerFifo;
    AnalyzerFifo outputAnalyzerFifo;

private:
    juce::AudioBuffer<float> dryBuffer;
    juce::AudioBuffer<float> dryReferenceBuffer;
    juce::AudioBuffer<float> sidechainCopy;
    DryDelay dryDelay;
    int delayFadeSamples = 441;
    juce::SmoothedValue<float> wetGain;
    juce::SmoothedValue<float> deltaGain;

public:
    /** Delta listening: the output is processed minus dry. */
    std::atomic<bool> delta { false };

private:
    LevelMatcher levelMatcher;

public:
    /** The loudness Match gain in dB, published by the audio thread. */
    std::atomic<float>& matchGainDb { levelMatcher.matchGainDb };
    std::atomic<bool> match { false };
    /** The matched bypass is engaged; the editor clears it when Match is switched by hand. */
    std::atomic<bool> matchedBypassActive { false };

private:
    bool savedMatch = false;
    int dspLatency = 0;

protected:
    /** The product resets its engine when it sees this in processDsp. */
    bool firstBlockAfterReset = true;

private:
    std::atomic<bool> resetRequested { false };

    static constexpr int samplesSinceResetLimit = 1 << 30;
    int samplesSinceReset = samplesSinceResetLimit;
    int dryReferenceStart = 0;
    bool snapBypassMix = true;
    int wetHoldSamples = 0;
    bool warmingUp = false;
    int warmUpElapsed = 0;
    int latencyFadeRemaining = 0;
    int latencyFadeLength = 0;
    int holdAfterFade = 0;
    float latencyFadeStartGain = 0.0f;
    double preparedSampleRate = 44100.0;
    Declicker declicker;
    std::uint32_t lastBlockTime = 0;
    std::int64_t expectedPosition = -1;
    std::atomic<bool> prepared { false };
    std::atomic<bool> preparing { false };

protected:
    /** The last reset happened while audio was flowing; the product fades its output in. */
    bool resetWhileRunning = false;

private:
    struct BusViews;

    bool isBypassOn() const;
    static float bypassTarget (bool bypassed);
    bool isDryAudible (int newLatency) const;
    void reportLatency (int samples);
    void jumpDryDelay (int samples);
    void resetDryDelay();
    void clearWarmUp();
    void restartAfterReset();
    void takeResetRequest (std::uint32_t now);
    std::int64_t readHostPosition();
    void handleGap (std::int64_t position, std::uint32_t now, bool bypassed);
    void widenMonoInput (BusViews& views, int numSamples);
    void growDryBuffers (int numSamples);
    void alignToHint (bool bypassed);
    void updateWetTarget (bool bypassed);
    void runWetPath (BusViews& views, int numChannels, int numSamples);
    void trackLatencyChange (bool warmUpStarted);
    void glideToDryReference (int numChannels, int numSamples);
    float nextWetShare();
    void crossfade (juce::AudioBuffer<float>& main, int numChannels, int numSamples);
    void runBypassedPath (juce::AudioBuffer<float>& main, int numChannels);
    void applyDelta (juce::AudioBuffer<float>& main, int numChannels, int numSamples);
    void finishBlock (juce::AudioBuffer<float>& main,
                      int numChannels,
                      int numSamples,
                      std::int64_t position,
                      std::uint32_t now);
    void recordGestureValue (int parameterIndex, float normalisedValue);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PlovisProcessor)
};
} // namespace plovis
