#include "ostrel/ui/OstrelScreen.h"

#include "ostrel/processor/OstrelProcessor.h"
#include "ostrel/processor/ParamIDs.h"
#include "plovis/ui/DrawingHelpers.h"
#include "plovis/ui/Fonts.h"
#include "plovis/ui/LabelCase.h"
#include "plovis/ui/Palette.h"
#include "plovis/ui/SharedImageCache.h"
#include "plovis/ui/sarik/SarikColours.h"
#include "plovis/ui/sarik/SarikPainters.h"
#include "plovis/ui/widgets/HelpText.h"

#include <cmath>
#include <optional>

namespace ostrel
{
namespace
{
constexpr float minRenderScale = 2.0f, maxRenderScale = 4.0f;
constexpr float peakLabelFloorDb = 0.5f;
constexpr float readoutFloorDb = 0.05f;
// A curve column less deep than this is drawn flat, on the zero line.
constexpr float flatPixels = 0.05f;
constexpr float labelHeight = 13.0f;
constexpr int labelWeight = 3;
constexpr size_t labelWidthCacheLimit = 256;
// The glow's reach past a point, and then the antialiased edge: how far around a moved span of the
// curve pixels change.
constexpr float curvePadding = 0.5f * ScreenGeometry::curveGlowWidth + 1.0f;
const juce::Colour curveFill { 0xfff0f0f4 };

const juce::String lowHelp =
    "Low: the work fades in from 1/4 octave below to 1/4 above. Drag the bead or the rule, "
    "Shift = fine, double-click = default";
const juce::String highHelp =
    "High: the work fades out from 1/4 octave below to 1/4 above. Drag the bead or the "
    "rule, Shift = fine, double-click = default";
const juce::String idleHelp = "Suppression from the top. Hover: peaks and reduction";
const juce::String keyWarning = "NO KEY SIGNAL ON INPUTS 3/4";
const juce::String title = "SUPPRESSION";

struct FrequencyLabel
{
    float hz;
    const char* text;
};

constexpr FrequencyLabel frequencyLabels[] = { { 20.0f, "20" },    { 50.0f, "50" },   { 100.0f, "100" },
                                               { 200.0f, "200" },  { 500.0f, "500" }, { 1000.0f, "1k" },
                                               { 2000.0f, "2k" },  { 5000.0f, "5k" }, { 10000.0f, "10k" },
                                               { 20000.0f, "20k" } };
constexpr float frequencyLines[] = { 50.0f, 100.0f, 200.0f, 500.0f, 1000.0f, 2000.0f, 5000.0f, 10000.0f };
constexpr float reductionMarks[] = { 3.0f, 6.0f, 9.0f, 12.0f };

juce::Image clearedImage (float w, float h, float s)
{
    return { juce::Image::ARGB,
             juce::jmax (1, juce::roundToInt (w * s)),
             juce::jmax (1, juce::roundToInt (h * s)),
             true };
}

juce::String keyOf (std::initializer_list<juce::String> parts)
{
    juce::StringArray joined;
    for (const auto& part : parts)
        joined.add (part);
    return joined.joinIntoString ("|");
}

juce::String keyOf (juce::Rectangle<float> r) { return r.toString(); }

/** Fills a layer rendered at scale s from the images every screen of the process shares,
    rendering on a miss. */
void fillLayer (OstrelScreen::CachedLayer& layer,
                const char* name,
                const juce::String& key,
                float s,
                const std::function<juce::Image()>& render)
{
    // Asked at every paint: the full key is only made when what goes into it changed.
    const auto palette = plovis::getPaletteKey();
    if (layer.image.isValid() && layer.madeFrom == key && layer.scale == s && layer.palette == palette)
        return;

    // The stored key names the layer too, the skin's colours and the scale: the device copies are
    // shared under it, and a layer of another skin or scale is another picture.
    const auto fullKey = juce::String ("ostrel.screen.") + name + "|" + palette + "|"
                         + plovis::SharedImageCache::keyOf (s) + "|" + key;
    if (layer.key != fullKey || ! layer.image.isValid())
        layer.image = plovis::SharedImageCache::getInstance()->get (fullKey, render);
    layer.key = fullKey;
    layer.madeFrom = key;
    layer.palette = palette;
    layer.scale = s;
}

/** What a label's picture shows besides its own description: the skin's faces and colours. */
juce::String labelKey (const juce::String& key) { return plovis::getPaletteKey() + "|" + key; }
} // namespace

OstrelScreen::OstrelScreen (OstrelProcessor& p)
    : processor (p)
    , mixParam (p.apvts.getParameter (ParamIDs::mix))
    , bandEdges (*p.apvts.getParameter (ParamIDs::low),
                 *p.apvts.getParameter (ParamIDs::high),
                 &p.undoManager,
                 [this] { repaintHandles(); })
    , analyzer (&p.inputAnalyzerFifo, &p.outputAnalyzerFifo)
    , vblank (*this, [this] (double t) { updateCurve (t); })
{
    setOpaque (true);

    analyzer.setGridVisible (false);
    analyzer.setTraceOpacity (0.85f);
    analyzer.setDisplayRange (20.0f, 20000.0f, -69.4f, 11.7f);
    analyzer.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (analyzer);

    bandEdges.sendInitialUpdate();
    updateHelpText();
}

OstrelScreen::~OstrelScreen() = default;

void OstrelScreen::setGraphBounds (juce::Rectangle<float> bounds)
{
    graphBounds = bounds;
    analyzer.setBounds (bounds.toNearestInt());
    repaint();
}

ScreenGeometry OstrelScreen::getGeometry() const
{
    ScreenGeometry g;
    g.graph = graphBounds;
    g.minHz = analyzer.getMinHz();
    g.maxHz = analyzer.getMaxHz();
    g.bottomDb = analyzer.getBottomDb();
    g.topDb = analyzer.getTopDb();
    g.rangeDb = plovis::SpectrumAnalyzer::getRangeSetting();
    g.lowHz = bandEdges.getLowHz();
    g.highHz = bandEdges.getHighHz();
    return g;
}

float OstrelScreen::getLabelWidth (const juce::String& text)
{
    // Widths measured in one skin's faces are not another's.
    if (const auto palette = plovis::getPaletteKey(); palette != labelWidthsPalette)
    {
        labelWidths.clear();
        labelWidthsPalette = palette;
    }

    if (const auto found = labelWidths.find (text); found != labelWidths.end())
        return found->second;

    if (labelWidths.size() > labelWidthCacheLimit)
        labelWidths.clear();

    const auto width =
        juce::jmax (std::ceil (plovis::skinFont (labelHeight, labelWeight).getStringWidthFloat (text)),
                    std::ceil (plovis::skinTextFont (labelHeight, labelWeight).getStringWidthFloat (text)))
        + 2.0f;
    labelWidths[text] = width;
    return width;
}

//==============================================================================
bool OstrelScreen::isBypassed() const
{
    const auto* bypass = processor.getBypassParameter();
    return bypass != nullptr && bypass->getValue() > 0.5f;
}

float OstrelScreen::mixFraction() const
{
    return mixParam != nullptr ? mixParam->convertFrom0to1 (mixParam->getValue()) * 0.01f : 1.0f;
}

void OstrelScreen::updateCurve (double nowSeconds)
{
    const auto dt = frameClock.step (nowSeconds);

    ReductionCurve::Bands engine;
    for (int i = 0; i < ReductionCurve::numBands; ++i)
        engine[(size_t) i] = processor.getDisplayReductionDb (i);

    curve.advance (engine, mixFraction(), isBypassed(), dt);
    followPeak (dt);

    // Every refresh, whatever else paints: a paint redraws only its clip, so another component's
    // paint over the band says nothing of what of the curve was redrawn.
    if (repaintVisibleChanges (nowSeconds))
        ++curveRepaintRequests;

    followLatency (dt);
}

// Compares the curve and the labels over it with where they were last asked to be drawn, and
// repaints what visibly moved; true when anything was asked for.
bool OstrelScreen::repaintVisibleChanges (double nowSeconds)
{
    const auto geometry = getGeometry();
    const auto pixelScale = plovis::DrawnPoints::pixelScaleOf (*this);

    curveY.resize ((size_t) ReductionCurve::numBands);
    for (int i = 0; i < ReductionCurve::numBands; ++i)
        curveY[(size_t) i] = geometry.reductionToY (curve[i]);

    const auto step = plovis::DrawnPoints::visibleStepPixels / pixelScale;
    for (const auto& run : drawnCurve.takeMoved (curveY, step, nowSeconds))
        movedCurve.add (curveSpan (geometry, run));

    bool asked = ! movedCurve.isEmpty();
    for (const auto& area : movedCurve.take (pixelScale))
        repaint (area);

    asked = follow (drawnPeakLabel, peakLabelNow (geometry)) || asked;
    asked = follow (drawnReadout, readoutNow (geometry)) || asked;

    // Painted as decided here, not from the live flag: a key that went silent and back between
    // this refresh and a paint would otherwise leave a fragment of the warning no refresh notices.
    if (processor.isKeySilent() != drawnKeyWarning)
    {
        drawnKeyWarning = ! drawnKeyWarning;
        repaint (keyWarningArea (geometry).getSmallestIntegerContainer());
        asked = true;
    }
    return asked;
}

// The band between the moved run's neighbours, between the highest and the lowest of their old and
// new positions: the fill above them, hanging from the zero line in a fixed gradient, is the same.
juce::Rectangle<int> OstrelScreen::curveSpan (const ScreenGeometry& geometry,
                                              const plovis::DrawnPoints::Run& run) const
{
    const auto& graph = geometry.graph;
    const auto xOf = [&] (int band) { return geometry.frequencyToX (ReductionCurve::bandCentreHz (band)); };
    const auto first = run.points.getStart(), end = run.points.getEnd();
    const auto left = (first == 0 ? graph.getX() : xOf (first - 1)) - curvePadding;
    const auto right = (end >= ReductionCurve::numBands ? graph.getRight() : xOf (end)) + curvePadding;
    const auto top = run.y.getStart() - curvePadding;
    const auto bottom = run.y.getEnd() + curvePadding;

    return juce::Rectangle<float> (left, top, right - left, bottom - top)
        .getSmallestIntegerContainer()
        .getIntersection (geometry.getCurveArea());
}

OstrelScreen::DrawnLabel OstrelScreen::peakLabelNow (const ScreenGeometry& geometry)
{
    if (peakLabel.isEmpty())
        return {};

    // Drawn from an image at whole pixels, as wide as the label rounded up.
    const auto width = getLabelWidth (peakLabel) + 4.0f;
    const auto bounds = geometry.getPeakLabelBounds (peakHz, peakDb, width, curve);
    const juce::Rectangle<int> area (juce::roundToInt (bounds.getX()),
                                     juce::roundToInt (bounds.getY()),
                                     (int) std::ceil (width),
                                     (int) std::ceil (ScreenGeometry::peakLabelHeight));
    return { peakLabel, area.expanded (1), area.toFloat() };
}

OstrelScreen::DrawnLabel OstrelScreen::readoutNow (const ScreenGeometry& geometry) const
{
    if (! hoverInGraph)
        return {};

    const auto r = curve.getReductionAt (geometry.xToFrequency (hoverX));
    if (r < readoutFloorDb)
        return {};

    // Drawn where the curve puts it, between pixels: any move of the box shifts its edges.
    const auto bounds = geometry.getReadoutBounds (hoverX, r);
    return { juce::String (-r, 1), bounds.getSmallestIntegerContainer().expanded (1), bounds };
}

// The mouse moved the readout, or took it away: at once, not at the next refresh.
void OstrelScreen::followReadout() { follow (drawnReadout, readoutNow (getGeometry())); }

bool OstrelScreen::follow (DrawnLabel& drawn, DrawnLabel now)
{
    if (now.text == drawn.text && now.area == drawn.area && now.exact == drawn.exact)
        return false;

    repaint (drawn.area);
    repaint (now.area);
    drawn = std::move (now);
    return true;
}

void OstrelScreen::followPeak (double dt)
{
    const auto best = curve.getStrongestBand();
    if (! peakHold.push (-curve[best], dt, best))
        return;

    const auto peak = -peakHold.value;
    juce::String text;

    if (peak >= peakLabelFloorDb)
    {
        peakHz = ReductionCurve::bandCentreHz (peakHold.band);
        peakDb = peak;
        text = plovis::withTypographicMinus (juce::String (-peak, 1)) + " dB  " + frequencyText (peakHz);
    }

    peakLabel = text;
}

void OstrelScreen::followLatency (double dt)
{
    latencyClock += dt;
    if (latencyClock < latencyRefreshSeconds)
        return;

    latencyClock = 0.0;
    const auto sampleRate = processor.getSampleRate();
    const auto n = processor.getFftSize();
    juce::String text;

    if (sampleRate > 0.0 && n > 0)
        text = "latency " + juce::String (juce::roundToInt ((n - 1 + n / 2) * 1000.0 / sampleRate))
               + " ms, FFT " + juce::String (n);

    if (text != latencyText)
    {
        latencyText = text;
        updateHelpText();
    }
}

//==============================================================================
// The rules' column of the graph, and where each bead and label was asked to be drawn before and is
// drawn now: a bead's shadow and a label may reach past the graph's edges.
void OstrelScreen::repaintHandles()
{
    const auto geometry = getGeometry();
    repaint (geometry.getHandleArea());

    for (int handle = 1; handle <= 2; ++handle)
    {
        auto& asked = askedHandleAreas[(size_t) handle - 1];
        repaint (asked);
        asked = lookOf (geometry, handle).screenArea();
        repaint (asked);
    }
}

void OstrelScreen::setHoverHandle (int handle)
{
    if (handle == hoverHandle)
        return;

    hoverHandle = handle;
    activeHandleChanged();
}

// A handle drawn active (hovered or dragged) is brighter and wider, and names itself in the help.
void OstrelScreen::activeHandleChanged()
{
    updateHelpText();
    repaintHandles();
}

void OstrelScreen::showHelp (const juce::String& text)
{
    helpText = text;
    plovis::setHelp (*this, text);
}

void OstrelScreen::updateHelpText()
{
    const auto handle = bandEdges.getDragHandle() != 0 ? bandEdges.getDragHandle() : hoverHandle;

    if (handle == 1)
        showHelp (lowHelp);
    else if (handle == 2)
        showHelp (highHelp);
    else
        showHelp (latencyText.isEmpty() ? idleHelp : idleHelp + "  (" + latencyText + ")");
}

void OstrelScreen::mouseMove (const juce::MouseEvent& e)
{
    const auto handle = findHandleAt (e.position);
    setHoverHandle (handle);
    setMouseCursor (handle != 0 ? juce::MouseCursor::LeftRightResizeCursor : juce::MouseCursor::NormalCursor);

    const bool readout = handle == 0 && graphBounds.contains (e.position);
    if (readout != hoverInGraph || (readout && e.position.x != hoverX))
    {
        hoverInGraph = readout;
        if (readout)
            hoverX = e.position.x;
        followReadout();
    }

    analyzer.setHover (readout ? std::optional<float> (e.position.x - graphBounds.getX()) : std::nullopt);
}

void OstrelScreen::mouseExit (const juce::MouseEvent&)
{
    setHoverHandle (0);
    analyzer.setHover (std::nullopt);
    hoverInGraph = false;
    followReadout();
}

void OstrelScreen::mouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown())
        return;

    const auto handle = findHandleAt (e.position);
    if (handle == 0)
    {
        // A drag whose release never came (let go outside the window) ends here, gesture and all,
        // and its handle is drawn at rest again.
        if (bandEdges.getDragHandle() != 0)
        {
            bandEdges.endDrag();
            activeHandleChanged();
        }
        return;
    }

    analyzer.setHover (std::nullopt);
    hoverInGraph = false;
    followReadout();
    bandEdges.beginDrag (handle, e.position.x, getGeometry());
    activeHandleChanged();
}

void OstrelScreen::mouseDrag (const juce::MouseEvent& e)
{
    bandEdges.dragTo (e.position.x, e.mods.isShiftDown(), getGeometry());
}

void OstrelScreen::mouseUp (const juce::MouseEvent&)
{
    if (bandEdges.getDragHandle() == 0)
        return;

    bandEdges.endDrag();
    activeHandleChanged();
}

void OstrelScreen::mouseDoubleClick (const juce::MouseEvent& e)
{
    const auto handle = findHandleAt (e.position);
    if (handle == 0)
        return;

    // The second press of a double-click has opened a drag gesture; close it first, so the reset
    // reaches the host as a gesture of its own rather than one nested inside another.
    bandEdges.endDrag();
    bandEdges.resetToDefault (handle);
    activeHandleChanged();
}

//==============================================================================
float OstrelScreen::renderScale (juce::Graphics& g)
{
    return plovis::getRenderScale (g, *this, minRenderScale, maxRenderScale);
}

void OstrelScreen::drawLayer (juce::Graphics& g, CachedLayer& layer, juce::Point<float> topLeft)
{
    layer.device.drawSnapped (g, *this, layer.image, layer.key, topLeft, layer.scale);
}

void OstrelScreen::renderGridLayer (float s, const juce::String& key)
{
    fillLayer (gridLayer, "grid", key, s, [this, s] { return renderGrid (s); });
}

juce::Image OstrelScreen::renderGrid (float s)
{
    ++layerRenders.grid;
    const auto geometry = getGeometry();
    const auto gx = geometry.graph.getX(), gy = geometry.graph.getY();
    const auto gw = geometry.graph.getWidth(), gh = geometry.graph.getHeight();

    // Cleared: at a fractional scale the last row and column are only partly painted over, and
    // would otherwise blend with whatever the memory held.
    juce::Image image (juce::Image::RGB,
                       juce::jmax (1, juce::roundToInt ((float) getWidth() * s)),
                       juce::jmax (1, juce::roundToInt ((float) getHeight() * s)),
                       true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (s));
    plovis::sarik::drawScreenBackground (g, getLocalBounds().toFloat());

    for (const auto hz : frequencyLines)
    {
        const auto x = (float) juce::roundToInt (geometry.frequencyToX (hz)) + 0.5f;
        plovis::sarik::drawDottedLine (g, { x, gy + 10.0f, x, gy + gh - 26.0f }, 0.11f);
    }

    for (const auto& label : frequencyLabels)
    {
        const auto cx = juce::jlimit (
            gx + 12.0f, juce::jmax (gx + 12.0f, gx + gw - 14.0f), geometry.frequencyToX (label.hz));
        plovis::sarik::drawLabel (g,
                                  label.text,
                                  { cx - 30.0f, gy + gh - 17.0f, 60.0f, 16.0f },
                                  0.55f,
                                  14.0f,
                                  juce::Justification::centred,
                                  2);
    }

    return image;
}

void OstrelScreen::renderScaleLayers (float s, const juce::String& key)
{
    // The three share one key and one render; each is stored on its own.
    std::optional<std::array<juce::Image, 3>> rendered;
    const auto part = [&] (size_t index)
    {
        return [&, index]
        {
            if (! rendered)
                rendered = renderScales (s);
            return (*rendered)[index];
        };
    };
    fillLayer (dbLabelLayer, "dbLabels", key, s, part (0));
    fillLayer (hairlineLayer, "hairline", key, s, part (1));
    fillLayer (reductionScaleLayer, "reductionScale", key, s, part (2));
}

std::array<juce::Image, 3> OstrelScreen::renderScales (float s)
{
    ++layerRenders.scales;
    const auto geometry = getGeometry();
    const auto gy = geometry.graph.getY();
    const auto gw = geometry.graph.getWidth(), gh = geometry.graph.getHeight();

    auto dbLabels = clearedImage (40.0f, gh, s);
    {
        juce::Graphics g (dbLabels);
        g.addTransform (juce::AffineTransform::scale (s));
        for (const auto& line : geometry.getDbGridLines())
            plovis::sarik::drawLabel (g,
                                      plovis::withTypographicMinus (juce::String (line.db)),
                                      { 0.0f, line.y - gy - 8.0f, 40.0f, 16.0f },
                                      0.55f,
                                      14.0f,
                                      juce::Justification::centredLeft,
                                      2);
    }

    auto hairline = clearedImage (gw, 2.0f, s);
    {
        juce::Graphics g (hairline);
        g.addTransform (juce::AffineTransform::scale (s));
        plovis::sarik::drawDottedLine (g, { 0.0f, 0.5f, gw, 0.5f }, 0.08f);
    }

    auto reductionScale =
        clearedImage (52.0f, ScreenGeometry::curveTop + ScreenGeometry::curveDepth + 10.0f, s);
    {
        juce::Graphics g (reductionScale);
        g.addTransform (juce::AffineTransform::scale (s).translated (40.0f * s, -gy * s));
        for (const auto v : reductionMarks)
        {
            const auto y = geometry.reductionToY (v);
            g.setColour (plovis::sarik::white.withAlpha (0.45f));
            g.fillRect (juce::Rectangle<float> (4.0f, (float) juce::roundToInt (y), 6.0f, 1.0f));
            plovis::sarik::drawLabel (g,
                                      plovis::withTypographicMinus ("-" + juce::String ((int) v)),
                                      { -40.0f, y - 7.5f, 40.0f, 16.0f },
                                      0.45f,
                                      12.0f,
                                      juce::Justification::centredRight,
                                      2);
        }
    }

    return { dbLabels, hairline, reductionScale };
}

void OstrelScreen::paint (juce::Graphics& g)
{
    const auto s = renderScale (g);
    const auto geometry = getGeometry();
    const auto& graph = geometry.graph;

    // The layers' keys, made only when the size, the graph or the range changes.
    if (const LayersMadeFor madeFor { getLocalBounds(), graph, geometry.rangeDb };
        ! (madeFor == layersMadeFor))
    {
        gridKey = keyOf ({ juce::String (getWidth()), juce::String (getHeight()), keyOf (graph) });
        scaleKey = gridKey + "|" + juce::String (geometry.rangeDb, 1);
        layersMadeFor = madeFor;
    }
    renderGridLayer (s, gridKey);
    renderScaleLayers (s, scaleKey);

    drawLayer (g, gridLayer, {});

    const auto dbX = (float) juce::roundToInt (geometry.getDbScaleX());
    {
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (
            juce::Rectangle<float> (
                dbX + 32.0f, graph.getY(), graph.getRight() - 14.0f - dbX - 32.0f, graph.getHeight())
                .getSmallestIntegerContainer());
        for (const auto& line : geometry.getDbGridLines())
            drawLayer (g, hairlineLayer, { graph.getX(), (float) juce::roundToInt (line.y) });
    }

    drawLayer (g, dbLabelLayer, { dbX, graph.getY() });
    drawLayer (g,
               reductionScaleLayer,
               { (float) juce::roundToInt (geometry.getReductionScaleX()) - 40.0f, graph.getY() });

    const auto lo = geometry.frequencyToX (juce::jmin (geometry.lowHz, geometry.highHz));
    const auto hi = geometry.frequencyToX (juce::jmax (geometry.lowHz, geometry.highHz));
    const auto dimHeight = graph.getHeight() - 22.0f;
    g.setColour (juce::Colours::black.withAlpha (0.42f));
    if (lo > graph.getX())
        g.fillRect (juce::Rectangle<float> (graph.getX(), graph.getY(), lo - graph.getX(), dimHeight));
    if (hi < graph.getRight())
        g.fillRect (juce::Rectangle<float> (hi, graph.getY(), graph.getRight() - hi, dimHeight));
}

void OstrelScreen::paintOverChildren (juce::Graphics& g)
{
    const auto s = renderScale (g);
    const auto geometry = getGeometry();
    const auto band = geometry.getCurveArea();
    const auto clip = g.getClipBounds();

    if (! clip.isEmpty() && ! band.isEmpty() && clip.intersects (band))
    {
        paintCurve (g, geometry);
        drawnCurve.markPainted();
        paintPeakLabel (g, geometry, s);
        paintKeyWarning (g, geometry);
        paintHoverReadout (g, geometry);
    }

    paintHandles (g, geometry, s);
}

// A logarithm and a power a column, worked out once for a graph rather than at every paint.
const std::vector<OstrelScreen::CurveColumn>& OstrelScreen::curveColumnsOf (const ScreenGeometry& geometry)
{
    const auto& graph = geometry.graph;
    const ColumnsFor now { graph, geometry.minHz, geometry.maxHz };
    if (now == curveColumnsFor && ! curveColumns.empty())
        return curveColumns;

    curveColumnsFor = now;
    curveColumns.clear();
    const auto add = [&] (float x) {
        curveColumns.push_back ({ x, ReductionCurve::positionOf (geometry.xToFrequency (x)) });
    };
    add (graph.getX());
    for (auto x = graph.getX() + 1.0f; x < graph.getRight() + 1.0f; x += 1.0f)
        add (juce::jmin (x, graph.getRight()));
    return curveColumns;
}

void OstrelScreen::paintCurve (juce::Graphics& g, const ScreenGeometry& geometry)
{
    const auto& graph = geometry.graph;
    const auto zeroY = graph.getY() + ScreenGeometry::curveTop;
    // A column too shallow to count lies on the zero line itself, so a flat run is one straight
    // segment along it: its pixels then depend on nothing beyond the run's ends, and a band that
    // lands far away cannot tilt it.
    const auto pointAt = [&] (const CurveColumn& column)
    {
        const auto y = geometry.reductionToY (curve.getReductionAt (column.position));
        return juce::Point<float> (column.x, y - zeroY < flatPixels ? zeroY : y);
    };
    const auto isFlat = [&] (float y) { return y == zeroY; };

    const auto& columns = curveColumnsOf (geometry);
    auto& path = curveLine;
    path.clear();
    auto previous = pointAt (columns.front());
    path.startNewSubPath (previous);
    auto previousFlat = isFlat (previous.y);

    // Runs of zero reduction become single straight segments.
    for (auto column = columns.begin() + 1; column != columns.end(); ++column)
    {
        const auto point = pointAt (*column);
        const auto flat = isFlat (point.y);

        if (! flat && previousFlat && previous.x > path.getCurrentPosition().x)
            path.lineTo (previous);
        if (! (flat && previousFlat))
            path.lineTo (point);

        previous = point;
        previousFlat = flat;
    }

    if (previous.x > path.getCurrentPosition().x)
        path.lineTo (previous);

    curveArea = path;
    curveArea.lineTo (graph.getRight(), zeroY);
    curveArea.lineTo (graph.getX(), zeroY);
    curveArea.closeSubPath();
    renderer.fillPath (g,
                       curveArea,
                       juce::ColourGradient (curveFill.withAlpha (0.22f),
                                             0.0f,
                                             zeroY,
                                             curveFill.withAlpha (0.05f),
                                             0.0f,
                                             graph.getY() + 90.0f,
                                             false));

    const juce::PathStrokeType glow (
        ScreenGeometry::curveGlowWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    const juce::PathStrokeType line (
        ScreenGeometry::curveLineWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    renderer.strokePath (g, path, glow, juce::FillType (plovis::sarik::brightWhite.withAlpha (0.16f)));
    renderer.strokePath (g, path, line, juce::FillType (plovis::sarik::brightWhite));
}

void OstrelScreen::paintPeakLabel (juce::Graphics& g, const ScreenGeometry& geometry, float s)
{
    if (peakLabel.isEmpty())
        return;

    const auto width = getLabelWidth (peakLabel) + 4.0f;
    const auto bounds = geometry.getPeakLabelBounds (peakHz, peakDb, width, curve);

    peakLayer.draw (g,
                    *this,
                    labelKey (peakLabel),
                    s,
                    { (float) juce::roundToInt (bounds.getX()), (float) juce::roundToInt (bounds.getY()) },
                    [&]
                    {
                        ++layerRenders.peak;
                        const auto w = std::ceil (width);
                        auto image = clearedImage (w, ScreenGeometry::peakLabelHeight, s);
                        juce::Graphics lg (image);
                        lg.addTransform (juce::AffineTransform::scale (s));
                        plovis::sarik::drawLabel (lg,
                                                  peakLabel,
                                                  { 0.0f, 0.0f, w, ScreenGeometry::peakLabelHeight },
                                                  0.75f,
                                                  labelHeight,
                                                  juce::Justification::centredLeft,
                                                  labelWeight);
                        return image;
                    });
}

juce::Rectangle<float> OstrelScreen::keyWarningArea (const ScreenGeometry& geometry)
{
    return geometry.graph.withHeight (juce::jmax (0.0f, geometry.graph.getHeight() * 0.5f));
}

void OstrelScreen::paintKeyWarning (juce::Graphics& g, const ScreenGeometry& geometry)
{
    if (! drawnKeyWarning)
        return;

    plovis::sarik::drawLabel (g,
                              keyWarning,
                              keyWarningArea (geometry),
                              0.75f,
                              labelHeight,
                              juce::Justification::centred,
                              labelWeight);
}

void OstrelScreen::paintHoverReadout (juce::Graphics& g, const ScreenGeometry& geometry)
{
    if (! hoverInGraph)
        return;

    const auto r = curve.getReductionAt (geometry.xToFrequency (hoverX));
    if (r < readoutFloorDb)
        return;

    const auto box = geometry.getReadoutBounds (hoverX, r);
    g.setColour (juce::Colours::black.withAlpha (0.8f));
    g.fillRoundedRectangle (box, 4.0f);
    plovis::sarik::drawLabel (g,
                              plovis::withTypographicMinus (juce::String (-r, 1)) + " dB",
                              box,
                              0.9f,
                              12.0f,
                              juce::Justification::centred,
                              labelWeight);
}

OstrelScreen::HandleLook OstrelScreen::lookOf (const ScreenGeometry& geometry, int handle)
{
    const auto& graph = geometry.graph;
    const juce::String texts[] = { "LOW " + frequencyText (geometry.lowHz),
                                   "HIGH " + frequencyText (geometry.highHz) };
    const float widths[] = { getLabelWidth (texts[0]), getLabelWidth (texts[1]) };
    const bool roomy = geometry.getRuleX (2) - geometry.getRuleX (1) > widths[0] + widths[1] + 40.0f;
    const auto beadY = geometry.getBeadY();
    const auto index = (size_t) handle - 1;

    HandleLook look;
    look.text = texts[index];
    look.active = hoverHandle == handle || bandEdges.getDragHandle() == handle;
    look.placeRight = (handle == 1) == roomy;
    look.origin = { geometry.getRuleX (handle), (float) juce::roundToInt (beadY) };
    look.beadOffset = beadY - look.origin.y;
    look.label = geometry.getHandleLabelBounds (handle, widths[index], look.placeRight) - look.origin;
    if (handle == 1)
        look.title = juce::Rectangle<float> (
                         look.origin.x + 10.0f, graph.getY() - 7.0f, getLabelWidth (title) + 4.0f, 14.0f)
                     - look.origin;

    auto box = juce::Rectangle<float> (-8.0f, look.beadOffset - 8.0f, 16.0f, 16.0f);
    if (look.label.getWidth() > 0.0f && look.label.getHeight() > 0.0f)
        box = box.getUnion (look.label);
    if (look.title.getWidth() > 0.0f)
        box = box.getUnion (look.title);
    look.area = box.expanded (4.0f).getSmallestIntegerContainer().toFloat();
    return look;
}

juce::Rectangle<int> OstrelScreen::HandleLook::screenArea() const
{
    return (area + origin).getSmallestIntegerContainer();
}

void OstrelScreen::paintHandles (juce::Graphics& g, const ScreenGeometry& geometry, float s)
{
    const auto& graph = geometry.graph;
    const auto& drawings = handleDrawingsFor (geometry);

    for (int handle = 1; handle <= 2; ++handle)
    {
        const auto& [look, key] = drawings[(size_t) handle - 1];
        const auto half = look.active ? 1.0f : 0.7f;
        g.setColour (plovis::sarik::brightWhite.withAlpha (look.active ? 1.0f : 0.8f));
        g.fillRect (juce::Rectangle<float> (
            look.origin.x - half, graph.getY() + 12.0f, 2.0f * half, graph.getHeight() - 38.0f));

        handleLayers[(size_t) handle - 1].draw (
            g,
            *this,
            key,
            s,
            look.area.getPosition() + look.origin,
            [&]
            {
                ++layerRenders.handles;
                auto image = clearedImage (look.area.getWidth(), look.area.getHeight(), s);
                juce::Graphics lg (image);
                lg.addTransform (
                    juce::AffineTransform::translation (-look.area.getX(), -look.area.getY()).scaled (s));
                plovis::sarik::drawBead (lg, { 0.0f, look.beadOffset }, 7.0f, look.active, {}, 0.0f);
                plovis::sarik::drawLabel (lg,
                                          look.text,
                                          look.label,
                                          look.active ? 0.95f : 0.65f,
                                          labelHeight,
                                          look.placeRight ? juce::Justification::centredLeft
                                                          : juce::Justification::centredRight,
                                          labelWeight);
                if (handle == 1)
                    plovis::sarik::drawLabel (lg,
                                              title,
                                              look.title,
                                              0.6f,
                                              labelHeight,
                                              juce::Justification::centredLeft,
                                              labelWeight);
                return image;
            });
    }
}

const std::array<OstrelScreen::HandleDrawing, 2>&
    OstrelScreen::handleDrawingsFor (const ScreenGeometry& geometry)
{
    // Painted at every frame, and the same until the band, the layout, the hover or the skin
    // changes: the looks and the keys of their pictures are made again only then.
    const HandleInputs inputs { geometry.graph,
                                geometry.minHz,
                                geometry.maxHz,
                                geometry.lowHz,
                                geometry.highHz,
                                hoverHandle,
                                bandEdges.getDragHandle(),
                                plovis::getPaletteKey() };
    if (inputs == handleInputs && handleDrawings[0].key.isNotEmpty())
        return handleDrawings;

    for (int handle = 1; handle <= 2; ++handle)
    {
        const auto look = lookOf (geometry, handle);
        const auto key = keyOf ({ look.text,
                                  look.active ? "1" : "0",
                                  keyOf (look.area),
                                  juce::String (look.beadOffset, 3),
                                  keyOf (look.label),
                                  keyOf (look.title) });
        handleDrawings[(size_t) handle - 1] = { look, labelKey (key) };
    }
    handleInputs = inputs;
    return handleDrawings;
}
} // namespace ostrel
