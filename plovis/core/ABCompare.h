#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

namespace plovis
{
/** Two parameter snapshots, A and B, one of which stands for the live parameters. The active
    slot's content is only the copy taken at the last switch; the live parameters are the truth
    for the active side. Operations run on the message thread; the lock lets the host read the
    slots for the plug-in state from another thread. */
class ABCompare : public juce::ChangeBroadcaster
{
public:
    explicit ABCompare (juce::AudioProcessorValueTreeState& state);
    ~ABCompare() override;

    /** Makes the given slot (clamped to 0..1) active: the live settings go into the slot that was
        active and the target's settings are applied, as one undo step "A/B switch" that also
        moves the slots back and forth. Does nothing for the slot that is already active. */
    void switchTo (int slot);

    /** Copies the live settings into the inactive slot. No parameter changes, no undo step. */
    void copyToOther();

    /** Reloads both slots from a saved "AB_COMPARE" tree: its "active" index and its first child
        as the inactive slot. Anything else leaves both slots empty and A active. */
    void restoreState (const juce::ValueTree& saved);

    /** The tree createStateTree gives once restoreState (saved) has run: the comparison as a
        restored state saves it before it is in place. */
    static juce::ValueTree stateTreeFor (const juce::ValueTree& saved);

    /** 0 for A, 1 for B. */
    int getActiveSlot() const;

    /** A copy of the inactive slot's snapshot, or an invalid tree when it is empty. */
    juce::ValueTree getOtherSlot() const;

    /** The "AB_COMPARE" tree the plug-in state saves: "active" and a copy of the inactive slot
        when it holds a snapshot, read together under the lock. */
    juce::ValueTree createStateTree() const;

private:
    struct Contents
    {
        std::array<juce::ValueTree, 2> slots;
        int activeSlot = 0;
    };

    class SwitchAction;

    Contents readContents() const;
    void publish (const Contents& contents);

    juce::AudioProcessorValueTreeState* state;
    std::array<juce::ValueTree, 2> slots;
    int activeSlot = 0;
    juce::CriticalSection lock;

    JUCE_DECLARE_WEAK_REFERENCEABLE (ABCompare)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ABCompare)
};
} // namespace plovis
