/*
 * Ties a dropdown to a choice parameter in both directions. The functions set on the dropdown read
 * the parameter at each call, so no copy of the current choice is kept here that could go stale. A
 * pick from the menu or through onSelect goes to the parameter by way of the attachment, whose
 * callback then repaints the dropdown and changes its help text.
 */
#include "plovis/ui/sarik/ChoiceAttachment.h"

#include "plovis/ui/widgets/HelpText.h"

namespace plovis::sarik
{
namespace
{
constexpr int longestTitle = 32;
}

ChoiceAttachment::ChoiceAttachment (GlassDropdown& control,
                                    juce::AudioParameterChoice& choiceParameter,
                                    juce::UndoManager* undoManager,
                                    juce::StringArray helps)
    : dropdown (control)
    , parameter (choiceParameter)
    , itemHelps (std::move (helps))
    , attachment (
          parameter,
          [this] (float) { parameterChanged(); },
          undoManager)
{
    dropdown.getText = [this] { return parameter.choices[parameter.getIndex()]; };
    dropdown.getSelectedIndex = [this] { return parameter.getIndex(); };
    dropdown.getNumItems = [this] { return parameter.choices.size(); };
    dropdown.onSelect = [this] (int index) { choose (index); };
    dropdown.fillMenu = [this] (juce::PopupMenu& menu) { fillMenu (menu); };
    dropdown.setTitle (parameter.getName (longestTitle));
    // Runs parameterChanged once, so that the help text of the starting choice is set without
    // waiting for a change.
    attachment.sendInitialUpdate();
}

void ChoiceAttachment::parameterChanged()
{
    dropdown.repaint();

    // Choices without a help text of their own keep the one shown before.
    const auto index = parameter.getIndex();
    if (juce::isPositiveAndBelow (index, itemHelps.size()))
        setHelp (dropdown, itemHelps[index]);
}

void ChoiceAttachment::choose (int index)
{
    // The attachment takes the plain value, not the normalised 0 to 1 one: index 2 is passed as
    // 2.0f. Picking the choice already in force starts no gesture.
    attachment.setValueAsCompleteGesture (static_cast<float> (index));
}

void ChoiceAttachment::fillMenu (juce::PopupMenu& menu)
{
    const auto current = parameter.getIndex();
    const juce::Component::SafePointer<GlassDropdown> alive (&dropdown);

    for (int i = 0; i < parameter.choices.size(); ++i)
    {
        juce::PopupMenu::Item item (parameter.choices[i]);
        item.setTicked (i == current);
        // A choice made after the dropdown (and so this attachment) went does nothing.
        item.setAction (
            [this, alive, i]
            {
                if (alive != nullptr)
                    choose (i);
            });
        menu.addItem (std::move (item));
    }
}
} // namespace plovis::sarik
