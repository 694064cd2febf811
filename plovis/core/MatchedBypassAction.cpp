/*
 * Writes one set of flags into the caller's variables, `after` on perform() and `before` on
 * undo(); the targets are held by reference, so they must outlive the action.
 */
#include "plovis/core/MatchedBypassAction.h"

namespace plovis
{
MatchedBypassAction::MatchedBypassAction (Targets targetsToUse, Flags flagsBefore, Flags flagsAfter)
    : targets (targetsToUse)
    , before (flagsBefore)
    , after (flagsAfter)
{
}

bool MatchedBypassAction::perform()
{
    apply (after);
    return true;
}

bool MatchedBypassAction::undo()
{
    apply (before);
    return true;
}

void MatchedBypassAction::apply (const Flags& flags)
{
    targets.match.store (flags.match);
    targets.latched.store (flags.latched);
    targets.savedMatch = flags.savedMatch;
}
} // namespace plovis
