#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace plovis::sarik
{
// g++ takes the scoped enumerator for a shadow of the kit's colour constant of the same name.
#if defined(__GNUC__) && ! defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
#endif
/** The plate finish of a plug-in instance, kept in its state; purple unless chosen otherwise. */
enum class Finish : int
{
    black = 0,
    purple = 1
};
#if defined(__GNUC__) && ! defined(__clang__)
#pragma GCC diagnostic pop
#endif

/** The fourteen colours of a finish. */
struct FinishColours
{
    juce::Colour textureA, textureB, textureC;
    juce::Colour highlight, highlightAlt;
    juce::Colour faceLight, faceMid, faceDark, faceDeep;
    juce::Colour screwLight, screwMid, screwDark;
    juce::Colour wellTop, wellBottom;
};

/** The finish stored in a state tree: absent means purple, any value other than 1 black. */
Finish getFinish (const juce::ValueTree& state);

/** Appends the "Colour" submenu that chooses the finish stored in the state stateInForce gives:
    asked when the menu is made, for the tick, and again when an item is chosen, which writes to the
    state in force then (a host may have restored another under the open menu). onChange follows a
    choice. */
void addFinishMenu (juce::PopupMenu& menu,
                    std::function<juce::ValueTree()> stateInForce,
                    std::function<void()> onChange);

/** The colours of a finish (black for 0, purple otherwise). */
const FinishColours& getFinishColours (Finish finish);
} // namespace plovis::sarik
