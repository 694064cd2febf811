#pragma once

#include "plovis/core/AnalyzerFifo.h"
#include "plovis/ui/FunctionOfXRenderer.h"
#include "plovis/ui/widgets/FrameClock.h"
#include "plovis/ui/widgets/RefreshAttachment.h"
#include "plovis/ui/widgets/RepaintAreas.h"
#include "plovis/ui/widgets/Smoother.h"
#include "plovis/ui/widgets/SpectrumAnalyzerBallistics.h"
#include "plovis/ui/widgets/SpectrumAnalyzerEngine.h"
#include "plovis/ui/widgets/SpectrumAnalyzerTrace.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <optional>

namespace plovis
{
/** The framework's spectrum display: up to two traces, the signal before the effect ("pre") and
    after it ("post"), each read from one of the processor's analyser FIFOs, over an optional grid.
    The settings its menu offers are process-wide: every analyser in the process follows them at
    its next refresh. It never takes mouse clicks; its container reports the hover position. */
class SpectrumAnalyzer : public juce::Component
{
public:
    using Engine = SpectrumAnalyzerEngine;
    using Trace = SpectrumAnalyzerTrace;
    using Ballistics = SpectrumAnalyzerBallistics;

    /** Which traces the show mode asks for. */
    enum ShowMode : int
    {
        preAndPost = 0,
        postOnly = 1,
        preOnly = 2,
        off = 3
    };

    /** The process-wide settings, shared by every analyser of every open editor and kept nowhere. */
    struct Settings
    {
        std::atomic<int> showMode { preAndPost };
        std::atomic<bool> frozen { false };
        std::atomic<int> speed { 1 };
        std::atomic<float> rangeDb { 0.0f };
        std::atomic<float> slopeDb { 4.5f };
    };

    static Settings& getSettings() noexcept;
    /** What "Reset analyzer" does: pre and post, medium speed, no freeze, own range, 4.5 dB/oct. */
    static void resetSettings() noexcept;
    /** 0 for the display's own range, else the span of the scale below its top in dB (0..140). */
    static float getRangeSetting() noexcept;
    static void setRangeSetting (float db) noexcept;
    /** The spectral tilt in dB per octave around 1 kHz (0..9). */
    static void setSlopeSetting (float dbPerOctave) noexcept;

    /** The ballistics of a speed (0 slow, 1 medium, 2 fast); a smoothing override of 0 or more
        replaces the speed's smoothing width. */
    static Ballistics ballisticsFor (int speed, float slopeDb, float smoothingOverride) noexcept;

    /** Either FIFO may be null: its trace then stays empty. Both FIFOs are switched on. */
    SpectrumAnalyzer (AnalyzerFifo* pre, AnalyzerFifo* post);
    ~SpectrumAnalyzer() override;

    /** The settings menu: show mode, freeze, speed, range, slope and reset. */
    juce::PopupMenu createSettingsMenu() const;

    /** Where the mouse is over the display, in this component's x; no repaint of its own. */
    void setHover (std::optional<float> x) noexcept { hoverPosition = x; }
    void setGridVisible (bool visible);
    void setTraceOpacity (float opacity);
    /** The axes: a logarithmic frequency span and a level span in dB. A span whose maximum is not
        above its minimum (or a frequency not above 0) is refused and false returned. */
    bool setDisplayRange (float minHzToUse, float maxHzToUse, float bottomDbToUse, float topDbToUse);

    /** This analyser alone stops measuring while paused. */
    void setPaused (bool shouldPause) noexcept { paused = shouldPause; }
    /** 0 or more replaces the speed's smoothing width (octaves); below 0 the speed's own. */
    void setSmoothingOverride (float octaves) noexcept { smoothingOverride = octaves; }
    /** Areas this analyser leaves out when it asks for a repaint. */
    void setRepaintExclusions (juce::Array<juce::Rectangle<int>> areas)
    {
        repaintExclusions = std::move (areas);
    }

    float getMinHz() const noexcept { return minHz; }
    float getMaxHz() const noexcept { return maxHz; }
    float getBottomDb() const noexcept { return bottomDb; }
    float getTopDb() const noexcept { return topDb; }
    /** The level at the bottom edge with the range setting applied. */
    float getScaleBottomDb() const noexcept;

    /** x of a frequency and y of a level in an area, on this analyser's axes. */
    float frequencyToX (float hz, juce::Rectangle<float> area) const noexcept;
    float levelToY (float db, juce::Rectangle<float> area) const noexcept;

    bool isPreShown() const noexcept;
    bool isPostShown() const noexcept;
    const Trace& getPreTrace() const noexcept { return preTrace; }
    const Trace& getPostTrace() const noexcept { return postTrace; }
    int getNumPoints() const noexcept { return numPoints; }
    /** The areas the last refresh asked to repaint for the traces' movement. */
    const std::vector<juce::Rectangle<int>>& getMovedAreas() const noexcept { return moved.lastTaken(); }

    /** One display refresh at a time stamp in seconds: measures, animates, and repaints only
        what visibly moved: the spans of the traces whose drawn points moved, or everything when
        the hover fade, the traces shown or the scale changed. */
    void update (double nowSeconds);

    void paint (juce::Graphics& g) override;
    void resized() override;

    static constexpr float gridStepDb = 12.0f;

private:
    void skipFrame (double nowSeconds);
    void repaintChanges (double nowSeconds);
    void requestRepaint (juce::Rectangle<int> area);
    juce::Rectangle<int> changedArea (const Engine::VisibleChange& change, int pointCount) const;
    SpectrumAnalyzerAxis axisFor (juce::Rectangle<float> area) const noexcept;
    /** The open path through the points of values, or the area below it when closed. */
    void buildPath (juce::Path& path,
                    const std::vector<float>& values,
                    juce::Rectangle<float> area,
                    bool closed) const;
    void paintTrace (juce::Graphics& g, const Trace& trace, juce::Rectangle<float> area);
    void paintFaintTrace (juce::Graphics& g, const Trace& trace, juce::Rectangle<float> area);
    void drawGrid (juce::Graphics& g, juce::Rectangle<float> area, float stepDb) const;

    std::optional<float> hoverPosition;
    Smoother hoverFade { 0.0f, 0.0f, 120.0f };
    float minHz = 20.0f, maxHz = 20000.0f;
    float bottomDb = -84.0f, topDb = 6.0f;
    Trace preTrace;
    Trace postTrace;
    bool gridVisible = true;
    bool paused = false;
    float traceOpacity = 1.0f;
    float smoothingOverride = -1.0f;
    int numPoints = 0;
    /** What the last refresh found drawn: a change of any of these redraws everything. */
    struct DrawnState
    {
        bool preShown = false, postShown = false;
        float scaleBottomDb = 0.0f;
        bool operator!= (const DrawnState& other) const noexcept
        {
            return preShown != other.preShown || postShown != other.postShown
                   || scaleBottomDb != other.scaleBottomDb;
        }
    };
    DrawnState drawnState;
    FrameClock clock;
    juce::Array<juce::Rectangle<int>> repaintExclusions;
    // What the traces are drawn with, kept from paint to paint with their buffers.
    FunctionOfXRenderer renderer;
    juce::Path underTrace, line;
    RepaintAreas moved;
    RefreshAttachment refresh;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SpectrumAnalyzer)
};
} // namespace plovis
