#pragma once

#include "plovis/ui/widgets/FrameClock.h"
#include "plovis/ui/widgets/RefreshAttachment.h"
#include "plovis/ui/widgets/Smoother.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace plovis
{
/** An on/off chip with a label and an optional icon; in the instrument skin a raised key with a
    lamp. Bound to a parameter it follows and sets it, one complete gesture per toggle; unbound it
    holds its own state and reports changes through onToggle. It acts on a release inside it. */
class ToggleChip : public juce::Component
{
public:
    ToggleChip (const juce::String& label,
                juce::RangedAudioParameter* parameter,
                juce::UndoManager* undoManager);

    /** Called with the new state after every toggle. */
    std::function<void (bool)> onToggle;
    /** When set, an Alt-click calls it instead of toggling. */
    std::function<void()> onAltClick;

    /** Flips the state: through the parameter when bound, else locally; then onToggle. */
    void toggle();

    /** A state that comes from outside (not a user toggle): the lamp glides there, nothing is
        called back. */
    void setOn (bool shouldBeOn);
    bool isOn() const noexcept { return on; }

    /** Changes the text shown (a readout such as the Match gain); repaints when it changed. */
    void setLabel (const juce::String& newLabel);
    const juce::String& getLabel() const noexcept { return label; }

    void setIcon (juce::Path newIcon);
    void setWarning (bool shouldWarn);

    /** One animation step at a display time stamp in seconds; true when something moved visibly
        and a repaint was asked for (a glide's tail moving by less than a colour step does not). */
    bool refresh (double nowSeconds);

    const Smoother& getOnSmoother() const noexcept { return onSmoother; }
    const Smoother& getHoverSmoother() const noexcept { return hoverSmoother; }

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void enablementChanged() override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void focusGained (FocusChangeType) override { repaint(); }
    void focusLost (FocusChangeType) override { repaint(); }
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    void showState (bool shouldBeOn);
    void paintKey (juce::Graphics& g, juce::Rectangle<float> r);
    void paintPill (juce::Graphics& g, juce::Rectangle<float> r);

    juce::String label;
    std::unique_ptr<juce::ParameterAttachment> attachment;
    bool on = false;
    bool warning = false;
    bool hasIcon = false;
    juce::Path icon;
    Smoother hoverSmoother { 0.0f, 0.0f, 80.0f };
    Smoother onSmoother { 0.0f, 0.0f, 70.0f };
    FrameClock clock;
    RefreshAttachment vblank;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ToggleChip)
};
} // namespace plovis
