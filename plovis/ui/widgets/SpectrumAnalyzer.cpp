/*
 * Draws up to two spectrum traces, before and after processing, over an optional grid. On each
 * display refresh the analyser either measures and animates or, while hidden or standing still,
 * throws pending input away. It then compares the traces with what was last drawn and asks for
 * repaints of the changed spans alone, or of everything when the hover fade, the shown traces or
 * the scale changed. Painting must therefore use the same axis, point spacing and choice of traces
 * as that comparison, or stale pixels stay on screen. The menu settings are shared between
 * analysers, which notice a change at their next refresh.
 */
#include "plovis/ui/widgets/SpectrumAnalyzer.h"

#include "plovis/ui/Fonts.h"
#include "plovis/ui/Palette.h"
#include "plovis/ui/SnappedText.h"
#include "plovis/ui/TextMeasure.h"
#include "plovis/ui/sarik/SarikFonts.h"

#include <array>
#include <cmath>

namespace plovis
{
namespace
{
// One set for the whole process, so a choice made in one analyser's menu applies to the others
// too.
SpectrumAnalyzer::Settings settings;

constexpr float defaultSlopeDb = 4.5f;
constexpr float largestRangeDb = 140.0f;
constexpr float steepestSlopeDb = 9.0f;
// The peak line is drawn while the hover fade is above this.
constexpr float peakLineThreshold = 0.001f;
// One display point per two pixels of width.
constexpr int pixelsPerPoint = 2;
// The trace's outline, the widest line the analyser draws.
constexpr float traceStroke = 1.4f;

/** How far around a changed span pixels change: the reach of the outline's joints past their
    points, and then its antialiased edge. A mitred joint reaches half the line's width past its
    point over the sine of half its angle, which for points two pixels apart whose second
    difference of y is bend is at most this; JUCE bevels a joint whose mitre would run on more than
    three widths past the line's end. */
float changePadding (float bend) noexcept
{
    constexpr float halfWidth = 0.5f * traceStroke, miterLimit = 3.0f * traceStroke, antialiasing = 1.0f;
    constexpr float spacing = (float) pixelsPerPoint;
    const auto longestMiter = std::sqrt (halfWidth * halfWidth + miterLimit * miterLimit);
    const auto halfTurn = 0.5f * bend / spacing;
    return std::min (halfWidth * std::sqrt (1.0f + halfTurn * halfTurn), longestMiter) + antialiasing;
}

struct SpeedRow
{
    const char* menuText;
    float averagingMs, riseMs, fallMs, smoothingOctaves;
};

// The stored speed setting is an index into this table, and the menu lists the rows in this order.
// Moving a row changes what a stored number means, including the default of 1 set by
// resetSettings.
constexpr std::array<SpeedRow, 3> speeds { {
    { "Speed: slow", 110.0f, 35.0f, 650.0f, 1.0f / 8.0f },
    { "Speed: medium (default)", 50.0f, 20.0f, 300.0f, 1.0f / 12.0f },
    { "Speed: fast", 20.0f, 8.0f, 130.0f, 1.0f / 12.0f },
} };

// Zero stands for the analyser's own bottom level instead of a span in decibels.
constexpr std::array<float, 4> rangeChoices { 0.0f, 60.0f, 90.0f, 120.0f };
constexpr std::array<float, 4> slopeChoices { 0.0f, 3.0f, defaultSlopeDb, 6.0f };
constexpr float slopeTickTolerance = 0.01f;

constexpr std::array<float, 28> gridHz { 20,   30,   40,   50,   60,   70,   80,    90,   100,  200,
                                         300,  400,  500,  600,  700,  800,  900,   1000, 2000, 3000,
                                         4000, 5000, 6000, 7000, 8000, 9000, 10000, 20000 };

struct FrequencyLabel
{
    float hz;
    const char* text;
};

constexpr std::array<FrequencyLabel, 8> frequencyLabels { {
    { 50, "50" },
    { 100, "100" },
    { 200, "200" },
    { 500, "500" },
    { 1000, "1k" },
    { 2000, "2k" },
    { 5000, "5k" },
    { 10000, "10k" },
} };

bool isMajorFrequency (float hz) { return hz == 100.0f || hz == 1000.0f || hz == 10000.0f; }

// Only the default slope has a fraction, so it alone is written with a decimal; the other choices
// are whole numbers.
juce::String slopeText (float slope)
{
    const auto value =
        slope == defaultSlopeDb ? juce::String (slope, 1) : juce::String (juce::roundToInt (slope));
    return "Slope: " + value + " dB/oct" + (slope == defaultSlopeDb ? " (default)" : "");
}

juce::String rangeText (float range)
{
    return range == 0.0f ? juce::String ("Range: default")
                         : "Range: " + juce::String (juce::roundToInt (range)) + " dB";
}

juce::PopupMenu::Item menuItem (const juce::String& text, bool ticked, std::function<void()> action)
{
    juce::PopupMenu::Item item (text);
    item.setTicked (ticked).setAction (std::move (action));
    return item;
}

juce::Font gridLabelFont (const Palette& palette)
{
    return palette.isSkin (Skin::sarik) ? sarik::makeLabelFont (12.0f, 1, true) : makeFont (12.96f, 1, true);
}
} // namespace

SpectrumAnalyzer::Settings& SpectrumAnalyzer::getSettings() noexcept { return settings; }

// Restores the shared settings only. The display range, grid and opacity belong to the single
// analyser and are left alone.
void SpectrumAnalyzer::resetSettings() noexcept
{
    settings.showMode = preAndPost;
    settings.speed = 1;
    settings.frozen = false;
    settings.rangeDb = 0.0f;
    settings.slopeDb = defaultSlopeDb;
}

float SpectrumAnalyzer::getRangeSetting() noexcept { return settings.rangeDb.load(); }

// Zero is a legal value and selects the analyser's own range; a negative one is raised to it.
void SpectrumAnalyzer::setRangeSetting (float db) noexcept
{
    settings.rangeDb = juce::jlimit (0.0f, largestRangeDb, db);
}

void SpectrumAnalyzer::setSlopeSetting (float dbPerOctave) noexcept
{
    settings.slopeDb = juce::jlimit (0.0f, steepestSlopeDb, dbPerOctave);
}

// Speeds outside the table use its nearest row. A smoothing override of zero or more replaces the
// row's value, so a negative one means no override.
SpectrumAnalyzer::Ballistics
    SpectrumAnalyzer::ballisticsFor (int speed, float slopeDb, float smoothingOverride) noexcept
{
    const auto& row = speeds[(size_t) juce::jlimit (0, (int) speeds.size() - 1, speed)];
    return { row.averagingMs,
             row.riseMs,
             row.fallMs,
             slopeDb,
             smoothingOverride >= 0.0f ? smoothingOverride : row.smoothingOctaves };
}

SpectrumAnalyzer::SpectrumAnalyzer (AnalyzerFifo* pre, AnalyzerFifo* post)
    : preTrace (pre)
    , postTrace (post)
    , refresh (*this,
               [this] (double now)
               {
                   // The vertical blank also arrives while the analyser is hidden, and then the
                   // frame takes the cheap path without measuring.
                   if (refresh.isOwnerShowing())
                       update (now);
                   else
                       skipFrame (now);
               })
{
    // Neither the analyser nor its children take the mouse, so clicks reach what lies beneath.
    setInterceptsMouseClicks (false, false);
    for (auto* trace : { &preTrace, &postTrace })
    {
        // The change records need the distance between points because the traces are stroked with
        // mitred joints, whose reach depends on it. It has to equal the spacing that buildPath
        // uses.
        trace->getEngine().drawnLevels.setMitredJoints ((float) pixelsPerPoint);
        trace->getEngine().drawnPeaks.setMitredJoints ((float) pixelsPerPoint);
    }
}

SpectrumAnalyzer::~SpectrumAnalyzer() = default;

// The actions capture plain values and write to the shared settings, never to this analyser, so a
// menu still open after the analyser has gone can run them. The choice between traces is offered
// only when both have a source.
juce::PopupMenu SpectrumAnalyzer::createSettingsMenu() const
{
    const auto mode = settings.showMode.load();
    const auto both = preTrace.hasFifo() && postTrace.hasFifo();
    const auto setMode = [] (int m) { return [m] { settings.showMode = m; }; };

    juce::PopupMenu menu;
    menu.addItem (menuItem (both ? "Show pre + post" : "Show", mode == preAndPost, setMode (preAndPost)));
    if (both)
    {
        menu.addItem (menuItem ("Show post only", mode == postOnly, setMode (postOnly)));
        menu.addItem (menuItem ("Show pre only", mode == preOnly, setMode (preOnly)));
    }
    menu.addItem (menuItem ("Off", mode == off, setMode (off)));
    menu.addSeparator();

    // The tick shows the state when the menu was built, while the action flips the state found
    // when it runs.
    menu.addItem (
        menuItem ("Freeze", settings.frozen.load(), [] { settings.frozen = ! settings.frozen.load(); }));
    const auto speed = settings.speed.load();
    for (int i = 0; i < (int) speeds.size(); ++i)
        menu.addItem (menuItem (speeds[(size_t) i].menuText, speed == i, [i] { settings.speed = i; }));
    menu.addSeparator();

    const auto range = settings.rangeDb.load();
    // A range set elsewhere to a value outside the choices, such as 75, leaves them all unticked.
    for (auto choice : rangeChoices)
        menu.addItem (menuItem (rangeText (choice), range == choice, [choice] { setRangeSetting (choice); }));
    menu.addSeparator();

    const auto slope = settings.slopeDb.load();
    for (auto choice : slopeChoices)
        menu.addItem (menuItem (slopeText (choice),
                                std::abs (slope - choice) < slopeTickTolerance,
                                [choice] { setSlopeSetting (choice); }));
    menu.addSeparator();

    menu.addItem (menuItem ("Reset analyzer", false, [] { resetSettings(); }));
    return menu;
}

void SpectrumAnalyzer::setGridVisible (bool visible)
{
    gridVisible = visible;
    repaint();
}

void SpectrumAnalyzer::setTraceOpacity (float opacity)
{
    traceOpacity = opacity;
    repaint();
}

// Returns false and keeps the previous range if the new one is unusable. The logarithmic scale
// needs a positive lowest frequency and a higher top one. The lowest needs no check for infinity,
// because it must lie below a finite highest.
bool SpectrumAnalyzer::setDisplayRange (float minHzToUse,
                                        float maxHzToUse,
                                        float bottomDbToUse,
                                        float topDbToUse)
{
    // Written so that NaN fails every comparison and is refused with the rest.
    if (! (minHzToUse > 0.0f && maxHzToUse > minHzToUse && topDbToUse > bottomDbToUse)
        || ! std::isfinite (maxHzToUse) || ! std::isfinite (bottomDbToUse) || ! std::isfinite (topDbToUse))
        return false;

    minHz = minHzToUse;
    maxHz = maxHzToUse;
    bottomDb = bottomDbToUse;
    topDb = topDbToUse;
    repaint();
    return true;
}

// A chosen range is measured down from the top level: with the top at 6 dB, a range of 60 ends at
// -54 dB.
float SpectrumAnalyzer::getScaleBottomDb() const noexcept
{
    const auto range = settings.rangeDb.load();
    return range > 0.0f ? topDb - range : bottomDb;
}

// Equal frequency ratios take equal widths. From 20 to 20000 Hz over 300 pixels, 200 Hz is one of
// three decades up and lands at 100. The frequency must be above zero.
float SpectrumAnalyzer::frequencyToX (float hz, juce::Rectangle<float> area) const noexcept
{
    return area.getX() + area.getWidth() * std::log (hz / minHz) / std::log (maxHz / minHz);
}

float SpectrumAnalyzer::levelToY (float db, juce::Rectangle<float> area) const noexcept
{
    return axisFor (area).levelToY (db);
}

// The pixel scale of 1 is a placeholder for uses that only convert levels; repaintChanges puts the
// real one in before comparing traces.
SpectrumAnalyzerAxis SpectrumAnalyzer::axisFor (juce::Rectangle<float> area) const noexcept
{
    return { topDb, getScaleBottomDb(), area.getY(), area.getHeight(), 1.0f };
}

// The mode is shared, so it may name a trace that this analyser has no source for. An analyser
// with only a pre source then shows it under "post only" instead of going blank; isPostShown
// mirrors this.
bool SpectrumAnalyzer::isPreShown() const noexcept
{
    const auto mode = settings.showMode.load();
    return preTrace.hasFifo()
           && (mode == preAndPost || mode == preOnly || (mode == postOnly && ! postTrace.hasFifo()));
}

bool SpectrumAnalyzer::isPostShown() const noexcept
{
    const auto mode = settings.showMode.load();
    return postTrace.hasFifo()
           && (mode == preAndPost || mode == postOnly || (mode == preOnly && ! preTrace.hasFifo()));
}

// Runs one frame: measure, animate the hover fade, then request repaints. The clock is stepped
// first on every path, also when paused or frozen, so that the time standing still is not counted
// as one long step when measuring resumes.
void SpectrumAnalyzer::update (double nowSeconds)
{
    const auto dt = (float) clock.step (nowSeconds);

    if (! paused && ! settings.frozen.load() && getWidth() >= 1)
    {
        // Set anew on each measured frame, since another analyser's menu may have changed the
        // shared mode.
        preTrace.setEnabled (isPreShown());
        postTrace.setEnabled (isPostShown());

        const auto ballistics =
            ballisticsFor (settings.speed.load(), settings.slopeDb.load(), smoothingOverride);
        // The points may reach past the right edge by a pixel. At a width of 301 there are 151
        // points covering 302 pixels, so the top frequency is raised by the same proportion on the
        // logarithmic scale. Without this the trace would drift from the grid lines.
        const auto topHz =
            minHz * std::pow (maxHz / minHz, (float) (pixelsPerPoint * numPoints) / (float) getWidth());
        preTrace.process (minHz, topHz, numPoints, dt, ballistics);
        postTrace.process (minHz, topHz, numPoints, dt, ballistics);
    }
    else
    {
        // Standing still: what arrives meanwhile would be old by the time measuring resumes.
        preTrace.discardPending();
        postTrace.discardPending();
    }

    hoverFade.target = hoverPosition.has_value() ? 1.0f : 0.0f;
    hoverFade.advance (dt);
    // Fade steps too small to change a colour are not marked as drawn, so they add up until one is
    // visible.
    const auto hoverMoved = hoverFade.movedVisibly (Smoother::amountStep);
    if (hoverMoved)
        hoverFade.markDrawn();
    // These values affect the whole picture rather than a span of a trace. Comparing them each
    // frame catches changes to the shared settings, which send no notification.
    const DrawnState now { isPreShown(), isPostShown(), getScaleBottomDb() };
    const auto everything = hoverMoved || now != drawnState;
    drawnState = now;

    // Must come after drawnState is stored, because the comparison reads from it which traces are
    // shown.
    repaintChanges (nowSeconds);
    if (everything)
    {
        requestRepaint (getLocalBounds());
        // Both engines are told that a full paint is coming, including the one whose trace is
        // hidden.
        for (auto* trace : { &preTrace, &postTrace })
            trace->getEngine().expectWholePaint();
    }
}

// Each trace is compared with what was last drawn of it, every frame, so that its record stays
// true also while a full repaint covers it.
void SpectrumAnalyzer::repaintChanges (double nowSeconds)
{
    const auto area = getLocalBounds().toFloat();
    auto axis = axisFor (area);
    axis.pixelScale = DrawnPoints::pixelScaleOf (*this);
    const auto peakLine = hoverFade.current > peakLineThreshold;

    for (auto* trace : { &preTrace, &postTrace })
    {
        const auto shown = trace == &preTrace ? drawnState.preShown : drawnState.postShown;
        // One trace at most carries the peak line: post when it is shown, otherwise pre. This must
        // agree with the choice in paint.
        const auto carriesPeaks = trace == &postTrace ? drawnState.postShown : ! drawnState.postShown;
        auto& engine = trace->getEngine();
        for (const auto& change :
             engine.takeVisibleChanges (axis, shown, peakLine && carriesPeaks, nowSeconds))
            moved.add (changedArea (change, (int) engine.levels.size()));
    }

    // The spans of both traces are merged together, so overlapping changes are not requested
    // twice.
    for (const auto& part : moved.take (axis.pixelScale))
        requestRepaint (part);
}

// Turns a half-open range of changed points into pixels. Moving a point also moves the line
// segments on either side, so the area runs from the point before the range to the one after it.
// For points 10 to 11 with no bend, that is x 19 to 25, padded to 17.3 and 26.7 and rounded out to
// 17 and 27. At the first or last point it extends to the component's edge, where the path does
// too.
juce::Rectangle<int> SpectrumAnalyzer::changedArea (const Engine::VisibleChange& change, int pointCount) const
{
    const auto pointX = [] (int i) { return (float) (pixelsPerPoint * i) + 1.0f; };
    const auto first = change.points.getStart(), end = change.points.getEnd();
    const auto padding = changePadding (change.bend);
    const auto left = first == 0 ? 0.0f : pointX (first - 1) - padding;
    const auto right = end >= pointCount ? (float) getWidth() : pointX (end) + padding;
    const juce::Rectangle<float> area (
        left, change.y.getStart() - padding, right - left, change.y.getLength() + 2.0f * padding);
    return area.getSmallestIntegerContainer().getIntersection (getLocalBounds());
}

// Keeps the clock current and the queues empty while hidden, so that showing again starts from
// fresh audio with an ordinary time step.
void SpectrumAnalyzer::skipFrame (double nowSeconds)
{
    clock.step (nowSeconds);
    preTrace.discardPending();
    postTrace.discardPending();
}

// Leaves out the excluded rectangles by splitting the area around them. The setters that call
// repaint directly do not pass through here.
void SpectrumAnalyzer::requestRepaint (juce::Rectangle<int> area)
{
    if (area.isEmpty())
        return;

    if (repaintExclusions.isEmpty())
    {
        repaint (area);
        return;
    }

    juce::RectangleList<int> areas (area);
    for (const auto& excluded : repaintExclusions)
        areas.subtract (excluded);

    for (const auto& part : areas)
        repaint (part);
}

void SpectrumAnalyzer::resized()
{
    // Rounds up so that an odd last pixel column still gets a point: 301 pixels need 151. A width
    // of zero still gives one point.
    numPoints = std::max ((getWidth() + pixelsPerPoint - 1) / pixelsPerPoint, 1);
}

// Each point sits in the middle of its two-pixel column, at 1, 3, 5 and so on. The path starts at
// the left edge with the first value repeated, because the first point is one pixel in. A closed
// path goes down to the bottom at both sides for filling; an open one is for stroking. No values
// leave the path empty.
void SpectrumAnalyzer::buildPath (juce::Path& path,
                                  const std::vector<float>& values,
                                  juce::Rectangle<float> area,
                                  bool closed) const
{
    path.clear();
    if (values.empty())
        return;

    const auto axis = axisFor (area);
    const auto bottom = axis.lowestY();
    const auto yOf = [&] (float db) { return axis.drawnY (db); };

    if (closed)
    {
        path.startNewSubPath (area.getX(), bottom);
        path.lineTo (area.getX(), yOf (values.front()));
    }
    else
    {
        path.startNewSubPath (area.getX(), yOf (values.front()));
    }

    for (size_t i = 0; i < values.size(); ++i)
        path.lineTo (area.getX() + (float) (pixelsPerPoint * i) + 1.0f, yOf (values[i]));

    if (closed)
    {
        path.lineTo (area.getRight(), bottom);
        path.closeSubPath();
    }
}

// Fills below the trace first and strokes the line on top. Both path members are rebuilt here and
// reused by the next trace, so their contents last only until the following draw.
void SpectrumAnalyzer::paintTrace (juce::Graphics& g, const Trace& trace, juce::Rectangle<float> area)
{
    const auto& accent = getScreenPalette().accent;
    const auto& engine = trace.getEngine();
    const auto a = engine.alive;

    buildPath (underTrace, engine.levels, area, true);
    renderer.fillPath (g,
                       underTrace,
                       juce::ColourGradient (accent.primary.withMultipliedAlpha (0.3f * traceOpacity * a),
                                             area.getX(),
                                             area.getY() + 0.25f * area.getHeight(),
                                             accent.secondary.withMultipliedAlpha (0.02f * a),
                                             area.getX(),
                                             area.getBottom(),
                                             false));

    const auto strokeAlpha = 0.9f * traceOpacity * a;
    buildPath (line, engine.levels, area, false);
    renderer.strokePath (g,
                         line,
                         juce::PathStrokeType (traceStroke),
                         juce::ColourGradient (accent.primary.withMultipliedAlpha (strokeAlpha),
                                               area.getX(),
                                               area.getY(),
                                               accent.secondary.withMultipliedAlpha (strokeAlpha),
                                               area.getRight(),
                                               area.getY(),
                                               false));
}

// The subdued style for the pre trace when post is drawn over it: one flat colour at low opacity
// and a thinner line.
void SpectrumAnalyzer::paintFaintTrace (juce::Graphics& g, const Trace& trace, juce::Rectangle<float> area)
{
    const auto highlight = getScreenPalette().highlight;
    const auto& engine = trace.getEngine();
    const auto k = traceOpacity * engine.alive;

    buildPath (underTrace, engine.levels, area, true);
    renderer.fillPath (g, underTrace, juce::FillType (highlight.withMultipliedAlpha (0.045f * k)));
    buildPath (line, engine.levels, area, false);
    renderer.strokePath (
        g, line, juce::PathStrokeType (1.0f), juce::FillType (highlight.withMultipliedAlpha (0.16f * k)));
}

void SpectrumAnalyzer::paint (juce::Graphics& g)
{
    const auto area = getLocalBounds().toFloat();
    for (auto* trace : { &preTrace, &postTrace })
        trace->getEngine().markPainted();

    if (gridVisible)
        drawGrid (g, area, gridStepDb);

    // The pre trace counts as shown only once it has something to draw, while post counts as soon
    // as the mode selects it. Pre therefore stays faint even while post has faded out, and does
    // not switch style when post returns.
    const auto preShown = isPreShown() && preTrace.getEngine().alive > 0.0f;
    const auto postShown = isPostShown();

    if (preShown)
    {
        if (postShown)
            paintFaintTrace (g, preTrace, area);
        else
            paintTrace (g, preTrace, area);
    }

    // Drawn after pre so that the main trace lies on top.
    if (postShown && postTrace.getEngine().alive > 0.0f)
        paintTrace (g, postTrace, area);

    // The peaks come from a single trace and fade with both the hover and that trace's own level
    // of life.
    if (hoverFade.current > peakLineThreshold && (isPreShown() || postShown))
    {
        const auto& engine = (postShown ? postTrace : preTrace).getEngine();
        if (engine.alive > 0.0f)
        {
            buildPath (line, engine.peaks, area, false);
            renderer.strokePath (g,
                                 line,
                                 juce::PathStrokeType (1.0f),
                                 juce::FillType (getScreenPalette().text.withMultipliedAlpha (
                                     0.55f * hoverFade.current * engine.alive)));
        }
    }
}

// Draws the lines first and the labels over them. The step must be above zero, or the loops over
// levels would not end.
void SpectrumAnalyzer::drawGrid (juce::Graphics& g, juce::Rectangle<float> area, float stepDb) const
{
    const auto& palette = getScreenPalette();
    const auto major = palette.overlayStrong.withMultipliedAlpha (0.85f);

    for (auto hz : gridHz)
    {
        if (hz < minHz || hz > maxHz)
            continue;
        g.setColour (isMajorFrequency (hz) ? major : palette.overlay.withMultipliedAlpha (0.75f));
        // Rounded to a whole coordinate so that the one-unit line does not smear over two columns
        // at scale 1.
        g.fillRect (std::round (frequencyToX (hz, area)), area.getY(), 1.0f, area.getHeight());
    }

    const auto scaleBottom = getScaleBottomDb();
    // The first multiple of the step at or above the bottom, which keeps the lines on round levels
    // whatever the range. With a bottom of -100 and a step of 12, ceil (-8.33) * 12 gives -96.
    const auto firstDb = std::ceil (scaleBottom / stepDb) * stepDb;
    for (auto db = firstDb; db <= topDb; db += stepDb)
    {
        g.setColour (db == 0.0f ? major : palette.overlay.withMultipliedAlpha (0.9f));
        g.fillRect (area.getX(), std::round (levelToY (db, area)), area.getWidth(), 1.0f);
    }

    const auto font = gridLabelFont (palette);
    const auto lh = std::ceil (font.getHeight()) + 2.0f;
    g.setFont (font);
    g.setColour (palette.textDim);

    for (const auto& label : frequencyLabels)
    {
        if (label.hz < minHz || label.hz > maxHz)
            continue;
        const auto w = std::ceil (measureTextWidth (font, label.text)) + 2.0f;
        // Centres the label on its line but holds it three pixels inside the edges. The inner
        // maximum keeps the upper limit from falling below the lower one when the area is narrower
        // than the label.
        const auto left = juce::jlimit (area.getX() + 3.0f,
                                        std::max (area.getX() + 3.0f, area.getRight() - 3.0f - w),
                                        frequencyToX (label.hz, area) - 0.5f * w);
        drawTextSnapped (
            g, label.text, { left, area.getBottom() - 3.0f - lh, w, lh }, juce::Justification::centred);
    }

    // The largest y, and so the lowest place on screen, at which a level label still clears the
    // row of frequency labels beneath it.
    const auto highest = area.getBottom() - 1.5f * lh - 3.0f;
    for (auto db = firstDb; db <= topDb; db += stepDb)
    {
        const auto y = levelToY (db, area);
        // Labels that would be cut at the top or run into the frequency row are dropped; their
        // grid lines remain.
        if (y < area.getY() + 0.5f * lh + 1.0f || y > highest)
            continue;
        drawTextSnapped (g,
                         juce::String (juce::roundToInt (db)),
                         { area.getRight() - 38.0f, y - 0.5f * lh, 34.0f, lh },
                         juce::Justification::centredRight);
    }
}
} // namespace plovis
