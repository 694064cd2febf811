#pragma once

#include "ostrel/engine/SpectralReducer.h"
#include "plovis/core/FactoryPreset.h"
#include "plovis/core/PlovisProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <vector>

namespace ostrel
{
/** The product's processor: the framework's processor around the spectral engine. It hands the
    framework its parameters and factory presets, runs the engine on every block with a short
    fade-in after resets, drives the automatic release from the reduction actually applied,
    watches the side-chain key for silence and applies the Output gain. */
class OstrelProcessor : public plovis::PlovisProcessor
{
public:
    OstrelProcessor();
    ~OstrelProcessor() override;

    static ParameterList createParameterLayout();
    static std::vector<plovis::FactoryPreset> createFactoryPresets();

    double getTailLengthSeconds() const override;
    juce::AudioProcessorEditor* createEditor() override;

    /** Key silence that lasts longer than this asks the editor to warn. */
    static constexpr double keySilenceSeconds = 0.5;
    /** A key sample above this counts as signal. */
    static constexpr float keySignalThreshold = 1.0e-5f;

    /** The count of samples without key signal after another numSamples of them; it holds at
        the largest int instead of wrapping. */
    static int addSilentSamples (int silentSamples, int numSamples);

    // What the editor shows of the engine. Each is one word written by the audio thread and read
    // whole on the message thread, so the editor needs no lock and never reaches into the engine.

    /** The reduction of a display band in dB (positive = reduction), already scaled by the mix;
        0 outside the band range. */
    float getDisplayReductionDb (int band) const noexcept
    {
        return juce::isPositiveAndBelow (band, SpectralReducer::numDisplayBands)
                   ? reducer.displayReductionDb[(size_t) band].load (std::memory_order_relaxed)
                   : 0.0f;
    }

    /** The engine's FFT size, 0 until prepared. */
    int getFftSize() const noexcept { return reducer.fftSize.load (std::memory_order_relaxed); }

    /** Half the engine's FFT size, 0 until prepared. */
    int getHalfFftSize() const noexcept { return reducer.halfFftSize.load (std::memory_order_relaxed); }

    /** The side-chain key warning is due. */
    bool isKeySilent() const noexcept { return keySilent.load (std::memory_order_relaxed); }

protected:
    void prepareDsp (double sampleRate, int maximumBlockSize) override;
    void processDsp (juce::AudioBuffer<float>& main, juce::AudioBuffer<float>* sidechain) override;
    void resetDsp() override;
    void processBypassedDsp (juce::AudioBuffer<float>& main) override;

private:
    juce::AudioParameterFloat* depthParam;
    juce::AudioParameterFloat* selectivityParam;
    juce::AudioParameterFloat* sharpnessParam;
    juce::AudioParameterFloat* attackParam;
    juce::AudioParameterFloat* releaseParam;
    juce::AudioParameterFloat* lowParam;
    juce::AudioParameterFloat* highParam;
    juce::AudioParameterFloat* mixParam;
    juce::AudioParameterFloat* linkParam;
    juce::AudioParameterFloat* outputParam;
    juce::AudioParameterChoice* modeParam;
    juce::AudioParameterBool* externalScParam;

    float lastReductionDb = 0.0f;
    float releaseTrackDb = 0.0f;

public:
    /** The engine; the editor reads its display curve and FFT size. */
    SpectralReducer reducer;

private:
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> outputGain { 1.0f };

public:
    /** External Sidechain is on and the key has been silent for more than half a second. Written
        on the audio thread, read by the editor. */
    std::atomic<bool> keySilent { false };

private:
    int keySilentSamples = 0;
    std::atomic<double> tailSeconds { 0.05 };
    bool hasProcessed = false;
    float fadeGain = 1.0f;
    float fadeStep = 1.0f;

    struct Key
    {
        std::array<const float*, 2> channels {};
        int numChannels = 0;
    };

    template <typename ParameterType>
    ParameterType* lookUp (const juce::String& id);

    bool isAutoRelease() const;
    void takeReset();
    void fadeIn (juce::AudioBuffer<float>& main, int numChannels, int numSamples);
    static Key keyOf (const juce::AudioBuffer<float>* sidechain);
    void updateReducerParams (const Key& key, bool autoRelease);
    void watchKey (const juce::AudioBuffer<float>* sidechain, const Key& key, int numSamples);
    void applyOutputGain (juce::AudioBuffer<float>& main, int numSamples, bool jump);
    float effectiveReductionDb() const;
    void trackAutoRelease (float effectiveDb, int numSamples);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OstrelProcessor)
};
} // namespace ostrel
