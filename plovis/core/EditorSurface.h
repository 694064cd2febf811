#pragma once

#include "plovis/core/ABCompare.h"
#include "plovis/core/AnalyzerFifo.h"
#include "plovis/core/LevelMeterSource.h"
#include "plovis/core/PresetManager.h"
#include "plovis/core/StateHandover.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace plovis
{
class PlovisProcessor;

/** Everything an editor may reach on its processor, and nothing more. Editors, their widgets and
    tests stand on this surface instead of on the processor's members, so the processor stays free
    to rearrange its inside. It holds only a reference: copy it freely while the processor lives. */
class EditorSurface
{
public:
    explicit EditorSurface (PlovisProcessor& processor) noexcept;

    /** The processor as JUCE knows it, for the editor base class. */
    juce::AudioProcessor& getAudioProcessor() const noexcept;

    juce::AudioProcessorValueTreeState& getParameterState() const noexcept;
    juce::UndoManager& getUndoManager() const noexcept;
    PresetManager& getPresetManager() const noexcept;
    ABCompare& getABCompare() const noexcept;

    /** The "bypass" parameter, or none when the processor has no ranged one. */
    juce::RangedAudioParameter* getBypassParameter() const noexcept;

    LevelMeterSource& getInputMeter() const noexcept;
    LevelMeterSource& getOutputMeter() const noexcept;
    AnalyzerFifo& getInputAnalyzerFifo() const noexcept;
    AnalyzerFifo& getOutputAnalyzerFifo() const noexcept;

    //==============================================================================
    bool isDeltaOn() const noexcept;
    void setDelta (bool on) noexcept;

    bool isMatchOn() const noexcept;
    /** Match switched by hand: ends a matched bypass's bookkeeping, leaving "bypass" alone. */
    void setMatchByHand (bool on) noexcept;
    /** The published match gain in dB (0 until the audio thread has measured one). */
    float getMatchGainDb() const noexcept;

    bool isMatchedBypassActive() const noexcept;
    /** Alt-click on Bypass: bypass at equal loudness, or back; one undo step. */
    bool toggleMatchedBypass();

    //==============================================================================
    /** The saved interface scale, always usable: 1 when absent or damaged, else within range. */
    float getUiScale() const;
    void setUiScale (float scale);

    /** The instance's state tree, which holds the Sarik finish ("sarikFinish"): the one in force
        at the call, since a restore replaces it. */
    juce::ValueTree getInstanceState() const;

    /** Puts a state a host restored on another thread in place now, if one waits. */
    void takeWaitingRestore() const;
    /** A listener hears of every restored state once it is in place, on the message thread. */
    void addRestoreListener (StateHandover::Listener* listener) const;
    void removeRestoreListener (StateHandover::Listener* listener) const;

private:
    PlovisProcessor& processor;
};
} // namespace plovis
