#pragma once

#include "plovis/core/ParameterFactories.h"
#include "plovis/core/PlovisProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace plovis::test
{
/** A small product on the framework for tests. Its DSP delays the main bus by its own latency
    and applies the "gain" parameter (dB) and `scale`, so with a gain of 0 dB the processed signal lines up
    with the framework's dry path exactly. Every hook counts its calls and remembers what it saw;
    the optional callbacks let a test look at the buffers inside a hook (keep them free of
    allocation when a test counts allocations). The frame's clock is a fake one that only moves
    when the test advances it, so gaps in the audio happen exactly when a test wants them. */
class TestProduct : public PlovisProcessor
{
public:
    struct Config
    {
        int latency = 0;                 // reported from prepareDsp
        Options options { true, false }; // side-chain input, no mono-to-stereo
        int extraParameters = 0;         // "p1", "p2", ... after the four named ones
    };

    static constexpr int parameterCount = 4; // "gain", "amount", "freq", "switch"

    TestProduct()
        : TestProduct (Config {})
    {
    }

    explicit TestProduct (Config config)
        : PlovisProcessor (makeParameters (config.extraParameters), "PlovisTest", {}, config.options)
        , initialLatency (config.latency)
    {
    }

    static ParameterList makeParameters (int extraParameters)
    {
        ParameterList list;
        list.push_back (params::decibels ("gain", "Gain", -24.0f, 24.0f, 0.0f, 0.0f));
        list.push_back (params::percent ("amount", "Amount", 0.0f, 100.0f, 50.0f));
        list.push_back (params::frequency ("freq", "Freq", 20.0f, 20000.0f, 1000.0f));
        list.push_back (params::toggle ("switch", "Switch", false));

        for (int i = 1; i <= extraParameters; ++i)
            list.push_back (
                params::percent ("p" + juce::String (i), "P" + juce::String (i), 0.0f, 100.0f, 0.0f));

        return list;
    }

    juce::AudioProcessorEditor* createEditor() override
    {
        return new juce::GenericAudioProcessorEditor (*this);
    }

    //==============================================================================
    // What the hooks saw.
    struct Calls
    {
        int prepareDsp = 0;
        int processDsp = 0;
        int resetDsp = 0;
        int processBypassedDsp = 0;
        int fillDryReference = 0;
        int upgradeState = 0;
    };

    Calls calls;
    bool sawFirstBlockAfterReset = false; // in the last processDsp
    bool sawResetWhileRunning = false;
    bool sawDelta = false;
    int sawSidechainChannels = -1; // -1: no side-chain in the last processDsp
    bool sawNonFinite = false;     // any processDsp input (main or side-chain) held NaN or Inf
    float sawPeak = 0.0f;          // largest magnitude processDsp ever saw in main
    double preparedRate = 0.0;
    int preparedBlockSize = 0;
    std::vector<int> upgradedFrom;

    std::function<void (juce::AudioBuffer<float>& main, juce::AudioBuffer<float>* sidechain)> onProcess;
    std::function<void (juce::AudioBuffer<float>& main)> onBypassed;
    std::function<bool (juce::AudioBuffer<float>& dry, int numChannels, int numSamples)> onFillDryReference;

    //==============================================================================
    // Latency controls.
    /** Reports a new latency now, as a product would from the message thread. */
    void changeLatency (int samples) { report (samples); }
    /** Reports a new latency from inside the next processDsp (audio thread). */
    void changeLatencyInNextBlock (int samples) { latencyInNextBlock.store (samples); }
    /** The value getLatencyHint returns (negative: no hint). */
    std::atomic<int> latencyHint { -1 };
    /** A gain on the processed signal besides "gain", so a test can tell processed from dry. */
    std::atomic<float> scale { 1.0f };
    /** The latency the product's own DSP delays by. */
    int productLatency() const { return ownLatency; }

    //==============================================================================
    // The fake clock.
    void advanceClock (std::uint32_t milliseconds) { clock.fetch_add (milliseconds); }
    void setClock (std::uint32_t milliseconds) { clock.store (milliseconds); }

    bool firstBlockAfterResetFlag() const { return firstBlockAfterReset; }

    static constexpr int ringLength = 1 << 17;

protected:
    void prepareDsp (double sampleRate, int maximumBlockSize) override
    {
        ++calls.prepareDsp;
        preparedRate = sampleRate;
        preparedBlockSize = maximumBlockSize;
        for (auto& channel : ring)
            channel.assign (ringLength, 0.0f);
        report (initialLatency);
    }

    void processDsp (juce::AudioBuffer<float>& main, juce::AudioBuffer<float>* sidechain) override
    {
        ++calls.processDsp;
        sawFirstBlockAfterReset = firstBlockAfterReset;
        sawResetWhileRunning = resetWhileRunning;
        sawDelta = delta.load();
        sawSidechainChannels = sidechain != nullptr ? sidechain->getNumChannels() : -1;
        inspect (main, true);
        if (sidechain != nullptr)
            inspect (*sidechain, false);

        if (onProcess)
            onProcess (main, sidechain);

        if (const auto pending = latencyInNextBlock.exchange (-1); pending >= 0)
            report (pending);

        delayAndScale (main);
    }

    void resetDsp() override
    {
        ++calls.resetDsp;
        for (auto& channel : ring)
            std::fill (channel.begin(), channel.end(), 0.0f);
        writePosition = 0;
    }

    bool fillDryReference (juce::AudioBuffer<float>& dry, int numChannels, int numSamples) override
    {
        ++calls.fillDryReference;
        return onFillDryReference ? onFillDryReference (dry, numChannels, numSamples) : false;
    }

    void processBypassedDsp (juce::AudioBuffer<float>& main) override
    {
        ++calls.processBypassedDsp;
        if (onBypassed)
            onBypassed (main);
    }

    void upgradeState (juce::ValueTree&, int fromVersion) override
    {
        ++calls.upgradeState;
        upgradedFrom.push_back (fromVersion);
    }

    int getLatencyHint() const override { return latencyHint.load(); }

    std::uint32_t getMillisecondCounter() const override
    {
        return useRealClock ? PlovisProcessor::getMillisecondCounter() : clock.load();
    }

public:
    /** Switches the frame to JUCE's real millisecond counter. */
    bool useRealClock = false;

private:
    void report (int samples)
    {
        ownLatency = juce::jlimit (0, ringLength - 1, samples);
        setDspLatency (samples);
    }

    void inspect (const juce::AudioBuffer<float>& buffer, bool isMain)
    {
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
            {
                const auto x = buffer.getSample (c, i);
                if (! std::isfinite (x))
                    sawNonFinite = true;
                else if (isMain)
                    sawPeak = std::max (sawPeak, std::abs (x));
            }
    }

    void delayAndScale (juce::AudioBuffer<float>& main)
    {
        const auto gain =
            juce::Decibels::decibelsToGain (apvts.getRawParameterValue ("gain")->load(), -1000.0f)
            * scale.load();
        const auto channels = std::min (main.getNumChannels(), (int) ring.size());
        const auto mask = ringLength - 1;
        for (int c = 0; c < channels; ++c)
        {
            auto* samples = main.getWritePointer (c);
            auto& line = ring[(size_t) c];
            auto position = writePosition;
            for (int i = 0; i < main.getNumSamples(); ++i)
            {
                line[(size_t) position] = samples[i];
                samples[i] = gain * line[(size_t) ((position - ownLatency) & mask)];
                position = (position + 1) & mask;
            }
        }

        writePosition = (writePosition + main.getNumSamples()) & mask;
    }

    const int initialLatency;
    std::atomic<int> latencyInNextBlock { -1 };
    std::atomic<std::uint32_t> clock { 1000 };
    std::array<std::vector<float>, 2> ring;
    int writePosition = 0;
    int ownLatency = 0;
};
} // namespace plovis::test
