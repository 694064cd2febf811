#include "plovis/core/StateHandover.h"

#include "plovis/core/ParameterSnapshot.h"
#include "plovis/core/StateKeys.h"

namespace plovis
{
namespace
{
bool isMessageThread()
{
    // Without a message manager there is no other thread to hand anything to.
    const auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    return messageManager == nullptr || messageManager->isThisTheMessageThread();
}
} // namespace

StateHandover::StateHandover (juce::AudioProcessorValueTreeState& stateToHand,
                              ABCompare& comparisonToHand,
                              PluginState::Upgrader upgrader,
                              std::function<void()> afterRestore)
    : state (stateToHand)
    , comparison (comparisonToHand)
    , upgradeState (std::move (upgrader))
    , followRestore (std::move (afterRestore))
    , published (state.state.createCopy())
{
    state.state.addListener (this);
}

StateHandover::~StateHandover() { state.state.removeListener (this); }

void StateHandover::save (juce::MemoryBlock& destination)
{
    juce::ValueTree tree, savedComparison;
    {
        const juce::ScopedLock hold (copies);
        tree = (waiting.isValid() ? waiting.tree : published).createCopy();
        if (waiting.isValid())
            savedComparison = ABCompare::stateTreeFor (waiting.comparison);
    }

    if (! savedComparison.isValid())
        savedComparison = comparison.createStateTree();

    PluginState::encode (tree, state, savedComparison, destination);
}

bool StateHandover::restore (const void* data, int sizeInBytes)
{
    auto decoded = PluginState::decode (state, keys::stateType, data, sizeInBytes, upgradeState);

    if (! decoded.isValid())
        return false;

    {
        const juce::ScopedLock hold (restoring);
        setParameters (decoded.tree);
        const juce::ScopedLock holdCopies (copies);
        waiting = std::move (decoded);
    }

    if (isMessageThread())
        takeWaitingRestore();
    else
        triggerAsyncUpdate();

    return true;
}

// As the parameter state sets them from a tree it is given, here at once and on this thread: the
// audio takes the restored values from the parameters' atomics, and the host's automation may
// reach the parameters from any thread anyway.
void StateHandover::setParameters (const juce::ValueTree& tree)
{
    for (const auto& child : tree)
    {
        const auto id = child[keys::id].toString();
        auto* parameter = state.getParameter (id);

        if (parameter == nullptr || ! child.hasType (keys::param))
            continue;

        const auto value =
            static_cast<float> (child.getProperty (keys::value, defaultPlainValue (*parameter)));

        if (value != state.getRawParameterValue (id)->load())
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }
}

void StateHandover::takeWaitingRestore()
{
    if (putWaitingInPlace())
    {
        if (followRestore)
            followRestore();
        listeners.call ([] (Listener& l) { l.stateRestored(); });
    }
}

bool StateHandover::putWaitingInPlace()
{
    const juce::ScopedLock hold (restoring);
    PluginState::Decoded restored;
    {
        const juce::ScopedLock holdCopies (copies);
        // A tree of its own for the live state: saves go on copying the waiting one meanwhile.
        restored = { waiting.tree.createCopy(), waiting.comparison };
    }

    if (! restored.isValid())
        return false;

    // The values the parameters hold now, set by the restore and perhaps moved by the host's
    // automation since: replacing the tree then changes none of them again.
    PluginState::takeParameterValues (restored.tree, state);
    state.replaceState (restored.tree);
    comparison.restoreState (restored.comparison);

    const juce::ScopedLock holdCopies (copies);
    published = state.state.createCopy();
    waiting = {};
    return true;
}

void StateHandover::publish()
{
    auto copy = state.state.createCopy();
    const juce::ScopedLock hold (copies);
    published = std::move (copy);
}

void StateHandover::handleAsyncUpdate() { takeWaitingRestore(); }

void StateHandover::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // A parameter's value written back into its child: a save takes it from the parameter itself.
    if (property == keys::value && tree != state.state)
        return;

    publish();
}
} // namespace plovis
