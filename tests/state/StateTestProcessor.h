/*
 * Lets state tests save, restore and upgrade a processor's parameters through PluginState and
 * count what a host would be told. A test writes with setPlain, which reaches apvts and, through
 * the processor, a HostCallCounter listening to it. Saving and restoring hand the same apvts and
 * abCompare to PluginState, and each upgrade callback during a read is logged in upgradedFrom. A
 * HostCallCounter must be destroyed before the processor it watches.
 */
#pragma once

#include "plovis/core/ABCompare.h"
#include "plovis/core/PluginState.h"
#include "plovis/core/StateKeys.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>
#include <vector>

namespace plovis::test
{
/** A small processor with a parameter state over an undo manager, shaped like a product: a few
    float, boolean and choice parameters including "release" and "autoRelease", and "bypass"
    last. Its state calls are the framework's plug-in state. The IDs are deliberately not in alphabetical
   order, so list order shows. */
class StateTestProcessor : public juce::AudioProcessor
{
public:
    StateTestProcessor()
        : apvts (*this, &undoManager, keys::stateType, makeLayout())
        , abCompare (apvts)
    {
    }

    static juce::AudioProcessorValueTreeState::ParameterLayout makeLayout()
    {
        // The push_back order sets the index a listener is given: depth is 0, release 1,
        // autoRelease 2, mode 3, mix 4 and bypass 5. Inserting a parameter shifts those after it.
        std::vector<std::unique_ptr<juce::RangedAudioParameter>> parameters;
        parameters.push_back (std::make_unique<juce::AudioParameterFloat> (
            juce::ParameterID { "depth", 1 }, "Depth", juce::NormalisableRange<float> (0.0f, 100.0f), 50.0f));
        // Interval 0 means no snapping, and skew 0.3 gives low values more travel: the default 200
        // lies at (190 / 990) ^ 0.3, about 0.61, while normalised 0.5 is about 108.
        parameters.push_back (std::make_unique<juce::AudioParameterFloat> (
            juce::ParameterID { "release", 1 },
            "Release",
            juce::NormalisableRange<float> (10.0f, 1000.0f, 0.0f, 0.3f),
            200.0f));
        parameters.push_back (std::make_unique<juce::AudioParameterBool> (
            juce::ParameterID { "autoRelease", 1 }, "Auto", false));
        parameters.push_back (std::make_unique<juce::AudioParameterChoice> (
            juce::ParameterID { "mode", 1 }, "Mode", juce::StringArray { "Soft", "Hard", "Mid/Side" }, 0));
        parameters.push_back (std::make_unique<juce::AudioParameterFloat> (
            juce::ParameterID { "mix", 1 }, "Mix", juce::NormalisableRange<float> (0.0f, 100.0f), 100.0f));
        parameters.push_back (std::make_unique<juce::AudioParameterBool> (
            juce::ParameterID { keys::bypassId, 1 }, "Bypass", false));
        return { parameters.begin(), parameters.end() };
    }

    // The ID must be one that makeLayout registers, because getParameter returns null for others.
    juce::RangedAudioParameter& parameter (const juce::String& id) { return *apvts.getParameter (id); }

    // Parameters hold a normalised 0 to 1 value, so it is mapped back to its own range: mode at
    // 0.5 reads as 1, "Hard".
    float plain (const juce::String& id)
    {
        auto& p = parameter (id);
        return p.convertFrom0to1 (p.getValue());
    }

    // Takes a value in the parameter's own range, so depth 25 is sent as 0.25. The host is
    // notified, but no gesture is begun or ended here.
    void setPlain (const juce::String& id, float value)
    {
        auto& p = parameter (id);
        p.setValueNotifyingHost (p.convertTo0to1 (value));
    }

    const juce::String getName() const override { return "StateTest"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return "Default"; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock& destData) override
    {
        PluginState::write (apvts, abCompare, destData);
    }

    void setStateInformation (const void* data, int sizeInBytes) override
    {
        PluginState::read (apvts,
                           abCompare,
                           data,
                           sizeInBytes,
                           [this] (juce::ValueTree& tree, int fromVersion)
                           {
                               // Logged before onUpgrade runs, so a callback that looks at the
                               // list finds its own version in it.
                               upgradedFrom.push_back (fromVersion);

                               // Calling an empty std::function throws, and tests may leave this
                               // one unset.
                               if (onUpgrade)
                                   onUpgrade (tree, fromVersion);
                           });
    }

    /** The versions the state was upgraded from, in call order, and an optional look inside. */
    std::vector<int> upgradedFrom;
    std::function<void (juce::ValueTree& tree, int fromVersion)> onUpgrade;

    // The declaration order matters: apvts is given the undo manager's address and abCompare is
    // given apvts, so each must be built before, and destroyed after, the one that uses it.
    juce::UndoManager undoManager { 30000, 30 };
    juce::AudioProcessorValueTreeState apvts;
    plovis::ABCompare abCompare;
};

/** Counts what a host would see of parameter changes: gesture begins and ends, and value
    notifications, per parameter index. */
class HostCallCounter : private juce::AudioProcessorListener
{
public:
    explicit HostCallCounter (juce::AudioProcessor& processorToWatch)
        : processor (processorToWatch)
    {
        processor.addListener (this);
    }

    ~HostCallCounter() override { processor.removeListener (this); }

    int gestureBegins = 0;
    int gestureEnds = 0;
    int valueChanges = 0;
    std::vector<int> changedIndices;

private:
    // Runs on whichever thread changes the parameter, and the counters have no lock, so change
    // parameters and read the counts on one thread.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override
    {
        ++valueChanges;
        changedIndices.push_back (index);
    }

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++gestureBegins; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override { ++gestureEnds; }

    juce::AudioProcessor& processor;
};
} // namespace plovis::test
