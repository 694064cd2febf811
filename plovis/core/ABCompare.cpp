#include "plovis/core/ABCompare.h"

#include "plovis/core/ParameterSnapshot.h"
#include "plovis/core/ScopedBulkChange.h"
#include "plovis/core/StateKeys.h"

namespace plovis
{
namespace
{
const juce::String switchTransactionName { "A/B switch" };

int clampSlot (int slot) { return juce::jlimit (0, 1, slot); }
} // namespace

// Undo of a switch must move the slots back with the parameters: if the active index stayed
// where the switch put it, the next switch would capture the reverted settings over the slot
// that still held the other ones, and that setting would be gone. Slot trees are never changed
// in place, so holding them here by reference is as good as a copy.
class ABCompare::SwitchAction : public juce::UndoableAction
{
public:
    SwitchAction (ABCompare& owner, Contents beforeSwitch, Contents afterSwitch)
        : compare (&owner)
        , before (std::move (beforeSwitch))
        , after (std::move (afterSwitch))
    {
    }

    bool perform() override { return restore (after); }
    bool undo() override { return restore (before); }

private:
    bool restore (const Contents& contents)
    {
        if (auto* owner = compare.get())
            owner->publish (contents);

        return true;
    }

    juce::WeakReference<ABCompare> compare;
    Contents before, after;
};

ABCompare::ABCompare (juce::AudioProcessorValueTreeState& stateToCompare)
    : state (&stateToCompare)
{
}

ABCompare::~ABCompare() = default;

void ABCompare::switchTo (int slot)
{
    const auto target = clampSlot (slot);
    const auto before = readContents();

    if (target == before.activeSlot)
        return;

    auto after = before;
    after.slots[(size_t) before.activeSlot] = captureSnapshot (*state);

    if (! after.slots[(size_t) target].isValid())
        after.slots[(size_t) target] = after.slots[(size_t) before.activeSlot].createCopy();

    after.activeSlot = target;

    {
        const juce::ScopedLock scopedLock (lock);
        slots = after.slots;
    }

    auto* undoManager = state->undoManager;

    if (undoManager != nullptr)
        undoManager->beginNewTransaction (switchTransactionName);

    {
        const ScopedBulkChange bulkChange (*state);
        applySnapshot (*state, after.slots[(size_t) target]);
    }

    // The slot change joins the switch's transaction; without an undo manager (or inside an
    // undo, where none can be recorded) it is simply made.
    if (undoManager == nullptr || ! undoManager->perform (new SwitchAction (*this, before, after)))
        publish (after);
}

void ABCompare::copyToOther()
{
    auto snapshot = captureSnapshot (*state);

    {
        const juce::ScopedLock scopedLock (lock);
        slots[(size_t) (1 - activeSlot)] = std::move (snapshot);
    }

    sendChangeMessage();
}

void ABCompare::restoreState (const juce::ValueTree& saved)
{
    auto settled = stateTreeFor (saved);
    Contents restored;
    restored.activeSlot = static_cast<int> (settled[keys::active]);

    if (settled.getNumChildren() > 0)
    {
        restored.slots[(size_t) (1 - restored.activeSlot)] = settled.getChild (0);
        settled.removeChild (0, nullptr);
    }

    publish (restored);
}

juce::ValueTree ABCompare::stateTreeFor (const juce::ValueTree& saved)
{
    juce::ValueTree tree (keys::abCompare);
    const auto comparison = saved.hasType (keys::abCompare);
    tree.setProperty (keys::active, comparison ? readClampedInt (saved[keys::active], 0, 1) : 0, nullptr);

    if (comparison && saved.getNumChildren() > 0)
        tree.appendChild (saved.getChild (0).createCopy(), nullptr);

    return tree;
}

int ABCompare::getActiveSlot() const
{
    const juce::ScopedLock scopedLock (lock);
    return activeSlot;
}

juce::ValueTree ABCompare::getOtherSlot() const
{
    const juce::ScopedLock scopedLock (lock);
    return slots[(size_t) (1 - activeSlot)].createCopy();
}

juce::ValueTree ABCompare::createStateTree() const
{
    juce::ValueTree tree (keys::abCompare);
    const juce::ScopedLock scopedLock (lock);
    tree.setProperty (keys::active, activeSlot, nullptr);

    if (const auto& other = slots[(size_t) (1 - activeSlot)]; other.isValid())
        tree.appendChild (other.createCopy(), nullptr);

    return tree;
}

ABCompare::Contents ABCompare::readContents() const
{
    const juce::ScopedLock scopedLock (lock);
    return { slots, activeSlot };
}

void ABCompare::publish (const Contents& contents)
{
    {
        const juce::ScopedLock scopedLock (lock);
        slots = contents.slots;
        activeSlot = contents.activeSlot;
    }

    sendChangeMessage();
}
} // namespace plovis
