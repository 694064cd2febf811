#pragma once

#include "ostrel/ui/BandEdges.h"
#include "ostrel/ui/PeakHold.h"
#include "ostrel/ui/ReductionCurve.h"
#include "ostrel/ui/ScreenGeometry.h"
#include "plovis/ui/DeviceCopy.h"
#include "plovis/ui/FunctionOfXRenderer.h"
#include "plovis/ui/LabelSlot.h"
#include "plovis/ui/widgets/DrawnPoints.h"
#include "plovis/ui/widgets/FrameClock.h"
#include "plovis/ui/widgets/RefreshAttachment.h"
#include "plovis/ui/widgets/RepaintAreas.h"
#include "plovis/ui/widgets/SpectrumAnalyzer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <map>

namespace ostrel
{
class OstrelProcessor;

/** The reduction screen: the spectrum of the input and output with the engine's live reduction
    curve hanging from the top, a label on the strongest reduction of the last 1.5 s, and the band
    edges Low and High as rules with beads to drag. Everything static is rendered once into images
    at the render scale; the curve band alone is repainted while the curve moves. */
class OstrelScreen : public juce::Component
{
public:
    using PeakHold = ostrel::PeakHold;

    /** An image rendered for one description of what it shows. */
    struct CachedLayer
    {
        juce::Image image;
        juce::String key;
        float scale = 1.0f; // the render scale the image was made at, and is drawn back at
        plovis::DeviceCopy device;
        juce::String madeFrom, palette; // the layer's own key and the skin's it was made under
    };

    /** How often each cached layer was rendered, so tests can see that unchanged paints only blit. */
    struct LayerRenders
    {
        int grid = 0, scales = 0, peak = 0, handles = 0;
    };

    explicit OstrelScreen (OstrelProcessor& processor);
    ~OstrelScreen() override;

    /** The graph area in this component's coordinates; the analyser takes the same bounds. */
    void setGraphBounds (juce::Rectangle<float> bounds);
    juce::Rectangle<float> getGraphBounds() const noexcept { return graphBounds; }

    plovis::SpectrumAnalyzer& getAnalyzer() noexcept { return analyzer; }

    /** One display refresh at a time stamp in seconds: follows the engine's curve, the peak label
        and the latency text, and repaints what of the curve band visibly moved: the spans of the
        curve whose drawn position changed, and the labels whose text or place changed. */
    void updateCurve (double nowSeconds);

    // The axes, with the analyser's display range and the present band edges.
    ScreenGeometry getGeometry() const;
    float frequencyToX (float hz) const { return getGeometry().frequencyToX (hz); }
    float xToFrequency (float x) const { return getGeometry().xToFrequency (x); }
    float getRuleX (int handle) const { return getGeometry().getRuleX (handle); }
    float reductionToY (float db) const { return getGeometry().reductionToY (db); }
    juce::Rectangle<int> getCurveBand() const { return getGeometry().getCurveBand(); }
    float getReductionAt (float hz) const noexcept { return curve.getReductionAt (hz); }
    int findHandleAt (juce::Point<float> p) const { return getGeometry().findHandleAt (p); }
    std::vector<ScreenGeometry::DbLine> getDbGridLines() const { return getGeometry().getDbGridLines(); }
    float getDbScaleX() const { return getGeometry().getDbScaleX(); }
    float getReductionScaleX() const { return getGeometry().getReductionScaleX(); }
    juce::Rectangle<float> getHandleLabelBounds (int handle, float w, bool placeRight) const
    {
        return getGeometry().getHandleLabelBounds (handle, w, placeRight);
    }
    static juce::String frequencyText (float hz) { return ScreenGeometry::frequencyText (hz); }

    /** Width of a label in the larger of the two skin faces, cached. */
    float getLabelWidth (const juce::String& text);

    float getLowHz() const noexcept { return bandEdges.getLowHz(); }
    float getHighHz() const noexcept { return bandEdges.getHighHz(); }
    int getHoverHandle() const noexcept { return hoverHandle; }
    int getDragHandle() const noexcept { return bandEdges.getDragHandle(); }
    bool isHoverReadoutOn() const noexcept { return hoverInGraph; }
    const ReductionCurve& getCurve() const noexcept { return curve; }
    const juce::String& getPeakLabel() const noexcept { return peakLabel; }
    const juce::String& getLatencyText() const noexcept { return latencyText; }
    const LayerRenders& getLayerRenders() const noexcept { return layerRenders; }
    /** The areas the last refresh asked to repaint for the curve's movement. */
    const std::vector<juce::Rectangle<int>>& getCurveMovedAreas() const noexcept
    {
        return movedCurve.lastTaken();
    }
    /** How often a refresh asked for (part of) the curve band to be repainted. */
    int getCurveRepaintRequests() const noexcept { return curveRepaintRequests; }
    /** The help line the footer shows for the screen. */
    const juce::String& getHelpText() const noexcept { return helpText; }

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;

    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;

    static constexpr float latencyRefreshSeconds = 0.5f;

private:
    OstrelProcessor& processor;
    juce::RangedAudioParameter* mixParam;
    BandEdges bandEdges;
    plovis::SpectrumAnalyzer analyzer;
    juce::Rectangle<float> graphBounds;
    int hoverHandle = 0;
    float hoverX = 0.0f;
    bool hoverInGraph = false;
    ReductionCurve curve;
    juce::String peakLabel;
    float peakHz = 0.0f, peakDb = 0.0f;
    PeakHold peakHold;
    double latencyClock = 1.0;
    juce::String latencyText;
    std::array<plovis::LabelSlot, 2> handleLayers;
    plovis::LabelSlot peakLayer;
    std::map<juce::String, float> labelWidths;
    juce::String labelWidthsPalette; // the palettes the widths were measured under
    CachedLayer gridLayer, dbLabelLayer, hairlineLayer, reductionScaleLayer;
    plovis::FrameClock frameClock;
    LayerRenders layerRenders;
    int curveRepaintRequests = 0;

    /** A label as last asked to be drawn: its text, the pixels it covers and where exactly it
        lies. */
    struct DrawnLabel
    {
        juce::String text;
        juce::Rectangle<int> area;
        juce::Rectangle<float> exact;
    };
    /** How a handle's bead, label and, for Low, the title are laid out now; rectangles are
        relative to origin (the rule's x and the bead's row). */
    struct HandleLook
    {
        juce::String text;
        bool active = false, placeRight = false;
        juce::Point<float> origin;
        float beadOffset = 0.0f;
        juce::Rectangle<float> label, title, area;

        juce::Rectangle<int> screenArea() const;
    };
    /** A handle's look and the key of its picture. */
    struct HandleDrawing
    {
        HandleLook look;
        juce::String key;
    };
    /** What the handles' looks are made from. */
    struct HandleInputs
    {
        juce::Rectangle<float> graph;
        float minHz = 0.0f, maxHz = 0.0f, lowHz = 0.0f, highHz = 0.0f;
        int hover = 0, drag = 0;
        juce::String palette;

        bool operator== (const HandleInputs&) const = default;
    };
    std::array<HandleDrawing, 2> handleDrawings;
    /** What the screen's static layers' keys were made for. */
    struct LayersMadeFor
    {
        juce::Rectangle<int> bounds;
        juce::Rectangle<float> graph;
        float rangeDb = 0.0f;

        bool operator== (const LayersMadeFor&) const = default;
    };
    LayersMadeFor layersMadeFor;
    juce::String gridKey, scaleKey;
    HandleInputs handleInputs;
    std::array<juce::Rectangle<int>, 2> askedHandleAreas;
    /** A run of moved bands carries its own span of y after this many bands (about 8 pixels). */
    static constexpr int bandsPerChange = 6;
    plovis::DrawnPoints drawnCurve { bandsPerChange };
    plovis::RepaintAreas movedCurve;
    std::vector<float> curveY;
    // What the curve is drawn with, kept from paint to paint with their buffers.
    plovis::FunctionOfXRenderer renderer;
    juce::Path curveLine, curveArea;
    /** The curve is drawn a pixel at a time across the graph: each column's x and where it lies
        among the bands, for the graph and the span they were worked out for. */
    struct CurveColumn
    {
        float x;
        ReductionCurve::Position position;
    };
    struct ColumnsFor
    {
        juce::Rectangle<float> graph;
        float minHz = 0.0f, maxHz = 0.0f;

        bool operator== (const ColumnsFor&) const = default;
    };
    std::vector<CurveColumn> curveColumns;
    ColumnsFor curveColumnsFor;
    DrawnLabel drawnPeakLabel, drawnReadout;
    bool drawnKeyWarning = false;
    juce::String helpText;
    plovis::RefreshAttachment vblank; // last, so no refresh arrives while the rest goes away

    float renderScale (juce::Graphics& g);
    void setHoverHandle (int handle);
    void activeHandleChanged();
    void updateHelpText();
    void showHelp (const juce::String& text);
    void repaintHandles();
    void followPeak (double dt);
    bool repaintVisibleChanges (double nowSeconds);
    juce::Rectangle<int> curveSpan (const ScreenGeometry& geometry,
                                    const plovis::DrawnPoints::Run& run) const;
    DrawnLabel peakLabelNow (const ScreenGeometry& geometry);
    DrawnLabel readoutNow (const ScreenGeometry& geometry) const;
    bool follow (DrawnLabel& drawn, DrawnLabel now);
    void followReadout();
    void followLatency (double dt);
    bool isBypassed() const;
    float mixFraction() const;

    void renderGridLayer (float s, const juce::String& key);
    void renderScaleLayers (float s, const juce::String& key);
    juce::Image renderGrid (float s);
    std::array<juce::Image, 3> renderScales (float s);
    const std::vector<CurveColumn>& curveColumnsOf (const ScreenGeometry& geometry);
    void paintCurve (juce::Graphics& g, const ScreenGeometry& geometry);
    void paintPeakLabel (juce::Graphics& g, const ScreenGeometry& geometry, float s);
    static juce::Rectangle<float> keyWarningArea (const ScreenGeometry& geometry);
    void paintKeyWarning (juce::Graphics& g, const ScreenGeometry& geometry);
    void paintHoverReadout (juce::Graphics& g, const ScreenGeometry& geometry);
    HandleLook lookOf (const ScreenGeometry& geometry, int handle);
    const std::array<HandleDrawing, 2>& handleDrawingsFor (const ScreenGeometry& geometry);
    void paintHandles (juce::Graphics& g, const ScreenGeometry& geometry, float s);
    void drawLayer (juce::Graphics& g, CachedLayer& layer, juce::Point<float> topLeft);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OstrelScreen)
};
} // namespace ostrel
