/*
 * Turns the readings of a level meter source into two bars with peak holds, clip lamps and a
 * maximum readout, and stacks the given knobs below them. Each refresh runs updateMeters, which
 * moves the channel state on, reduces it to a snapshot in device rows and repaints only where that
 * differs from the last snapshot. paint draws from the channel state itself, over a copy of the
 * static panel. Both depend on the areas set in resized, because dbToY maps levels into meterArea.
 */
#include "plovis/ui/sarik/OutputStrip.h"

#include "plovis/ui/DrawingHelpers.h"
#include "plovis/ui/Fonts.h"
#include "plovis/ui/Palette.h"
#include "plovis/ui/SharedImageCache.h"
#include "plovis/ui/SnappedText.h"
#include "plovis/ui/sarik/SarikColours.h"
#include "plovis/ui/sarik/SarikPainters.h"
#include "plovis/ui/widgets/DrawnPoints.h"
#include "plovis/ui/widgets/HelpText.h"
#include "plovis/ui/widgets/Knob.h"

#include <cmath>
#include <limits>

namespace plovis::sarik
{
namespace
{
// At this rate a bar takes 4 s to fall from 0 dB to the -60 dB where it is no longer drawn.
constexpr float fallDbPerSecond = 15.0f;
constexpr double holdSeconds = 1.5;
// A sample this close to full scale lights the clip lamp and turns the readout red.
constexpr float clipDb = -0.001f;
// Below this the readout shows a plain hyphen, and bars and hold ticks are not drawn.
constexpr float lowestReadoutDb = -100.0f;
// The readout goes lower than the bars do: a maximum of -80 dB shows as a number while its bar and
// hold tick stay hidden.
constexpr float lowestDrawnDb = -60.0f;
constexpr int plateVariant = 37;

// Layout, in pixels at scale 1.
constexpr float meterX = 25.6f, meterTop = 83.2f, meterWidth = 44.0f;
constexpr float meterInset = 4.8f;
constexpr float columnWidth = 14.4f;
// The columns fill the well between its insets: 25.6 + 4.8 = 30.4 on the left, and 50.4 + 14.4 =
// 64.8 on the right, which is 4.8 short of the well's edge at 69.6. The centres below are these
// values plus half of columnWidth, so the numbers must change together.
constexpr std::array<float, 2> columnX { 30.4f, 50.4f };
constexpr std::array<float, 2> columnCentre { 37.6f, 57.6f };
constexpr float lampY = 68.8f, lampSize = 2.6f;
constexpr float knobPitch = 101.6f;
// Added round each repainted area, so it has to cover what is drawn beyond the computed rows, such
// as the half of a hold tick above its row and the rounding to pixels.
constexpr float regionMargin = 4.0f;

const juce::Colour engravedWhite { 0xfff2f2f5 };
const juce::Colour meterLow { 0xff6e6a80 }, meterMid { 0xffa6a2b6 }, meterUpper { 0xffd6d3e0 },
    meterTopColour { 0xfff6f4fa };
const juce::Colour glossTint { juce::Colour::fromRGB (16, 14, 24) };
const juce::Colour lampBezel { 0xffb9b9be };

// A peak of 0.5 gives about -6 dB. Zero never reaches the logarithm, and very small peaks are held
// at silenceDb, so the result is finite for every finite peak.
float peakToDb (float peak) noexcept
{
    return peak > 0.0f ? std::max (20.0f * std::log10 (peak), OutputStrip::silenceDb)
                       : OutputStrip::silenceDb;
}

// The physical pixel grid the bars snap to.
float snapScale (juce::Graphics& g)
{
    // The lower limit keeps the scale above zero, since snap and the one-pixel bar edge divide by
    // it.
    return std::max (g.getInternalContext().getPhysicalPixelScaleFactor(), 0.5f);
}

// Rounds to the nearest device row and back: at s = 2, y = 10.3 becomes 20.6, then row 21, and
// returns 10.5.
float snap (float y, float s) { return std::round (y * s) / s; }

void fillDisc (juce::Graphics& g, juce::Point<float> centre, float diameter)
{
    g.fillEllipse (juce::Rectangle<float> (diameter, diameter).withCentre (centre));
}

// The shadow, the bezel and the later lens are discs of falling size: for r = 2.6 their diameters
// are 7.28, 6.76 and 5.2 pixels. They must be drawn in that order, or the larger ones would hide
// the smaller.
void drawLampBody (juce::Graphics& g, juce::Point<float> c, float r)
{
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    fillDisc (g, c + juce::Point<float> (0.0f, 1.0f), 2.8f * r);
    g.setColour (lampBezel);
    fillDisc (g, c, 2.6f * r);
}

void drawLens (juce::Graphics& g,
               juce::Point<float> c,
               float r,
               juce::Colour from,
               juce::Colour middle,
               juce::Colour to)
{
    // The radial gradient starts a pixel up and left of the centre, so the bright spot sits off
    // centre and the lens looks lit from the upper left.
    juce::ColourGradient lens (
        from, c - juce::Point<float> (1.0f, 1.0f), to, c + juce::Point<float> (r, r), true);
    lens.addColour (0.4, middle);
    g.setGradientFill (lens);
    fillDisc (g, c, 2.0f * r);
}
} // namespace

// The source is held by reference and the knobs by plain pointer, so they must outlive their use
// here. A null knob is accepted and leaves an empty slot in the stack. vblank is the last member,
// so everything updateMeters touches is constructed before it and destroyed after it.
OutputStrip::OutputStrip (LevelMeterSource& source,
                          std::vector<Knob*> knobsToStack,
                          const juce::String& title)
    : meterSource (source)
    , knobs (std::move (knobsToStack))
    , label (title)
    , vblank (*this, [this] (double now) { updateMeters (now); })
{
    for (auto* knob : knobs)
        if (knob != nullptr)
            addAndMakeVisible (knob);

    setHelp (*this, "Output: peak meter. Click it to reset the peak and the clip lamps");
}

OutputStrip::~OutputStrip() = default;

juce::String OutputStrip::readoutText (float db)
{
    // The negated comparison sends a NaN to the hyphen as well, which a plain "db <=
    // lowestReadoutDb" would let through.
    if (! (db > lowestReadoutDb))
        return "-";
    return juce::String (db, 1).replace ("-", juce::String::charToString (0x2212));
}

const juce::String& OutputStrip::readoutOf (float db) const
{
    // The held maximum stays put for long stretches; it is formatted only when it moves.
    if (! (db == readout.db) || readout.text.isEmpty())
        readout = { db, readoutText (db) };
    // The reference points at the cached text, which the next call with another level overwrites;
    // drawnNow therefore copies it into its snapshot.
    return readout.text;
}

std::vector<int> OutputStrip::scaleMarksFor (float meterHeight)
{
    // Heights in base units: the strip is drawn at 0.8 of its design size.
    const auto baseHeight = meterHeight / 0.8f;
    // The limits fall at 240 and 208 drawn pixels: a well of 220 is 275 in base units and gets
    // eight marks, one of 200 is 250 and gets five.
    if (baseHeight > 300.0f)
        return { 0, 3, 6, 9, 12, 18, 24, 36, 48, 60 };
    if (baseHeight > 260.0f)
        return { 0, 3, 6, 12, 18, 24, 36, 60 };
    return { 0, 6, 12, 24, 60 };
}

float OutputStrip::dbToY (float db) const noexcept
{
    // Two straight lines that meet at -24 dB, giving the loud range more room. With a well 209.6
    // high, 200 is usable: -12 dB gives n = 0.31 and lies 62 pixels below the inset, -42 dB gives
    // 0.81 and lies 162 below. The limit holds levels above 0 dB at the top and those below -60 dB
    // at the bottom.
    const auto n = db > -24.0f ? (-db / 24.0f) * 0.62f : 0.62f + ((-db - 24.0f) / 36.0f) * 0.38f;
    return meterArea.getY() + meterInset
           + (meterArea.getHeight() - 2.0f * meterInset) * juce::jlimit (0.0f, 1.0f, n);
}

// Joins only the areas that have a size, so a well squeezed to no height does not count, and the
// result is empty before the first layout. Taking the top up to 0 keeps the bottom edge in place.
juce::Rectangle<int> OutputStrip::getMeterRegion() const noexcept
{
    juce::Rectangle<float> region;
    for (const auto& area : { meterArea, readoutArea })
        if (! area.isEmpty())
            region = region.isEmpty() ? area : region.getUnion (area);

    if (region.isEmpty())
        return {};

    region = region.expanded (regionMargin);
    return region.withTop (0.0f).getSmallestIntegerContainer();
}

bool OutputStrip::updateMeters (double nowSeconds)
{
    // The hold times are measured on the sum of these steps, not on nowSeconds, so bar fall and
    // peak hold advance by the same dt.
    const auto dt = (float) frameClock.step (nowSeconds);
    clock += dt;

    const auto readings = meterSource.drainAll();

    for (size_t c = 0; c < channels.size(); ++c)
        updateChannel (channels[c], readings[c], dt);

    // Comes after the channels and before the snapshot, so a supplied maximum is the one compared
    // and shown in this same refresh.
    if (maxFunction)
        maxDb = maxFunction();

    const auto now = drawnNow();
    // The old snapshot is needed for the comparison, so it is replaced only afterwards.
    const auto areas = changedAreas (drawn, now);
    drawn = now;

    for (const auto& area : areas)
        repaint (area);
    return ! areas.isEmpty();
}

OutputStrip::DrawnMeters OutputStrip::drawnNow() const
{
    const auto s = DrawnPoints::pixelScaleOf (*this);
    // Levels are compared as whole device rows, so a move smaller than a row costs no repaint: at
    // a scale of 2, y = 100.3 and y = 100.4 are both row 201. The limit is the one paint uses,
    // which makes -1 mean the same as not drawn there.
    const auto rowOf = [&] (float db) { return db > lowestDrawnDb ? juce::roundToInt (dbToY (db) * s) : -1; };

    DrawnMeters now;
    for (size_t c = 0; c < channels.size(); ++c)
    {
        now.barRow[c] = rowOf (channels[c].levelDb);
        now.holdRow[c] = rowOf (channels[c].holdDb);
        now.holdRed[c] = now.holdRow[c] >= 0 && channels[c].holdDb >= clipDb;
        now.clip[c] = channels[c].clip;
    }
    now.readout = readoutOf (maxDb);
    now.readoutRed = maxDb >= clipDb;
    return now;
}

// Only what differs: the readout, a lamp, or the rows of a column between its old and new bar
// top and hold tick; all within the meter region.
juce::RectangleList<int> OutputStrip::changedAreas (const DrawnMeters& before, const DrawnMeters& now) const
{
    const auto region = getMeterRegion();
    juce::RectangleList<int> areas;
    const auto add = [&] (juce::Rectangle<float> area)
    {
        areas.addWithoutMerging (
            area.expanded (regionMargin).getSmallestIntegerContainer().getIntersection (region));
    };

    if (before.readout != now.readout || before.readoutRed != now.readoutRed)
        add (readoutArea);

    for (size_t c = 0; c < channels.size(); ++c)
    {
        // The square is as wide as the halo of drawClipLamp, 7 times the lamp size, because the
        // glow reaches well past the bezel and has to go when the lamp does.
        if (before.clip[c] != now.clip[c])
            add (juce::Rectangle<float> (7.0f * lampSize, 7.0f * lampSize)
                     .withCentre ({ columnCentre[c], lampY }));

        if (before.barRow[c] != now.barRow[c])
            add (columnSpan (c, { before.barRow[c], now.barRow[c] }));

        // A tick that goes or comes changes only where it is drawn.
        const auto oldHold = before.holdRow[c] < 0 ? now.holdRow[c] : before.holdRow[c];
        // A tick that appears at row 240 gives 240 for both ends. The span then has no height, and
        // the margin in add turns it into a band 8 pixels high rather than the column down to the
        // bottom.
        const auto newHold = now.holdRow[c] < 0 ? oldHold : now.holdRow[c];
        if (before.holdRow[c] != now.holdRow[c] || before.holdRed[c] != now.holdRed[c])
            add (columnSpan (c, { oldHold, newHold }));
    }
    return areas;
}

// A column between device rows; the row of a bar that is not drawn is the well's bottom.
juce::Rectangle<float> OutputStrip::columnSpan (size_t c, std::initializer_list<int> rows) const
{
    // Needs at least one row, or the extreme start values would remain. At a scale of 2, the rows
    // -1 and 300 span from y = 150 down to the well's inset bottom, which is the whole bar that
    // appeared or vanished.
    const auto s = DrawnPoints::pixelScaleOf (*this);
    const auto bottom = meterArea.getBottom() - meterInset;
    auto top = std::numeric_limits<float>::max(), low = std::numeric_limits<float>::lowest();
    for (auto row : rows)
    {
        const auto y = row < 0 ? bottom : (float) row / s;
        top = std::min (top, y);
        low = std::max (low, y);
    }
    return { columnX[c], top, columnWidth, low - top };
}

void OutputStrip::updateChannel (ChannelMeter& meter, const LevelMeterSource::Reading& reading, float dt)
{
    const auto hasData = reading.samples >= 1;
    const auto d = peakToDb (reading.peak);

    // The bar falls at a fixed rate unless the new peak is higher: from -10 dB with dt = 0.1 it
    // would reach -11.5 dB, so a peak of -20 dB has no effect and one of -5 dB lifts it at once.
    // Without samples it just falls, down to silenceDb. This must precede the hold below, which
    // copies the new level.
    meter.levelDb = std::max ({ meter.levelDb - fallDbPerSecond * dt, hasData ? d : silenceDb, silenceDb });

    // A peak holds for 1.5 s, then the hold drops to the level of that moment and holds again.
    if (d >= meter.holdDb || clock - meter.holdTime > holdSeconds)
    {
        meter.holdDb = meter.levelDb;
        meter.holdTime = clock;
    }

    // Only ever sets the flag; it stays until mouseDown clears it.
    if (hasData && d >= clipDb)
        meter.clip = true;

    if (hasData && ! maxFunction)
        maxDb = std::max (maxDb, d);
}

void OutputStrip::mouseDown (const juce::MouseEvent&)
{
    for (auto& meter : channels)
    {
        // The hold falls to the present level rather than to silence, so the tick never sits below
        // its bar.
        meter.holdDb = meter.levelDb;
        meter.clip = false;
        meter.holdTime = clock;
    }
    // With maxFunction set, the next refresh overwrites this value, so an owner that supplies the
    // maximum resets its own in onReset.
    maxDb = silenceDb;

    if (onReset)
        onReset();
    // Repaints everything, as the snapshot in drawn still describes the state before the click.
    repaint();
}

void OutputStrip::resized()
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto n = (int) knobs.size();
    const auto extraRoom = extraComponent != nullptr ? 40.0f : 0.0f;
    // Base units, scaled by 0.8 below: 127 per knob becomes knobPitch and the extra 40 becomes the
    // 32 pixels that layoutKnobs reserves. Two knobs need 127 + 171 = 298, or 238.4 pixels, so a
    // strip 500 high leaves 500 - 83.2 - 238.4 = 178.4 for the well.
    const auto knobsHeight = n <= 0 ? 40.0f : (float) (n - 1) * 127.0f + 171.0f + extraRoom;

    readoutArea = { w / 2.0f - 26.4f, 32.8f, 52.8f, 20.8f };
    meterArea = { meterX, meterTop, meterWidth, std::max (h - meterTop - 0.8f * knobsHeight, 0.0f) };
    layoutKnobs();
}

// Places the knobs from the last one upwards. In a strip 500 high the bottom starts at 485.6, so
// the last knob's top is at 400 and the one above it at 298. An extra component under the last
// knob moves that knob's top up to 368 and takes y = 463 itself.
void OutputStrip::layoutKnobs()
{
    const auto centre = (float) getWidth() / 2.0f;
    auto bottom = (float) getHeight() - 14.4f;

    for (int i = (int) knobs.size() - 1; i >= 0; --i)
    {
        const auto hasExtra = i == extraIndex && extraComponent != nullptr;
        if (hasExtra)
            bottom -= 32.0f;

        if (auto* knob = knobs[(size_t) i])
            knob->setBounds (juce::roundToInt (centre - 30.0f), juce::roundToInt (bottom - 85.6f), 60, 86);

        if (hasExtra)
            extraComponent->setBounds (
                juce::roundToInt (centre - 25.6f), juce::roundToInt (bottom + 9.6f), 51, 22);

        // Moves on for a null knob too, which keeps the stack in step with the height resized
        // reserved from the knob count.
        bottom -= knobPitch;
    }
}

// The gradient spans the whole well, not the bar, so a colour belongs to a level and a low bar
// shows only the darker end.
juce::ColourGradient OutputStrip::makeMeterGradient (float alpha) const
{
    const auto x = meterArea.getCentreX();
    const auto low = dbToY (lowestDrawnDb);
    const auto top = dbToY (0.0f);
    juce::ColourGradient gradient (meterLow.withMultipliedAlpha (alpha),
                                   x,
                                   low,
                                   meterTopColour.withMultipliedAlpha (alpha),
                                   x,
                                   top,
                                   false);

    const auto span = low - top;
    // A well with no room gives a zero or negative span, which would put the stops outside 0 to 1.
    // Otherwise -24 dB lands at 0.38 and -9 dB at about 0.77.
    if (span > 1.0f)
    {
        gradient.addColour ((low - dbToY (-24.0f)) / span, meterMid.withMultipliedAlpha (alpha));
        gradient.addColour ((low - dbToY (-9.0f)) / span, meterUpper.withMultipliedAlpha (alpha));
    }
    return gradient;
}

juce::ColourGradient OutputStrip::makeColumnGloss (float x, float w) const
{
    const auto y = meterArea.getY();
    juce::ColourGradient gloss (
        glossTint.withAlpha (0.34f), x, y, glossTint.withAlpha (0.42f), x + w, y, false);
    gloss.addColour (0.16, glossTint.withAlpha (0.08f));
    gloss.addColour (0.36, juce::Colours::white.withAlpha (0.16f));
    gloss.addColour (0.58, glossTint.withAlpha (0.0f));
    gloss.addColour (0.84, glossTint.withAlpha (0.18f));
    return gloss;
}

void OutputStrip::drawLamp (juce::Graphics& g, juce::Point<float> centre, float r)
{
    drawLampBody (g, centre, r);
    drawLens (g, centre, r, juce::Colour (0xff58585e), juce::Colour (0xff2c2c30), juce::Colour (0xff141416));
}

void OutputStrip::drawClipLamp (juce::Graphics& g, juce::Point<float> centre, float r)
{
    drawLampBody (g, centre, r);
    // The glow fades to nothing at 3.5 r, exactly the edge of the disc of diameter 7 r, so no rim
    // shows. It lies over the bezel and under the lens.
    g.setGradientFill (juce::ColourGradient (red.withAlpha (0.5f),
                                             centre,
                                             red.withAlpha (0.0f),
                                             centre + juce::Point<float> (3.5f * r, 0.0f),
                                             true));
    fillDisc (g, centre, 7.0f * r);
    drawLens (g, centre, r, red.brighter (0.6f), red, red.darker (0.4f));
}

void OutputStrip::paintPanel (juce::Graphics& g, Finish finish)
{
    const auto w = (float) getWidth();
    drawCachedPlate (plateCache, g, *this, getLocalBounds(), finish, plateVariant);

    // The radius of 32 is half the rectangle's width, so the shade behind the title has faded out
    // at its left and right ends.
    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.45f),
                                             w / 2.0f,
                                             24.0f,
                                             juce::Colours::black.withAlpha (0.0f),
                                             w / 2.0f + 32.0f,
                                             24.0f,
                                             true));
    g.fillRect (juce::Rectangle<float> (w / 2.0f - 32.0f, 14.4f, 64.0f, 17.6f));
    drawEngravedText (g, label, w / 2.0f, 27.2f, 11.5f, 0.92f, 65.6f);

    drawGlassWell (g, readoutArea, finish);
    for (auto x : columnCentre)
        drawLamp (g, { x, lampY }, lampSize);
    drawGlassWell (g, meterArea, finish);

    g.setFont (numberFont (11.0f, 3));
    const auto textWidth = meterArea.getX() - 5.0f;
    for (auto mark : scaleMarksFor (meterArea.getHeight()))
    {
        const auto y = dbToY ((float) -mark);
        const juce::String text (mark);
        // The dark copy is 0.6 pixels lower than the light one and is drawn first, which makes the
        // numbers look cut into the glass.
        g.setColour (juce::Colours::black.withAlpha (0.35f));
        drawTextSnapped (
            g, text, { 0.0f, y - 5.4f, textWidth, 11.0f }, juce::Justification::centredRight, true);
        g.setColour (engravedWhite.withAlpha (mark == 0 ? 0.9f : 0.6f));
        drawTextSnapped (
            g, text, { 0.0f, y - 6.0f, textWidth, 11.0f }, juce::Justification::centredRight, true);
        g.setColour (engravedWhite.withAlpha (0.35f));
        g.fillRect (juce::Rectangle<float> (meterArea.getX() - 3.5f, y - 0.4f, 2.5f, 0.8f));
    }

    // Snapped the same way as the bars in paint, so that a lit bar covers its faint unlit column.
    const auto s = snapScale (g);
    const auto top = snap (meterArea.getY() + meterInset, s);
    const auto bottom = snap (meterArea.getBottom() - meterInset, s);
    for (auto x : columnX)
    {
        const juce::Rectangle<float> column (x, top, columnWidth, bottom - top);
        g.setGradientFill (makeMeterGradient (0.07f));
        g.fillRect (column);
        auto gloss = makeColumnGloss (x, columnWidth);
        gloss.multiplyOpacity (0.5f);
        g.setGradientFill (gloss);
        g.fillRect (column);
    }

    drawEngravedText (g, "L", columnCentre[0], meterArea.getBottom() + 14.4f, 9.0f, 0.7f, 0.0f);
    drawEngravedText (g, "R", columnCentre[1], meterArea.getBottom() + 14.4f, 9.0f, 0.7f, 0.0f);
}

// Everything the panel's pixels depend on beyond the device scale and position: its texts are
// set in the skin's faces, and its plate is drawn at the scale the plate's image was made at.
const juce::String& OutputStrip::panelKey (Finish finish) const
{
    // Asked at every paint, and the same until the layout, the finish or the skin changes.
    const PanelFrom from { finish, plateCache.scale, meterArea, readoutArea, getPaletteKey() };
    // The test for an empty key forces the first build even if the inputs happened to equal the
    // default ones.
    if (! (from == panel.from) || panel.key.isEmpty())
        panel = { from,
                  "sarik.outputStrip|" + label + "|" + juce::String (static_cast<int> (finish)) + "|"
                      + SharedImageCache::keyOf (plateCache.scale) + "|" + meterArea.toString() + "|"
                      + readoutArea.toString() + "|" + from.palette };
    return panel.key;
}

void OutputStrip::paint (juce::Graphics& g)
{
    // The panel is static: one device copy of it, and only the readout, lamps and bars per frame.
    const auto finish = getFinish ? getFinish() : Finish::purple;
    // Must run before panelKey, which puts plateCache.scale into the key; with the old scale the
    // panel would be looked up under a plate it no longer shows.
    refreshCachedPlate (plateCache, g, *this, getLocalBounds(), finish, plateVariant);
    panelCopy.drawPainted (
        g, *this, getLocalBounds(), panelKey (finish), [&] (juce::Graphics& pg) { paintPanel (pg, finish); });

    // The bars repaint at every frame with signal, the readout only when it changes.
    if (g.clipRegionIntersects (readoutArea.getSmallestIntegerContainer()))
        drawValueText (g,
                       readoutArea,
                       readoutOf (maxDb),
                       13.5f,
                       {},
                       1.0f,
                       juce::Justification::centred,
                       maxDb >= clipDb ? red : brightWhite);

    for (size_t c = 0; c < channels.size(); ++c)
        if (channels[c].clip)
            drawClipLamp (g, { columnCentre[c], lampY }, lampSize);

    const auto s = snapScale (g);
    const auto bottom = snap (meterArea.getBottom() - meterInset, s);
    for (size_t c = 0; c < channels.size(); ++c)
    {
        const auto& meter = channels[c];
        const auto x = columnX[c];

        // At exactly -60 dB nothing is drawn, as in drawnNow.
        if (meter.levelDb > lowestDrawnDb)
        {
            const auto top = snap (dbToY (meter.levelDb), s);
            const juce::Rectangle<float> bar (x, top, columnWidth, bottom - top);
            g.setGradientFill (makeMeterGradient (1.0f));
            g.fillRect (bar);
            g.setGradientFill (makeColumnGloss (x, columnWidth));
            g.fillRect (bar);
            g.setColour (juce::Colours::white.withAlpha (0.55f));
            // One device pixel high at every scale, giving the bar a crisp light edge at its
            // level.
            g.fillRect (bar.withHeight (1.0f / s));
        }

        if (meter.holdDb > lowestDrawnDb)
        {
            const auto y = snap (dbToY (meter.holdDb), s);
            g.setColour (meter.holdDb >= clipDb ? red : juce::Colours::white.withAlpha (0.95f));
            // Drawn after the bar and centred on its row, so the tick stays visible while hold and
            // level are equal.
            g.fillRect (juce::Rectangle<float> (x, y - 0.75f, columnWidth, 1.5f));
        }
    }
}
} // namespace plovis::sarik
