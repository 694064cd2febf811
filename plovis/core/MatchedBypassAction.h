#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <atomic>

namespace plovis
{
/** The Match flags a matched bypass changes, as one undoable action. It sits in the same undo
    step as the "bypass" change, so undoing the matched bypass also restores Match and the
    latch instead of leaving Match on with bypass off. */
class MatchedBypassAction : public juce::UndoableAction
{
public:
    struct Flags
    {
        bool match = false;
        bool latched = false;
        bool savedMatch = false;
    };

    struct Targets
    {
        std::atomic<bool>& match;
        std::atomic<bool>& latched;
        bool& savedMatch;
    };

    MatchedBypassAction (Targets targets, Flags before, Flags after);

    bool perform() override;
    bool undo() override;

private:
    void apply (const Flags& flags);

    Targets targets;
    Flags before;
    Flags after;
};
} // namespace plovis
