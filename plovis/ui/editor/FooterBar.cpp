/*
 * Shows the help of the component under the mouse and lays the added items out from the right
 * edge. Mouse events from the target and everything nested in it reach followMouse(), which looks
 * the help up and hands it to setHelpText(), where a change causes a repaint. The text area is not
 * stored: getTextArea() derives it from the item bounds that resized() sets, so the layout has to
 * come before the painting.
 */
#include "plovis/ui/editor/FooterBar.h"

#include "plovis/ui/Fonts.h"
#include "plovis/ui/Palette.h"
#include "plovis/ui/SnappedText.h"
#include "plovis/ui/TextMeasure.h"
#include "plovis/ui/widgets/HelpText.h"

#include <cmath>

namespace plovis
{
namespace
{
constexpr int sidePadding = 8;
constexpr int itemGap = 8;
constexpr int maximumItemHeight = 22;
constexpr int textLeft = 14;
constexpr int textGap = 12;
constexpr int regular = 0;

bool instrumentSkin() { return getPalette().isSkin (Skin::instrument); }

juce::Font helpFont() { return skinTextFont (instrumentSkin() ? 11.5f : 12.0f, regular); }
juce::Font smallHelpFont() { return skinTextFont (11.0f, regular); }

// The content starts at y = 2, below the rule, so a bar 30 high leaves 28.
int innerHeight (int h) { return juce::jmax (0, h - 2); }

/** The help of the component or of its nearest ancestor that has any; an empty help stops the
    search too, so a control can silence its parent's text and show the hint. */
juce::String findHelp (const juce::Component* component)
{
    for (auto* c = component; c != nullptr; c = c->getParentComponent())
        if (const auto* help = c->getProperties().getVarPointer (helpProperty))
            return help->toString();

    return {};
}
} // namespace

FooterBar::FooterBar (juce::Component& mouseTarget)
    : target (mouseTarget)
{
    // The true asks for the events of nested children too. The target must outlive this bar, as
    // the destructor deregisters from it.
    target.addMouseListener (this, true);
}

FooterBar::~FooterBar() { target.removeMouseListener (this); }

void FooterBar::addItem (juce::Component* item, int width)
{
    items.push_back ({ item, width });
    addAndMakeVisible (item);
    resized();
}

void FooterBar::mouseMove (const juce::MouseEvent& e) { followMouse (e); }
void FooterBar::mouseEnter (const juce::MouseEvent& e) { followMouse (e); }

void FooterBar::mouseExit (const juce::MouseEvent&)
{
    if (helpText.isNotEmpty())
        setHelpText ({});
}

void FooterBar::followMouse (const juce::MouseEvent& e)
{
    // The event's component is the one under the mouse; its own help wins over its parents'.
    setHelpText (findHelp (e.eventComponent));
}

void FooterBar::setHelpText (const juce::String& text)
{
    // Mouse moves over one control find the same help again and again; stopping here spares a
    // repaint for each.
    if (text == helpText)
        return;

    helpText = text;
    repaint();
}

juce::String FooterBar::matchLabel (bool matchOn, float gainDb)
{
    if (! matchOn)
        return "Match";

    // std::round takes halves away from zero; a gain that rounds to zero shows no sign at all,
    // so -0.2 dB never reads "-0.0".
    const auto halves = std::isfinite (gainDb) ? std::round (2.0 * (double) gainDb) : 0.0;
    // A gain of 1.3 doubles to 2.6, rounds to 3 and reads "+1.5"; one that is not finite reads
    // "0.0".
    const auto g = halves / 2.0;
    const juce::String sign = g > 0.0 ? "+" : (g < 0.0 ? "-" : "");
    return "Match " + sign + juce::String (std::abs (g), 1);
}

juce::Rectangle<int> FooterBar::getTextArea() const
{
    auto right = getWidth() - textLeft;

    // Items run from right to left, so the last visible one sets the limit. A hidden item keeps
    // its slot in resized(), but if it is the leftmost the text may use that room.
    for (const auto& item : items)
        if (item.component->isVisible())
            right = item.component->getX() - textGap;

    return { textLeft, 2, juce::jmax (0, right - textLeft), innerHeight (getHeight()) };
}

juce::String FooterBar::getShownText() const
{
    if (helpText.isNotEmpty())
        return helpText;

    return measureTextWidth (helpFont(), hint) > (float) getTextArea().getWidth() ? shortHint : hint;
}

void FooterBar::resized()
{
    const auto h = innerHeight (getHeight());
    const auto itemHeight = juce::jmin (h - 8, maximumItemHeight);
    const auto itemTop = 2 + (h - itemHeight) / 2;
    auto remaining = juce::jmax (0, getWidth() - 2 * sidePadding);

    for (const auto& item : items)
    {
        // In a bar 400 wide, items of 60 and then 80 land at x = 332 and x = 244, with 8 between
        // them. Once the room is used up, later items get a width of zero.
        const auto w = juce::jmin (item.width, remaining);
        item.component->setBounds (sidePadding + remaining - w, itemTop, w, itemHeight);
        remaining -= w + juce::jmin (itemGap, remaining - w);
    }

    repaint();
}

void FooterBar::paintBackground (juce::Graphics& g)
{
    const auto& palette = getPalette();
    const auto w = (float) getWidth();

    if (instrumentSkin())
    {
        // The framed panel shows through; only its rule is drawn.
        g.setColour (palette.text);
        g.fillRect (0.0f, 1.0f, w, 1.5f);
        return;
    }

    g.setColour (palette.base.withAlpha (0.7f));
    g.fillRect (getLocalBounds());
    g.setColour (palette.line);
    g.drawHorizontalLine (0, 0.0f, w);
}

void FooterBar::paint (juce::Graphics& g)
{
    paintBackground (g);

    const auto area = getTextArea();
    if (area.getWidth() < minimumTextWidth)
        return;

    const auto& palette = getPalette();
    const auto text = getShownText();
    const auto font = helpFont();
    g.setColour (helpText.isNotEmpty() ? palette.textDim : palette.textFaint);

    // Measured in the same font the line is drawn in. Longer help, or a short hint that is still
    // too wide, goes on to the smaller font and a limit of two lines.
    if (measureTextWidth (font, text) <= (float) area.getWidth())
    {
        g.setFont (font);
        drawTextSnapped (g, text, area.toFloat(), juce::Justification::centredLeft, true);
        return;
    }

    g.setFont (smallHelpFont());
    drawFittedTextSnapped (g, text, area, juce::Justification::centredLeft, 2, 1.0f);
}
} // namespace plovis
