#pragma once

#include "plovis/core/ABCompare.h"
#include "plovis/core/PluginState.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

namespace plovis
{
/** The plug-in state as a host's save and restore calls reach it, from whatever thread the host
    makes them on. The live state tree, its undo history and all that listens to them belong to the
    message thread; a host thread touches none of them and never waits for the message thread.

    A save anywhere reads a copy of the tree that the message thread keeps current, with the
    parameters' own values. A restore anywhere sets the parameters at once, so that the audio and
    every later save have them, and hands the tree and the A/B slots to the message thread, which
    puts them in place, clears the undo history and tells its listeners. Until then a save returns
    the state restored. */
class StateHandover final
    : private juce::ValueTree::Listener
    , private juce::AsyncUpdater
{
public:
    /** Hears of a restored state once it is in place, on the message thread. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void stateRestored() = 0;
    };

    /** followRestore runs on the message thread once a restored state is in place, before the
        listeners hear of it. Built on the message thread, after the state's first content. */
    StateHandover (juce::AudioProcessorValueTreeState& state,
                   ABCompare& comparison,
                   PluginState::Upgrader upgradeState,
                   std::function<void()> followRestore);
    ~StateHandover() override;

    /** The chunk of the state in force: any thread. */
    void save (juce::MemoryBlock& destination);

    /** Restores from a chunk: any thread. Anything that is not a valid chunk changes nothing;
        true when the state was restored. */
    bool restore (const void* data, int sizeInBytes);

    /** Puts a restore made on another thread in place now, if one waits; message thread. */
    void takeWaitingRestore();

    void addListener (Listener* listener) { listeners.add (listener); }
    void removeListener (Listener* listener) { listeners.remove (listener); }

private:
    juce::AudioProcessorValueTreeState& state;
    ABCompare& comparison;
    const PluginState::Upgrader upgradeState;
    const std::function<void()> followRestore;
    juce::ListenerList<Listener> listeners;

    // Held by a restore from setting the parameters to handing its tree over, and by the message
    // thread while it puts one in place: two restores never interleave their values.
    juce::CriticalSection restoring;
    // Held only to copy a tree in or out of the two below; nothing else is taken under it.
    juce::CriticalSection copies;
    juce::ValueTree published;
    PluginState::Decoded waiting;

    void setParameters (const juce::ValueTree& tree);
    bool putWaitingInPlace();
    void publish();

    void handleAsyncUpdate() override;
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override { publish(); }
    void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) override { publish(); }
    void valueTreeChildOrderChanged (juce::ValueTree&, int, int) override { publish(); }
    void valueTreeRedirected (juce::ValueTree&) override { publish(); }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StateHandover)
};
} // namespace plovis
