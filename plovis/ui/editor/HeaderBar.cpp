/*
 * Lays out and draws the editor's top strip in one of three skins, and connects its controls to
 * the preset manager, the undo manager and the A/B comparison reached through the surface. Clicks
 * go straight to those objects; their change messages come back to refresh(), which copies their
 * state into the controls. The edited mark is also polled by a timer. resized() sets titleBounds
 * and the children's bounds, and the paint methods place the title, brand and preset frame from
 * these, so a layout must come before painting.
 */
#include "plovis/ui/editor/HeaderBar.h"

#include "PlovisBinaryData.h"
#include "plovis/ui/DrawingHelpers.h"
#include "plovis/ui/Fonts.h"
#include "plovis/ui/Icons.h"
#include "plovis/ui/Palette.h"
#include "plovis/ui/SnappedText.h"
#include "plovis/ui/TextMeasure.h"
#include "plovis/ui/editor/ProductNames.h"
#include "plovis/ui/sarik/SarikColours.h"
#include "plovis/ui/sarik/SarikFonts.h"
#include "plovis/ui/sarik/SarikPainters.h"
#include "plovis/ui/widgets/HelpText.h"

#include <cmath>

namespace plovis
{
namespace
{
constexpr int sideInset = 12;
constexpr int topInset = 8;
constexpr int buttonWidth = 28;
constexpr int settingsWidth = 30;
constexpr int chipHeight = 28;

// Measured from the group's left edge, Previous covers 0 to 28, the field 32 to 270, Next 274 to
// 302 and Save 302 to 330. The last end is the group's width, so a change to one of these numbers
// needs the others adjusted.
constexpr int groupWidth = 330;
constexpr int fieldOffset = 32;
constexpr int fieldWidth = 238;
constexpr int nextOffset = 274;
constexpr int saveOffset = 302;
// The room kept between Save and Undo when the right cluster would reach the centred group.
constexpr int groupClusterGap = 8;

const juce::String fieldHelp { "Presets: click to browse and search; * = edited (Revert in the panel)" };
const juce::String abHelp { "A/B: switch between two settings to compare them" };
const juce::String brandText { "plovis audio" };
const juce::String makerText { "Wendrake Engineering" };
const juce::String wordmarkText { "Tamsel" };
const juce::String ellipsis { "..." };

const Palette& palette() { return getPalette(); }
bool skinIs (Skin s) { return palette().isSkin (s); }

int titleWidthForSkin()
{
    if (skinIs (Skin::instrument))
        return 330;
    return skinIs (Skin::studio) ? 200 : 300;
}

int chipWidthForSkin() { return skinIs (Skin::instrument) ? 40 : 30; }

juce::Path mirroredUndo()
{
    auto p = icons::undo();
    // The scaling turns x into -x and the shift brings it back into the range 0 to 24, so a point
    // at x = 4 ends at x = 20. Without the shift the icon would lie left of its box.
    p.applyTransform (juce::AffineTransform::scale (-1.0f, 1.0f).translated (24.0f, 0.0f));
    return p;
}

/** Takes a width off the right end of what is left; a width larger than that takes all of it. */
juce::Rectangle<int> takeRight (juce::Rectangle<int>& rest, int width)
{
    return rest.removeFromRight (juce::jmin (width, rest.getWidth()));
}

juce::Rectangle<int> centredChip (juce::Rectangle<int> column)
{
    // A column 38 high puts its chip 5 below the top; one lower than 28 is filled completely.
    const auto h = juce::jmin (column.getHeight(), chipHeight);
    return { column.getX(), column.getY() + (column.getHeight() - h) / 2, column.getWidth(), h };
}

juce::Rectangle<int> unionOfShown (juce::Rectangle<int> a, juce::Rectangle<int> b)
{
    // A part without any area has no say in the frame's extent. If neither has one, the first is
    // returned as it is.
    const auto shown = [] (juce::Rectangle<int> r) { return r.getWidth() > 0 && r.getHeight() > 0; };
    if (! shown (b))
        return a;
    if (! shown (a))
        return b;
    return a.getUnion (b);
}

float centredBaseline (const juce::Font& font, float top, float height)
{
    // Centres the span from ascent to descent, not the baseline itself: with an ascent of 12, a
    // descent of 4 and a height of 40 the baseline is at 24, and the text spans 12 to 28.
    return top + height / 2.0f + (font.getAscent() - font.getDescent()) / 2.0f;
}
} // namespace

//==============================================================================
HeaderBar::PresetField::PresetField()
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setHelp (*this, fieldHelp);
}

void HeaderBar::PresetField::mouseEnter (const juce::MouseEvent&)
{
    hover = true;
    repaint();
}

void HeaderBar::PresetField::mouseExit (const juce::MouseEvent&)
{
    hover = false;
    repaint();
}

// Acts on the press, without waiting for the release.
void HeaderBar::PresetField::mouseDown (const juce::MouseEvent&)
{
    if (onClick)
        onClick();
}

namespace
{
constexpr float fieldPadding = 10.0f;
constexpr float chevronSize = 12.0f;
constexpr float chevronGap = 4.0f;
constexpr float markGap = 3.0f;

juce::Font fieldNameFont() { return skinTextFont (14.0f, 1); }
juce::Font fieldMarkFont() { return skinTextFont (15.0f, 3); }

float chevronWidth (float inner) { return juce::jmin (inner, chevronSize); }
} // namespace

// The room left of the chevron, inside the padding: a field 238 wide has 218 inside, less 12 for
// the chevron and 4 for its gap, which leaves 202. Each step takes no more than is left, so a very
// narrow field gives zero and not a negative width.
float HeaderBar::PresetField::getLabelSpace() const
{
    auto a = juce::jmax (0.0f, (float) getWidth() - 2.0f * fieldPadding);
    const auto c = chevronWidth (a);
    return a - c - juce::jmin (a - c, chevronGap);
}

// Zero for an unedited preset, whose name may then use the whole label space. Otherwise it is the
// star and the gap before it, the same gap paint() uses.
float HeaderBar::PresetField::getMarkWidth() const
{
    return edited ? measureTextWidth (fieldMarkFont(), "*") + markGap : 0.0f;
}

juce::String HeaderBar::PresetField::getShownLabel() const
{
    const auto font = fieldNameFont();
    // The mark's room is kept on both sides so the name stays centred with or without it.
    const auto limit = getLabelSpace() - 2.0f * getMarkWidth();

    if (measureTextWidth (font, label) <= limit)
        return label;

    // One character goes at a time until the rest fits together with the dots. The loop stops at a
    // single character even if that is still too wide, so some of the name remains. Trimming the
    // end keeps a space from standing before the dots.
    auto text = label;
    if (text.length() >= 2)
        while (text.length() >= 2 && measureTextWidth (font, text + ellipsis) > limit)
            text = text.dropLastCharacters (1);

    return text.trimEnd() + ellipsis;
}

// Centres the name in the room left of the chevron, not in the whole field: with 202 of room, a
// name 100 wide starts at 10 + 51 = 61. It measures the shortened name, since that is the one
// drawn.
float HeaderBar::PresetField::getLabelX() const
{
    const auto tw = measureTextWidth (fieldNameFont(), getShownLabel());
    return fieldPadding + (getLabelSpace() - tw) / 2.0f;
}

void HeaderBar::PresetField::paint (juce::Graphics& g)
{
    const auto& p = palette();
    const auto bounds = getLocalBounds().toFloat();
    const auto instrument = p.isSkin (Skin::instrument);

    if (hover)
    {
        g.setColour (instrument ? juce::Colours::black.withAlpha (0.05f) : p.face.withAlpha (0.7f));
        g.fillRoundedRectangle (bounds, 5.0f);
    }

    // The same sums as in getLabelSpace(), so that the chevron lands in the room kept free there:
    // x from 216 to 228 in a field 238 wide. The two must change together.
    const auto inner = juce::jmax (0.0f, bounds.getWidth() - 2.0f * fieldPadding);
    const auto c = chevronWidth (inner);
    strokeIcon (g,
                icons::polyline ({ 6, 9 }, { 12, 15 }, { 18, 9 }),
                { fieldPadding + inner - c, 0.0f, c, bounds.getHeight() },
                p.textDim,
                1.8f);

    const auto font = fieldNameFont();
    const auto text = getShownLabel();
    const auto x0 = getLabelX();
    // Rounded to a whole pixel and shared with the star, which would otherwise sit at a height of
    // its own because its font is larger.
    const auto baseline = (float) juce::roundToInt (centredBaseline (font, 0.0f, bounds.getHeight()));

    g.setFont (font);
    g.setColour (p.text);
    drawSingleLineTextSnapped (g, text, (float) juce::roundToInt (x0), baseline);

    if (edited)
    {
        g.setFont (fieldMarkFont());
        g.setColour (instrument ? p.activeAccent() : p.accent.primary);
        // The star follows the text as shown, so after a shortened name it comes behind the dots.
        drawSingleLineTextSnapped (
            g, "*", (float) juce::roundToInt (x0 + measureTextWidth (font, text) + markGap), baseline);
    }
}

//==============================================================================
HeaderBar::HeaderBar (EditorSurface surfaceToUse, const juce::String& name)
    : surface (surfaceToUse)
    , productName (name)
    , presetField (std::make_unique<PresetField>())
    , previousButton (icons::chevronLeft(), "Previous preset")
    , nextButton (icons::chevronRight(), "Next preset")
    , saveButton (icons::save(), "Save: store the current settings as a user preset")
    , undoButton (icons::undo(), "Undo")
    , redoButton (mirroredUndo(), "Redo")
    , aChip ("A", nullptr, nullptr)
    , bChip ("B", nullptr, nullptr)
    , copyButton (icons::arrowRight(), "Copy A to B (or B to A)")
    , settingsButton (icons::sliders(), "Settings: interface size, skin and default preset")
{
    for (auto* c : std::initializer_list<juce::Component*> { presetField.get(),
                                                             &previousButton,
                                                             &nextButton,
                                                             &saveButton,
                                                             &undoButton,
                                                             &redoButton,
                                                             &aChip,
                                                             &bChip,
                                                             &copyButton,
                                                             &settingsButton })
        addAndMakeVisible (c);

    wireActions();
    setHelp (aChip, abHelp);
    setHelp (bChip, abHelp);

    surface.getPresetManager().addChangeListener (this);
    startTimerHz (pollRateHz);
    surface.getUndoManager().addChangeListener (this);
    surface.getABCompare().addChangeListener (this);

    // Registering as a listener reports nothing about the present state. This first call fills in
    // the preset name, the undo and redo states and the active slot before any change arrives.
    refresh();
}

HeaderBar::~HeaderBar()
{
    // The timer and the three broadcasters call back into this object, so they are detached here
    // while its members still exist. A broadcaster that kept the pointer would later call a
    // destroyed header.
    stopTimer();
    browser.reset();
    surface.getPresetManager().removeChangeListener (this);
    surface.getUndoManager().removeChangeListener (this);
    surface.getABCompare().removeChangeListener (this);
    prompt.reset();
}

void HeaderBar::wireActions()
{
    presetField->onClick = [this] { showPresetBrowser ({}); };
    previousButton.onClick = [this] { surface.getPresetManager().stepPreset (-1); };
    nextButton.onClick = [this] { surface.getPresetManager().stepPreset (1); };
    saveButton.onClick = [this] { showSaveDialog(); };
    undoButton.onClick = [this] { surface.getUndoManager().undo(); };
    redoButton.onClick = [this] { surface.getUndoManager().redo(); };
    // The chip's own new state is ignored: the comparison's active slot decides what shows.
    aChip.onToggle = [this] (bool)
    {
        surface.getABCompare().switchTo (0);
        // Also needed when slot 0 was active already: the click has given the chip a new state of
        // its own, and this puts it back to what the comparison says.
        refresh();
    };
    bChip.onToggle = [this] (bool)
    {
        surface.getABCompare().switchTo (1);
        refresh();
    };
    copyButton.onClick = [this] { surface.getABCompare().copyToOther(); };
    settingsButton.onClick = [this] { showSettingsMenu(); };
}

// Copies everything shown from its source each time, whichever object changed, so it can be called
// at any moment and repeated without harm. The chips are both set from the one active slot and so
// can never be on together.
void HeaderBar::refresh()
{
    auto& presets = surface.getPresetManager();
    presetField->label = presets.getCurrentPresetName();
    presetField->edited = presets.isEdited();
    presetField->repaint();

    undoButton.clickable = surface.getUndoManager().canUndo();
    redoButton.clickable = surface.getUndoManager().canRedo();
    undoButton.repaint();
    redoButton.repaint();

    const auto active = surface.getABCompare().getActiveSlot();
    aChip.setOn (active == 0);
    bChip.setOn (active == 1);
}

void HeaderBar::changeListenerCallback (juce::ChangeBroadcaster*) { refresh(); }

void HeaderBar::timerCallback() { pollEdited(); }

void HeaderBar::pollEdited()
{
    // Compares with the flag last shown, so the regular ticks cost a repaint only when the mark
    // appears or goes. The name and the buttons are not touched here; they wait for refresh().
    const auto edited = surface.getPresetManager().isEdited();
    if (edited == presetField->edited)
        return;

    presetField->edited = edited;
    presetField->repaint();
}

//==============================================================================
void HeaderBar::resized()
{
    const auto w = getWidth();
    // The 16 is the top inset taken above and below, and up to 2 more come off after that: a
    // header 56 high gives its controls 38. A header lower than 16 gives zero.
    const auto inner = juce::jmax (0, getHeight() - 16);
    const auto h = inner - juce::jmin (2, inner);

    juce::Rectangle<int> rest { sideInset, topInset, juce::jmax (0, w - 2 * sideInset), h };
    // The title's area may reach under the preset group. In the instrument skin at a width of 820
    // it ends at 342 while the group begins at 238, which is why paintInstrument() fits the name
    // to Previous and not to this rectangle.
    titleBounds = rest.removeFromLeft (juce::jmin (rest.getWidth(), titleWidthForSkin()));

    // The group is centred in the whole header. Where the right cluster would reach into it (the
    // instrument skin's wide chips at a width of 820 do), the group moves left just enough to
    // keep a gap, and the cluster never reaches left of the group's right end.
    const auto chipWidth = chipWidthForSkin();
    // The sum of the widths and gaps layoutRightCluster() takes, and it must stay equal to them:
    // 152 and two chips, so 232 with chips of 40 and 212 with chips of 30. If the two differ, the
    // gap to the group is wrong.
    const auto clusterWidth =
        settingsWidth + 12 + buttonWidth + 4 + chipWidth + 4 + chipWidth + 16 + buttonWidth + 2 + buttonWidth;
    const auto centredX = (w - groupWidth) / 2;
    const auto undoX = rest.getRight() - clusterWidth;
    // At a width of 820 the centred group would start at 245. With chips of 40, Undo starts at
    // 576, so the group may start no further right than 576 - 8 - 330 = 238 and moves there; with
    // chips of 30 the limit is 258 and it stays centred. The side inset bounds how far the cluster
    // can push it.
    const auto groupX = juce::jmin (centredX, juce::jmax (sideInset, undoX - groupClusterGap - groupWidth));

    layoutPresetGroup ({ 0, topInset, w, h }, groupX);
    layoutRightCluster (rest, groupX + groupWidth + groupClusterGap);
}

void HeaderBar::layoutRightCluster (juce::Rectangle<int> rest, int leftLimit)
{
    const auto chipWidth = chipWidthForSkin();
    // The title has already been cut off the left, but the group may reach further right than
    // that. The smaller of the two values keeps the left edge from passing the right one when no
    // room is left.
    if (rest.getX() < leftLimit)
        rest.setLeft (juce::jmin (rest.getRight(), leftLimit));

    // Taken from the right, so the order here is the reverse of that on screen: Undo, Redo, A, B,
    // Copy, Settings. When the room runs out, Undo is the first to shrink, down to a width of
    // zero, and Settings the last.
    settingsButton.setBounds (takeRight (rest, settingsWidth));
    takeRight (rest, 12);
    copyButton.setBounds (takeRight (rest, buttonWidth));
    takeRight (rest, 4);
    bChip.setBounds (centredChip (takeRight (rest, chipWidth)));
    takeRight (rest, 4);
    aChip.setBounds (centredChip (takeRight (rest, chipWidth)));
    takeRight (rest, 16);
    redoButton.setBounds (takeRight (rest, buttonWidth));
    takeRight (rest, 2);
    undoButton.setBounds (takeRight (rest, buttonWidth));
}

void HeaderBar::layoutPresetGroup (juce::Rectangle<int> area, int groupX)
{
    const auto y = area.getY();
    const auto h = area.getHeight();
    previousButton.setBounds (groupX, y, buttonWidth, h);
    presetField->setBounds (groupX + fieldOffset, y, fieldWidth, juce::jmax (0, h));
    nextButton.setBounds (groupX + nextOffset, y, buttonWidth, h);
    saveButton.setBounds (groupX + saveOffset, y, buttonWidth, h);
}

juce::Rectangle<int> HeaderBar::getPresetGroupBounds() const
{
    // Next is left out because it lies between the field and Save, and their union covers it
    // already.
    return unionOfShown (unionOfShown (presetField->getBounds(), previousButton.getBounds()),
                         saveButton.getBounds());
}

//==============================================================================
void HeaderBar::paint (juce::Graphics& g)
{
    // The last branch takes every skin other than the two tested.
    if (skinIs (Skin::instrument))
        paintInstrument (g);
    else if (skinIs (Skin::studio))
        paintStudio (g);
    else
        paintSarik (g);
}

void HeaderBar::paintInstrument (juce::Graphics& g)
{
    const auto& p = palette();
    const auto t = titleBounds.toFloat();

    // The slot is 26 wide and the icon 24, which puts it 1 inside. In a narrower title the slot
    // shrinks but the icon keeps its size and stays centred on it.
    const auto glyph = juce::jmin (t.getWidth(), 26.0f);
    strokeIcon (
        g,
        makeProductGlyph (productName),
        { t.getX() + (glyph - 24.0f) / 2.0f, t.getY() + (t.getHeight() - 24.0f) / 2.0f, 24.0f, 24.0f },
        p.text,
        2.1f);

    // The name takes the largest height from 26 down to 17 that fits left of Previous.
    const auto left = t.getX() + glyph + juce::jmin (t.getWidth() - glyph, 10.0f);
    const auto name = getLongProductName (productName).toLowerCase();
    // At a width of 820 the name begins at 12 + 26 + 10 = 48 and Previous at 238, so with 16 kept
    // free it has 174.
    const auto available = (float) previousButton.getX() - 16.0f - left;
    // Starts at the smallest height, so a name that fits at none of the heights tried is still
    // drawn, at 17.
    auto font = fontForWeight (17.0f, 800);
    for (auto height = 26; height >= 17; --height)
    {
        const auto candidate = fontForWeight ((float) height, 800);
        if (measureTextWidth (candidate, name) <= available)
        {
            font = candidate;
            break;
        }
    }
    g.setFont (font);
    g.setColour (p.text);
    drawSingleLineTextSnapped (g,
                               name,
                               (float) juce::roundToInt (left),
                               (float) juce::roundToInt (centredBaseline (font, t.getY(), t.getHeight())));

    const auto saveRight = saveButton.getRight();
    // The 26 are 14 after Save and 12 before Undo. At a width of 1200 Save ends at 765 and Undo
    // starts at 956, which leaves 165. At 820 the two are only 8 apart, the space is negative and
    // the brand is left out.
    const auto space = (float) (undoButton.getX() - saveRight - 26);
    const auto brandFont = skinTextFont (11.5f, 1);
    if (measureTextWidth (brandFont, brandText) <= space)
    {
        g.setFont (brandFont);
        g.setColour (p.textDim);
        drawTextSnapped (g,
                         brandText,
                         { (float) saveRight + 14.0f, 0.0f, space, (float) getHeight() },
                         juce::Justification::centredRight,
                         true);
    }

    g.setColour (p.text);
    g.fillRect (0.0f, (float) getHeight() - 2.0f, (float) getWidth(), 1.5f);

    // A component paints before its children, so this plate ends up beneath the preset buttons and
    // the field.
    auto plate = getPresetGroupBounds().toFloat();
    plate.setHeight (juce::jmax (0.0f, plate.getHeight() - 3.0f));
    drawKeyPlate (g, plate, 4.0f, p.face, 0.0f);
}

void HeaderBar::paintStudio (juce::Graphics& g)
{
    const auto& p = palette();
    const auto t = titleBounds.toFloat();
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    g.setGradientFill ({ p.band.withAlpha (0.9f), 0.0f, 0.0f, p.window.withAlpha (0.9f), 0.0f, h, false });
    g.fillRect (getLocalBounds());
    g.setColour (p.line);
    g.drawHorizontalLine (getHeight() - 1, 0.0f, w);

    // A slot of 34 holds the tile of 32, and the text column starts 10 after it: at x = 56 in a
    // title that begins at 12. With the studio skin's 200 wide title this leaves the column 156.
    const auto glyph = juce::jmin (t.getWidth(), 34.0f);
    const juce::Rectangle<float> tile {
        t.getX() + (glyph - 32.0f) / 2.0f, t.getY() + (t.getHeight() - 32.0f) / 2.0f, 32.0f, 32.0f
    };
    g.setGradientFill (p.accentGradient (tile.getTopLeft(), tile.getBottomRight(), 0.2f));
    g.fillRoundedRectangle (tile, 8.0f);
    strokeIcon (g, makeProductGlyph (productName), tile.reduced (6.0f), p.accent.primary, 2.0f);

    const auto left = t.getX() + glyph + juce::jmin (t.getWidth() - glyph, 10.0f);
    const auto columnWidth = t.getRight() - left;
    // The brand line gets the upper two fifths and the product name the rest: 15.2 and 22.8 of a
    // title 38 high.
    const auto upper = 0.4f * t.getHeight();
    const auto slot = juce::jmin (columnWidth, 12.0f);
    strokeIcon (g,
                makeBrandGlyph(),
                { left + (slot - 12.0f) / 2.0f, t.getY() + (upper - 12.0f) / 2.0f, 12.0f, 12.0f },
                p.textFaint,
                1.8f);

    // The brand text starts after the small icon's slot of 12 and a gap of 4, so at 72 when the
    // column starts at 56. Both are cut to the column, which keeps the width passed on from going
    // negative.
    const auto labelLeft = left + slot + juce::jmin (columnWidth - slot, 4.0f);
    g.setFont (smallLabelFont (9.5f));
    g.setColour (p.textFaint);
    drawTextSnapped (g,
                     "PLOVIS AUDIO",
                     { labelLeft, t.getY(), t.getRight() - labelLeft, upper },
                     juce::Justification::centredLeft,
                     true);

    g.setFont (skinTextFont (17.0f, 3));
    g.setColour (p.text);
    drawTextSnapped (g,
                     getLongProductName (productName),
                     { left, t.getY() + upper, columnWidth, t.getHeight() - upper },
                     juce::Justification::topLeft,
                     true);

    const auto group = getPresetGroupBounds().toFloat();
    g.setColour (p.base.withAlpha (0.55f));
    g.fillRoundedRectangle (group, 8.0f);
    g.setColour (p.line);
    g.drawRoundedRectangle (group.getX() + 0.5f,
                            group.getY() + 0.5f,
                            juce::jmax (0.0f, group.getWidth() - 1.0f),
                            juce::jmax (0.0f, group.getHeight() - 1.0f),
                            8.0f,
                            1.0f);
}

// Returns in ww the width it reserves, which is the text and 8 more but at most what is left of
// the title. paintSarik() needs it to place the names that follow.
void HeaderBar::paintSarikWordmark (juce::Graphics& g, float left, float& ww)
{
    const auto t = titleBounds.toFloat();
    const auto font = sarik::wordmarkFont (31.0f, true);
    const auto rest = t.getRight() - left;
    ww = juce::jmin (rest, std::ceil (font.getStringWidthFloat (wordmarkText)) + 8.0f);

    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, wordmarkText, left, t.getCentreY() + 0.36f * font.getAscent());
    juce::Path path;
    glyphs.createPath (path);
    // Turns the word 3 degrees anticlockwise about the middle of its reserved width. The glyphs
    // are made into a path first because the turn and the gradient are applied to their outline;
    // the gradient takes its bounds after the turn, so it spans the word as drawn.
    path.applyTransform (juce::AffineTransform::rotation (
        -juce::MathConstants<float>::pi / 60.0f, left + ww / 2.0f, t.getCentreY()));
    g.setGradientFill (sarik::makeBrushedMetalGradient (path.getBounds(), 1.0f));
    g.fillPath (path);
}

void HeaderBar::paintSarik (juce::Graphics& g)
{
    const auto& p = palette();
    const auto t = titleBounds.toFloat();

    g.fillAll (sarik::black);
    g.setColour (p.line);
    g.drawHorizontalLine (getHeight() - 1, 0.0f, (float) getWidth());

    if (! logoLoaded)
    {
        // Set before the attempt, so an image that can't be decoded is not tried again at every
        // paint. Its slot then stays empty and the texts keep their places.
        logoLoaded = true;
        logo = juce::ImageCache::getFromMemory (PlovisBinaryData::wendrakew_png,
                                                PlovisBinaryData::wendrakew_pngSize);
    }

    const auto slot = juce::jmin (t.getWidth(), 46.0f);
    if (logo.isValid())
    {
        // The height leads and the width follows from the image's proportions: in a title 38 high,
        // an image of 200 by 100 is drawn 60 by 30. The validity check above also rules out
        // dividing by a height of zero.
        const auto ih = juce::jmin (42.0f, t.getHeight() - 8.0f);
        const auto iw = ih * (float) logo.getWidth() / (float) logo.getHeight();
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        // Images are drawn with the opacity of the current colour, which is still the line colour
        // set above; without this a translucent line colour would fade the logo.
        g.setOpacity (1.0f);
        g.drawImage (logo, { t.getX() + slot / 2.0f - iw / 2.0f, t.getCentreY() - ih / 2.0f, iw, ih });
    }

    const auto left = t.getX() + slot + juce::jmin (t.getWidth() - slot, 8.0f);
    auto ww = 0.0f;
    paintSarikWordmark (g, left, ww);

    // The names start up to 10 after the wordmark's reserved width, less when the title ends
    // sooner, so the column's width reaches zero but not below.
    const auto left2 = left + ww + juce::jmin (t.getRight() - left - ww, 10.0f);
    const auto columnWidth = t.getRight() - left2;

    g.setFont (skinTextFont (14.0f, 3));
    g.setColour (p.text);
    // The name sits at the bottom of the upper 52 percent and the maker at the top of the lower
    // 48, so the two lines meet at the split and stay together whatever the title's height.
    drawTextSnapped (g,
                     getLongProductName (productName),
                     { left2, t.getY(), columnWidth, 0.52f * t.getHeight() },
                     juce::Justification::bottomLeft,
                     true);

    g.setFont (skinTextFont (11.0f, 2));
    g.setColour (p.textFaint);
    drawTextSnapped (g,
                     makerText,
                     { left2, t.getY() + 0.52f * t.getHeight(), columnWidth, 0.48f * t.getHeight() },
                     juce::Justification::topLeft,
                     true);

    const auto group = getPresetGroupBounds().toFloat();
    g.setColour (p.line);
    g.drawRoundedRectangle (group.getX() + 0.5f,
                            group.getY() + 0.5f,
                            juce::jmax (0.0f, group.getWidth() - 1.0f),
                            juce::jmax (0.0f, group.getHeight() - 1.0f),
                            4.0f,
                            1.0f);
}
} // namespace plovis
