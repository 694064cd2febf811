#pragma once

#include "plovis/core/EditorSurface.h"
#include "plovis/ui/Accent.h"
#include "plovis/ui/LookAndFeel.h"
#include "plovis/ui/RenderScaleCache.h"
#include "plovis/ui/Skin.h"
#include "plovis/ui/XEventDrain.h"
#include "plovis/ui/editor/FooterBar.h"
#include "plovis/ui/editor/HeaderBar.h"
#include "plovis/ui/editor/TimedCallback.h"
#include "plovis/ui/sarik/Finish.h"
#include "plovis/ui/widgets/ToggleChip.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace plovis
{
class PlovisProcessor;

/** The framework's editor. A product editor derives from it, adds its components to the Content,
    places them in layoutBody and calls finishSetup last. Everything is laid out once at the base
    size inside the Content, which is scaled as a whole: resizing the window only changes one
    transform. The shell brings the header, the footer with its chips, the skin and the shared
    look and feel, and keeps the window on the base size's aspect ratio between 0.6 and 3 times
    the base size. */
class PlovisEditor
    : public juce::AudioProcessorEditor
    , public RenderScaleCache
    , private StateHandover::Listener
{
public:
    /** The single child of the editor, always at the base size. */
    class Content final : public juce::Component
    {
    public:
        Content();

        std::function<void (juce::Rectangle<int>)> onLayout;
        /** The instrument skin's framed panel; empty in the other skins. */
        juce::Rectangle<float> frameBounds;
        juce::Image noiseTexture;

        void paint (juce::Graphics& g) override;
        void resized() override;

    private:
        void paintStudio (juce::Graphics& g);
        void paintInstrument (juce::Graphics& g);

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Content)
    };

    /** Keeps the aspect ratio only while the editor's own corner is dragged; a size the host
        imposes is held only within the limits, and the resize watch corrects its aspect later. */
    class Constrainer final : public juce::ComponentBoundsConstrainer
    {
    public:
        std::function<bool()> useFixedAspect;

        void checkBounds (juce::Rectangle<int>& bounds,
                          const juce::Rectangle<int>& previousBounds,
                          const juce::Rectangle<int>& limits,
                          bool isStretchingTop,
                          bool isStretchingLeft,
                          bool isStretchingBottom,
                          bool isStretchingRight) override;
    };

    PlovisEditor (PlovisProcessor& processor,
                  const juce::String& productName,
                  Accent productAccent,
                  int baseWidth,
                  int baseHeight);
    ~PlovisEditor() override;

    /** Sizes the window to a scale of the base size, limited to the scale range, and leaves the
        instance's state with the scale the window then shows. */
    void setInterfaceScale (float scale);
    /** The scale the window shows the base size at; 0 while it has no size. */
    double getShownScale() const;

    /** Shows the finish the instance's state holds, if it is not the one shown: what paint
        reads from the state is drawn anew, the whole window at once. */
    void showFinishInForce();
    /** Remembers the user's skin and applies the skin in force to every open editor. */
    void setSkin (Skin skin);
    /** Brings the Match chip and its gain readout up to date (4 Hz, and after Match changes). */
    void refreshFooter();

    /** The resize watch: corrects a settled size to the exact aspect ratio. */
    void checkAspect();
    /** Reports the editor's size to the host again when the host's window holds another one. */
    void nudgeHostSize();

    Content& getContent() noexcept { return content; }
    HeaderBar& getHeader() noexcept { return header; }
    FooterBar& getFooter() noexcept { return footer; }
    ToggleChip& getBypassChip() noexcept { return bypassChip; }
    ToggleChip& getDeltaChip() noexcept { return deltaChip; }
    ToggleChip& getMatchChip() noexcept { return matchChip; }
    juce::Rectangle<int> getBodyBounds() const noexcept { return bodyBounds; }
    int getBaseWidth() const noexcept { return baseWidth; }
    int getBaseHeight() const noexcept { return baseHeight; }
    std::shared_ptr<LookAndFeel> getSharedLookAndFeel() const { return sharedLookAndFeel; }
    bool isResizeWatchRunning() const { return resizeWatch.isTimerRunning(); }
    bool isHostNudgePending() const { return hostSizeNudge.isTimerRunning(); }

    /** The number of editors open in this process. */
    static int getLiveEditorCount();

    static constexpr float minimumScale = 0.6f;
    static constexpr float maximumScale = 3.0f;
    static constexpr int headerHeight = 52;
    static constexpr int footerHeight = 32;
    static constexpr int resizeWatchMs = 180;
    static constexpr int hostNudgeMs = 250;
    /** How far off the base aspect a settled size may be before the watch corrects it. */
    static constexpr double aspectTolerance = 0.004;

    void paint (juce::Graphics& g) override;
    /** After the first paint at a settled size, drops the images the live resize left unshown. */
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;
    void parentSizeChanged() override;
    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override;

protected:
    /** Places the product's components in the body, in Content coordinates at the base size. */
    virtual void layoutBody (juce::Rectangle<int> body) = 0;

    /** Sizes the Content and the window; the product editor calls it last in its constructor. */
    void finishSetup();

    EditorSurface surface;

private:
    const int baseWidth;
    const int baseHeight;
    const Accent accent;
    std::shared_ptr<LookAndFeel> sharedLookAndFeel;
    XEventDrain::Watch xQueueWatch;

protected:
    Content content;
    HeaderBar header;

private:
    FooterBar footer;
    Constrainer constrainer;
    ToggleChip bypassChip;
    ToggleChip deltaChip;
    ToggleChip matchChip;
    TimedCallback footerRefresh;
    juce::Rectangle<int> bodyBounds;
    int settledWidth = 0;
    int settledHeight = 0;
    juce::Point<int> lastAspectRequest;
    bool syncToParentPending = false;
    int savedRenderingEngine = -1;
    bool dropUnusedAfterPaint = false;
    TimedCallback resizeWatch;
    TimedCallback hostSizeNudge;
    juce::Point<int> lastNudgedParentSize;
    sarik::Finish shownFinish = sarik::Finish::purple;

    void wireChips();
    void layoutContent (juce::Rectangle<int> bounds);
    void applySkinInForce();
    void relayOutAndRepaint();
    void beginLiveResize();
    void endLiveResize();
    void setSizeForScale (double scale);
    void keepShownScale();
    static EditorSurface surfaceInForce (PlovisProcessor& processor);

    // A host restores a state (its undo, its presets, a project reverted) under the open editor:
    // what paint reads from the instance's state must follow it as it follows the editor's menus,
    // while the window keeps its size, and the state with it.
    void stateRestored() override;
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PlovisEditor)
};
} // namespace plovis
