#pragma once

#include "plovis/ui/Accent.h"
#include "plovis/ui/widgets/FrameClock.h"
#include "plovis/ui/widgets/RefreshAttachment.h"
#include "plovis/ui/widgets/Smoother.h"
#include "plovis/ui/widgets/WheelSteps.h"
#include "plovis/ui/widgets/WindowPressWatcher.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>

namespace plovis
{
/** The rotary control of one parameter. It follows the parameter through an attachment and
    animates the shown value; vertical drag, the wheel, keys, a context menu and a typed value
    change it, each user action inside one change gesture so the host and the undo history see one
    step. It draws itself in the look of the skin in force.

    The parameter and the undo manager must outlive the knob. */
class Knob : public juce::Component
{
public:
    /** Where the lit range starts: the bottom of the sweep, or its top centre. */
    enum class Style
    {
        unipolar = 0,
        bipolar = 1
    };

    /** The knob as a ranged value for accessibility clients: 0 to 1 in steps of 0.01, read as the
        knob's own text, each change one gesture. */
    class ValueInterface : public juce::AccessibilityValueInterface
    {
    public:
        explicit ValueInterface (Knob& owner)
            : knob (owner)
        {
        }

        bool isReadOnly() const override { return false; }
        double getCurrentValue() const override;
        juce::String getCurrentValueAsString() const override;
        void setValue (double newValue) override;
        void setValueAsString (const juce::String& newValue) override;
        AccessibleValueRange getRange() const override;

    private:
        Knob& knob;
    };

    /** The context menu's items. */
    enum MenuItem
    {
        resetItem = 1,
        enterValueItem = 2,
        copyValueItem = 3,
        pasteValueItem = 4
    };

    Knob (juce::RangedAudioParameter& parameter,
          juce::UndoManager* undoManager,
          const juce::String& label,
          Style style);
    ~Knob() override;

    //==============================================================================
    /** Called after every value the knob itself sets. */
    std::function<void()> onValueChange;
    /** Maps a proposed normalised value before it is set; the second argument is the parameter's
        present normalised value. */
    std::function<float (float proposed, float current)> snapFunction;
    /** A non-empty result replaces the value text. */
    std::function<juce::String()> textFunction;
    /** A default of the knob's own, in plain units, for the resets. */
    std::function<float()> defaultValueFunction;
    /** The wheel's step in plain units; made from the parameter at construction. */
    wheel::StepFunction wheelStepFunction;

    /** Accent of the instrument and studio looks in place of the palette's. */
    std::optional<Accent> accentOverride;
    /** Draw the value text (or the Sarik value well). */
    bool showValue = true;
    /** Sarik skin: only the value well, filling the knob. */
    bool valueOnly = false;
    /** Instrument skin: 0 large, 1 medium, 2 small. */
    int size = 1;

    //==============================================================================
    /** Sets the parameter to a normalised value, through the snap function; without inGesture the
        change is a gesture of its own. */
    void setNormalised (float newValue, bool inGesture);

    /** Back to the knob's own default when it has one, else the parameter's; one gesture. */
    void resetToDefault();

    /** The text the knob shows for its value. */
    juce::String getDisplayText() const;

    /** Applies a typed or pasted value as one gesture; false when the text was refused. */
    bool setValueFromText (const juce::String& text);

    /** True when the system clipboard holds something that looks like a value. */
    bool clipboardHasValue() const;

    /** True for a short text (under 24 characters, trimmed) with a digit in it. */
    static bool looksLikeValue (const juce::String& text);

    /** The context menu, as showMenu shows it. */
    juce::PopupMenu createMenu() const;

    /** What choosing a menu item does. */
    void performMenuItem (int itemId);

    void closeTextEntry();
    void closeTextEntryAsync();

    /** One animation step at a display refresh (seconds, monotonic). True when something moved
        visibly and a repaint was asked for; a settled knob, and the tail of a glide moving by less
        than can be seen, ask for none (its landing does). */
    bool refresh (double nowSeconds);

    //==============================================================================
    juce::RangedAudioParameter& getParameter() const noexcept { return parameter; }
    const juce::String& getLabel() const noexcept { return label; }
    Style getStyle() const noexcept { return style; }
    /** The parameter's normalised value as last reported. */
    float getValue() const noexcept { return value; }
    /** The animated value the dial shows. */
    float getDisplayedValue() const noexcept { return valueSmoother.current; }
    float getHoverAmount() const noexcept { return hoverSmoother.current; }
    float getDragAmount() const noexcept { return dragSmoother.current; }
    bool isDragging() const noexcept { return dragging; }
    juce::TextEditor* getTextEntry() const noexcept { return textEntry.get(); }
    juce::Rectangle<float> getDialBounds() const noexcept { return dialBounds; }
    juce::Rectangle<int> getLabelBounds() const noexcept { return labelBounds; }
    juce::Rectangle<int> getValueBounds() const noexcept { return valueBounds; }

    /** The dial's angle for a normalised value: radians clockwise from straight up, over a
        270-degree sweep from -135 to +135 degrees. */
    static float angleFor (float normalised) noexcept;

    //==============================================================================
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void enablementChanged() override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void focusGained (FocusChangeType cause) override;
    void focusLost (FocusChangeType cause) override;
    void resized() override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    /** A drag starts once the pointer has moved this far from the press, in pixels. */
    static constexpr int dragThreshold = 3;
    /** Vertical travel over the whole range, in pixels; ten times as far with Shift. */
    static constexpr float dragTravel = 220.0f;
    static constexpr float fineDragShare = 0.1f;
    /** Share horizontal movement counts for. */
    static constexpr float horizontalShare = 0.25f;

private:
    void parameterChanged (float plainValue);
    void beginDrag (const juce::MouseEvent& e);
    float dragDelta (juce::Point<int> offset, bool fine) const;
    void endDragAndRestorePointer();
    float wheelStepFrom (float normalised, int direction, bool fine) const;
    void showMenu();
    void showTextEntry();
    void layOutInstrument();
    void layOutStudio();
    void layOutSarik();

    juce::RangedAudioParameter& parameter;
    juce::ParameterAttachment attachment;
    juce::String label;
    Style style;

    float value = 0.0f;
    Smoother valueSmoother { 0.0f, 0.0f, 45.0f };
    Smoother hoverSmoother { 0.0f, 0.0f, 80.0f };
    Smoother dragSmoother { 0.0f, 0.0f, 60.0f };
    FrameClock clock;
    RefreshAttachment refreshAttachment;

    bool armed = false;
    bool dragging = false;
    juce::Point<int> dragStart;
    bool dragFine = false;
    float dragBase = 0.0f;

    juce::Rectangle<float> dialBounds;
    juce::Rectangle<int> labelBounds;
    juce::Rectangle<int> valueBounds;

    std::unique_ptr<juce::TextEditor> textEntry;
    // Tells one opened editor from the next, so a deferred close never closes a later one.
    int textEntryGeneration = 0;
    WindowPressWatcher outsideClickWatcher { *this };

    float wheelStep = 0.04f;
    float wheelRemainder = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Knob)
};
} // namespace plovis
