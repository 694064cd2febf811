/*
 * Reads, offers and colours the finish held in a state tree. It is stored as a plain integer, and
 * both the getter and the menu's tick compare that integer with the purple value, so they agree
 * even on an unexpected number. A pick writes the property first and calls onChange afterwards, so
 * the callback can already read the new finish from the state.
 */
#include "plovis/ui/sarik/Finish.h"

#include "plovis/core/StateKeys.h"

namespace plovis::sarik
{
namespace
{
constexpr int purpleValue = static_cast<int> (Finish::purple);
constexpr int blackValue = static_cast<int> (Finish::black);

// A tree without the property, an invalid tree included, gives the purple value.
int storedFinish (const juce::ValueTree& state)
{
    return static_cast<int> (state.getProperty (keys::sarikFinish, purpleValue));
}

juce::PopupMenu::Item finishItem (const juce::String& name,
                                  int value,
                                  bool ticked,
                                  std::function<juce::ValueTree()> stateInForce,
                                  std::function<void()> onChange)
{
    juce::PopupMenu::Item item (name);
    item.setTicked (ticked);
    item.setAction (
        [stateInForce, onChange, value]
        {
            // The returned tree is a handle to shared data, so setting the property on this
            // temporary changes the state itself. The null undo manager keeps the choice out of
            // the undo history.
            if (stateInForce)
                stateInForce().setProperty (keys::sarikFinish, value, nullptr);
            if (onChange)
                onChange();
        });
    return item;
}
} // namespace

Finish getFinish (const juce::ValueTree& state)
{
    // A stored 7 gives black, just as 0 does.
    return storedFinish (state) == purpleValue ? Finish::purple : Finish::black;
}

void addFinishMenu (juce::PopupMenu& menu,
                    std::function<juce::ValueTree()> stateInForce,
                    std::function<void()> onChange)
{
    // Without a stateInForce function an empty tree stands in, which ticks Purple.
    const auto purple = storedFinish (stateInForce ? stateInForce() : juce::ValueTree()) == purpleValue;
    juce::PopupMenu colours;
    colours.addItem (finishItem ("Purple", purpleValue, purple, stateInForce, onChange));
    colours.addItem (finishItem ("Black", blackValue, ! purple, stateInForce, onChange));
    menu.addSubMenu ("Colour", colours, true);
}

const FinishColours& getFinishColours (Finish finish)
{
    // Both sets are filled by position, in the field order of FinishColours, so reordering its
    // fields would silently recolour them. Being static, they outlive the call and the returned
    // reference stays valid.
    static const FinishColours black { juce::Colour (24, 24, 27),    juce::Colour (10, 10, 12),
                                       juce::Colour (17, 17, 20),    juce::Colour (232, 234, 240),
                                       juce::Colour (214, 216, 222), juce::Colour (0xffcbcbd0),
                                       juce::Colour (0xff4d4d52),    juce::Colour (0xff1b1b1e),
                                       juce::Colour (0xff070709),    juce::Colour (0xff8c8c92),
                                       juce::Colour (0xff36363c),    juce::Colour (0xff0c0c0e),
                                       juce::Colour (0xff070709),    juce::Colour (0xff141416) };
    static const FinishColours purple { juce::Colour (32, 25, 64),    juce::Colour (18, 14, 38),
                                        juce::Colour (25, 19, 52),    juce::Colour (222, 210, 255),
                                        juce::Colour (170, 195, 255), juce::Colour (0xffc4b8f2),
                                        juce::Colour (0xff4b3f86),    juce::Colour (0xff1a1533),
                                        juce::Colour (0xff07060d),    juce::Colour (0xff8d84b3),
                                        juce::Colour (0xff3a3360),    juce::Colour (0xff0d0b18),
                                        juce::Colour (0xff07060f),    juce::Colour (0xff141127) };
    // The fallback is purple here: a Finish cast from 2 would give purple, while getFinish turns a
    // stored 2 into black.
    return finish == Finish::black ? black : purple;
}
} // namespace plovis::sarik
