/*
 * Paints JUCE's own widgets in the colours of the palette in force and supplies the fonts and
 * sizes JUCE asks for while laying them out. Buttons, menus and alerts read getPalette() at paint
 * time, but tooltips, and widgets that JUCE colours by identifier, go through the colour table
 * that applyColours fills, so that method has to run again after a palette change. Layout and
 * painting are paired: the popup item width and the tooltip bounds rest on the same fonts and
 * paddings that the drawing methods use, and have to change together with them.
 */
#include "plovis/ui/LookAndFeel.h"

#include "plovis/ui/DrawingHelpers.h"
#include "plovis/ui/Fonts.h"
#include "plovis/ui/Palette.h"
#include "plovis/ui/SnappedText.h"
#include "plovis/ui/TextMeasure.h"
#include "plovis/ui/sarik/SarikFonts.h"

namespace plovis
{
namespace
{
// Weight indexes handed to skinTextFont and getTypeface.
constexpr int regular = 0;
constexpr int medium = 1;
constexpr int semiBold = 2;

constexpr float corner = 5.0f;
constexpr float instrumentMenuCorner = 4.0f;
constexpr float alertCorner = 8.0f;

// The horizontal insets of a menu row add up to 2 * 4 + 2 * 10 + 12 = 40, which the fixed extra
// width in getIdealPopupMenuItemSize has to cover.
constexpr int menuItemInsetX = 4;
constexpr int menuItemPadding = 10;
constexpr int menuTickColumn = 12;
constexpr float menuTickDot = 6.0f;
constexpr int separatorInset = 8;

constexpr int tooltipMaxWidth = 360;
constexpr int tooltipPaddingX = 12;
constexpr int tooltipPaddingY = 4;

bool instrumentSkin() { return getPalette().isSkin (Skin::instrument); }

juce::Font popupMenuItemFont() { return skinTextFont (13.0f, regular); }
juce::Font tickedPopupMenuItemFont() { return skinTextFont (13.0f, semiBold); }
juce::Font tooltipFont() { return skinTextFont (12.5f, regular); }

// A one-unit stroke is centred on its path, so on the bare bounds half of it would be clipped.
// Bounds from 0 to 100 give a path from 0.5 to 99.5, whose stroke fills 0 to 100.
juce::Rectangle<float> insetByHalfPixel (juce::Rectangle<float> r)
{
    return { r.getX() + 0.5f,
             r.getY() + 0.5f,
             juce::jmax (0.0f, r.getWidth() - 1.0f),
             juce::jmax (0.0f, r.getHeight() - 1.0f) };
}

// Only the size is clamped; a row too narrow for its insets becomes an empty rectangle at the same
// position.
juce::Rectangle<int> nonNegative (int x, int y, int w, int h)
{
    return { x, y, juce::jmax (0, w), juce::jmax (0, h) };
}

void drawSubMenuArrow (juce::Graphics& g, juce::Rectangle<int> textColumn, juce::Rectangle<int> item)
{
    constexpr float arrowWidth = 6.0f;
    constexpr float arrowHeight = 8.0f;
    constexpr int arrowZone = 10;

    // The arrow is centred in the last 10 units of the text column, or in the whole column if that
    // is narrower. A column ending at 186 gives x = 176 + (10 - 6) / 2 = 178, so the arrow spans
    // 178 to 184.
    const auto zone = juce::jmin (textColumn.getWidth(), arrowZone);
    const auto x =
        static_cast<float> (textColumn.getRight() - zone) + (static_cast<float> (zone) - arrowWidth) / 2.0f;
    const auto y = static_cast<float> (item.getCentreY()) - arrowHeight / 2.0f;

    juce::Path arrow;
    arrow.startNewSubPath (x, y);
    arrow.lineTo (x + arrowWidth, y + arrowHeight / 2.0f);
    arrow.lineTo (x, y + arrowHeight);

    g.setColour (getPalette().textDim);
    g.strokePath (arrow,
                  juce::PathStrokeType (1.4f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void drawTickDot (juce::Graphics& g, juce::Rectangle<int> tickColumn, juce::Rectangle<int> item)
{
    const auto& palette = getPalette();
    // The centre is worked out in floats so that the dot stays centred in a row of odd height: 27
    // gives 13.5, not 13.
    const auto dot =
        juce::Rectangle<float> (menuTickDot, menuTickDot)
            .withCentre (
                { static_cast<float> (tickColumn.getX()) + static_cast<float> (tickColumn.getWidth()) / 2.0f,
                  static_cast<float> (item.getY()) + static_cast<float> (item.getHeight()) / 2.0f });
    if (instrumentSkin())
        g.setColour (palette.activeAccent());
    else
        g.setGradientFill (palette.accentGradient (dot.getTopLeft(), dot.getBottomRight(), 1.0f));
    g.fillEllipse (dot);
}
} // namespace

// The static weak_ptr owns nothing, so the instance dies with the last holder of the returned
// pointer. An instance still alive is returned unchanged, without applyColours running again.
std::shared_ptr<LookAndFeel> LookAndFeel::getShared()
{
    static juce::SpinLock lock;
    static std::weak_ptr<LookAndFeel> shared;

    // The lock covers both the check and the creation; otherwise two threads could each find
    // nothing alive and make separate instances.
    const juce::SpinLock::ScopedLockType scope (lock);
    if (auto alive = shared.lock())
        return alive;

    auto created = std::make_shared<LookAndFeel>();
    created->applyColours();
    shared = created;
    return created;
}

void LookAndFeel::applyColours()
{
    const auto& p = getPalette();
    const auto instrument = p.isSkin (Skin::instrument);

    // Comes first because JUCE resets its colour identifiers from the scheme here, which would
    // overwrite the individual colours set below.
    setColourScheme (
        { p.window, p.well, p.panel, p.line, p.text, p.panel, p.base, p.accent.primary, p.text });

    setColour (juce::PopupMenu::backgroundColourId, p.panel);
    setColour (juce::PopupMenu::textColourId, p.text);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, p.selectionFill());
    setColour (juce::PopupMenu::highlightedTextColourId, p.text);
    setColour (juce::TextEditor::backgroundColourId, p.base);
    setColour (juce::TextEditor::textColourId, p.text);
    setColour (juce::TextEditor::highlightColourId, p.activeAccent().withAlpha (0.35f));
    setColour (juce::TextEditor::outlineColourId, p.lineStrong);
    setColour (juce::TextEditor::focusedOutlineColourId, p.activeAccent());
    setColour (juce::CaretComponent::caretColourId, instrument ? p.text : p.accent.primary);
    setColour (juce::AlertWindow::backgroundColourId, p.panel);
    setColour (juce::AlertWindow::textColourId, p.text);
    setColour (juce::AlertWindow::outlineColourId, p.lineStrong);
    setColour (juce::TextButton::buttonColourId, p.face);
    setColour (juce::TextButton::textColourOffId, p.text);
    setColour (juce::TextButton::textColourOnId, p.text);
    setColour (juce::ScrollBar::thumbColourId, p.lineStrong);
    // The instrument skin inverts its tooltips: the text colour becomes the background and the
    // panel colour the writing.
    setColour (juce::TooltipWindow::backgroundColourId, instrument ? p.text : p.panel);
    setColour (juce::TooltipWindow::textColourId, instrument ? p.panel : p.text);
    setColour (juce::TooltipWindow::outlineColourId, p.lineStrong);
}

juce::Typeface::Ptr LookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    // Only JUCE's default sans-serif name is mapped to the skin's typeface; a font asking for
    // another name keeps JUCE's own lookup.
    if (font.getTypefaceName() != juce::Font::getDefaultSansSerifFontName())
        return juce::LookAndFeel_V4::getTypefaceForFont (font);

    if (getPalette().isSkin (Skin::sarik))
        return sarik::getLabelTypeface (0);

    return getTypeface (font.getTypefaceStyle().contains ("Bold") ? semiBold : regular);
}

void LookAndFeel::drawButtonBackground (juce::Graphics& g,
                                        juce::Button& button,
                                        const juce::Colour&,
                                        bool highlighted,
                                        bool down)
{
    const auto& p = getPalette();
    const auto r = insetByHalfPixel (button.getLocalBounds().toFloat());

    if (! instrumentSkin())
    {
        // Pressed wins over hovered, as a pressed button is normally hovered too.
        g.setColour (down ? p.panel : (highlighted ? p.faceHover : p.face));
        g.fillRoundedRectangle (r, corner);
        g.setColour (p.lineStrong);
        g.drawRoundedRectangle (r, corner, 1.0f);
        return;
    }

    constexpr float keyCorner = 4.0f;
    constexpr float pressedTravel = 0.7f;
    // r is already moved in by 0.5, so an 80 by 30 button gives a key at (1.5, 1.5), 77 wide and
    // 24 high. It ends at 25.5, which leaves 4.5 free under the key but only 1.5 at the other
    // sides.
    const juce::Rectangle<float> key (r.getX() + 1.0f,
                                      r.getY() + 1.0f,
                                      juce::jmax (0.0f, r.getWidth() - 2.0f),
                                      juce::jmax (0.0f, r.getHeight() - 5.0f));
    drawKeyPlate (g, key, keyCorner, highlighted ? p.faceHover : p.face, down ? pressedTravel : 0.0f);
    // Drawn after the plate so that the ring lies on top; false leaves out focus held by a child.
    if (button.hasKeyboardFocus (false))
        drawFocusRing (g, key, keyCorner);
}

// Ignores the button height, so the lettering stays at 13 however tall the button is.
juce::Font LookAndFeel::getTextButtonFont (juce::TextButton&, int) { return skinTextFont (13.0f, medium); }

void LookAndFeel::fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor&)
{
    g.setColour (getPalette().base);
    g.fillRoundedRectangle (juce::Rectangle<int> (width, height).toFloat(), corner);
}

void LookAndFeel::drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    const auto& p = getPalette();
    g.setColour (editor.hasKeyboardFocus (true) ? p.activeAccent() : p.lineStrong);
    g.drawRoundedRectangle (insetByHalfPixel (juce::Rectangle<int> (width, height).toFloat()), corner, 1.0f);
}

void LookAndFeel::drawAlertBox (juce::Graphics& g,
                                juce::AlertWindow& alert,
                                const juce::Rectangle<int>& textArea,
                                juce::TextLayout& layout)
{
    const auto& p = getPalette();
    const auto bounds = alert.getLocalBounds().toFloat();
    g.setColour (p.panel);
    g.fillRoundedRectangle (bounds, alertCorner);
    g.setColour (p.lineStrong);
    g.drawRoundedRectangle (insetByHalfPixel (bounds), alertCorner, 1.0f);
    layout.draw (g, textArea.toFloat());
}

juce::Font LookAndFeel::getAlertWindowTitleFont() { return skinTextFont (16.0f, semiBold); }
juce::Font LookAndFeel::getAlertWindowMessageFont() { return skinTextFont (14.0f, regular); }
juce::Font LookAndFeel::getAlertWindowFont() { return skinTextFont (13.5f, regular); }

void LookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    const auto& p = getPalette();
    g.setColour (p.panel);
    g.fillRect (0, 0, width, height);
    g.setColour (p.lineStrong);
    g.drawRect (0, 0, width, height, 1);
}

void LookAndFeel::drawPopupMenuItem (juce::Graphics& g,
                                     const juce::Rectangle<int>& area,
                                     bool isSeparator,
                                     bool isActive,
                                     bool isHighlighted,
                                     bool isTicked,
                                     bool hasSubMenu,
                                     const juce::String& text,
                                     const juce::String& shortcutKeyText,
                                     const juce::Drawable*,
                                     const juce::Colour*)
{
    const auto& p = getPalette();
    if (isSeparator)
    {
        // With the height of 9 from getIdealPopupMenuItemSize the line falls on row 4, four rows
        // from either edge.
        g.setColour (p.line);
        g.fillRect (nonNegative (area.getX() + separatorInset,
                                 area.getY() + area.getHeight() / 2,
                                 area.getWidth() - 2 * separatorInset,
                                 1));
        return;
    }

    // Worked through for an area 200 wide and 30 high at the origin: item is (4, 1, 192, 28),
    // contentWidth is 172, the tick column starts at 14 and the text column runs from 26 to 186.
    const auto item = nonNegative (area.getX() + menuItemInsetX,
                                   area.getY() + 1,
                                   area.getWidth() - 2 * menuItemInsetX,
                                   area.getHeight() - 2);
    if (isHighlighted && isActive)
    {
        g.setColour (p.selectionFill());
        g.fillRoundedRectangle (item.toFloat(), instrumentSkin() ? instrumentMenuCorner : corner);
    }

    const auto contentWidth = juce::jmax (0, item.getWidth() - 2 * menuItemPadding);
    const auto tickWidth = juce::jmin (menuTickColumn, contentWidth);
    // The tick column is set aside even for items without a tick, so ticked and unticked texts
    // start at the same x.
    const juce::Rectangle<int> tickColumn (
        item.getX() + menuItemPadding, item.getY(), tickWidth, item.getHeight());
    const juce::Rectangle<int> textColumn (
        tickColumn.getRight(), item.getY(), contentWidth - tickWidth, item.getHeight());

    if (isTicked)
        drawTickDot (g, tickColumn, item);

    g.setColour (isActive ? p.text : p.textFaint);
    g.setFont (isTicked ? tickedPopupMenuItemFont() : popupMenuItemFont());
    drawFittedTextSnapped (g, text, textColumn, juce::Justification::centredLeft, 1);

    // Arrow and shortcut share the right end of the text column, so an item with a submenu shows
    // no shortcut.
    if (hasSubMenu)
    {
        drawSubMenuArrow (g, textColumn, item);
    }
    else if (shortcutKeyText.isNotEmpty())
    {
        g.setColour (p.textFaint);
        drawTextSnapped (g, shortcutKeyText, textColumn.toFloat(), juce::Justification::centredRight, true);
    }
}

void LookAndFeel::drawPopupMenuSectionHeader (juce::Graphics& g,
                                              const juce::Rectangle<int>& area,
                                              const juce::String& sectionName)
{
    // 4 + 10 = 14, which lines the header up with the tick column, not with the item texts.
    constexpr int insetX = menuItemInsetX + menuItemPadding;
    g.setColour (getPalette().textFaint);
    g.setFont (skinTextFont (11.5f, semiBold));
    drawFittedTextSnapped (
        g,
        sectionName,
        nonNegative (area.getX() + insetX, area.getY(), area.getWidth() - 2 * insetX, area.getHeight() - 3),
        juce::Justification::bottomLeft,
        1);
}

juce::Font LookAndFeel::getPopupMenuFont() { return popupMenuItemFont(); }

void LookAndFeel::getIdealPopupMenuItemSize (const juce::String& text,
                                             bool isSeparator,
                                             int,
                                             int& idealWidth,
                                             int& idealHeight)
{
    if (isSeparator)
    {
        idealWidth = 50;
        idealHeight = 9;
        return;
    }

    constexpr int itemHeight = 30;
    constexpr int itemExtraWidth = 56;
    idealHeight = itemHeight;
    // Measured in the ticked font whatever the item's state, since JUCE does not say here whether
    // it is ticked. The cast drops the fraction: a width of 80.6 gives 80 + 56 = 136, which leaves
    // drawPopupMenuItem a text column of 136 - 40 = 96.
    idealWidth = static_cast<int> (measureTextWidth (tickedPopupMenuItemFont(), text)) + itemExtraWidth;
}

int LookAndFeel::getPopupMenuBorderSize() { return 6; }

void LookAndFeel::drawCornerResizer (juce::Graphics& g, int w, int h, bool isMouseOver, bool isMouseDragging)
{
    if (instrumentSkin())
        return;

    constexpr float dotDiameter = 2.4f;
    const auto fw = static_cast<float> (w);
    const auto fh = static_cast<float> (h);
    g.setColour (getPalette().textDim.withAlpha (isMouseOver || isMouseDragging ? 0.9f : 0.45f));
    for (const auto centre : { juce::Point<float> (fw - 6.0f, fh - 6.0f),
                               juce::Point<float> (fw - 11.0f, fh - 6.0f),
                               juce::Point<float> (fw - 6.0f, fh - 11.0f) })
        g.fillEllipse (juce::Rectangle<float> (dotDiameter, dotDiameter).withCentre (centre));
}

juce::Rectangle<int> LookAndFeel::getTooltipBounds (const juce::String& tipText,
                                                    juce::Point<int> screenPos,
                                                    juce::Rectangle<int> parentArea)
{
    const auto font = tooltipFont();
    const auto w = juce::jmin (static_cast<int> (measureTextWidth (font, tipText)) + 2 * tooltipPaddingX,
                               tooltipMaxWidth);
    // 14 is the tooltipPaddingY of 4 above and below that drawTooltip takes off, plus 6 of slack.
    const auto h = static_cast<int> (std::ceil (font.getHeight())) + 14;

    // The tip goes to the side of the pointer that has more room: with a parent from 0 to 800, a
    // pointer at 700 and w = 200, x is 700 - 200 - 12 = 488.
    const auto x =
        screenPos.x > parentArea.getX() + parentArea.getWidth() / 2 ? screenPos.x - w - 12 : screenPos.x + 24;
    const auto y =
        screenPos.y > parentArea.getY() + parentArea.getHeight() / 2 ? screenPos.y - h - 6 : screenPos.y + 6;

    // Pushes the tip back inside the parent: one 400 wide from 0, with w = 360 and x = 214, yields
    // 40. jmax keeps the upper limit from falling below the lower when the tip is larger than the
    // parent.
    return {
        juce::jlimit (parentArea.getX(), parentArea.getX() + juce::jmax (0, parentArea.getWidth() - w), x),
        juce::jlimit (parentArea.getY(), parentArea.getY() + juce::jmax (0, parentArea.getHeight() - h), y),
        juce::jmin (w, parentArea.getWidth()),
        juce::jmin (h, parentArea.getHeight())
    };
}

void LookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    const auto bounds = juce::Rectangle<int> (width, height).toFloat();
    g.setColour (findColour (juce::TooltipWindow::backgroundColourId));
    g.fillRoundedRectangle (bounds, corner);
    g.setColour (findColour (juce::TooltipWindow::outlineColourId));
    g.drawRoundedRectangle (insetByHalfPixel (bounds), corner, 1.0f);

    g.setColour (findColour (juce::TooltipWindow::textColourId));
    g.setFont (tooltipFont());
    drawFittedTextSnapped (
        g,
        text,
        nonNegative (
            tooltipPaddingX, tooltipPaddingY, width - 2 * tooltipPaddingX, height - 2 * tooltipPaddingY),
        juce::Justification::centredLeft,
        1);
}
} // namespace plovis
