/*
 * Paints small control parts (icons, key plates, focus rings) and places pre-rendered layers on
 * the device's pixel grid. A layer is rendered at the scale getRenderScale gives, which components
 * under one RenderScaleCache parent share through its cached value. drawImageSnapped then takes
 * the component's place from getDeviceOrigin, rounds there and converts back to logical
 * coordinates. It all runs while painting, since the scales come from the graphics context.
 */
#include "plovis/ui/DrawingHelpers.h"

#include "plovis/ui/Palette.h"
#include "plovis/ui/RenderScaleCache.h"

namespace plovis
{
namespace
{
constexpr float iconGrid = 24.0f;
constexpr float keyTravel = 3.0f;
constexpr float focusRingGap = 3.0f;

float limitScale (float s, float minimum, float maximum)
{
    return s < minimum ? minimum : juce::jmin (maximum, s);
}

// How many device pixels one logical pixel of the component spans, relative to its top level.
float scaleToTopLevel (const juce::Component& component, const juce::Component& topLevel)
{
    // The distance between two mapped points drops the component's position and stays right under
    // rotation; only the horizontal scale is measured.
    const auto origin = topLevel.getLocalPoint (&component, juce::Point<float>());
    const auto unitX = topLevel.getLocalPoint (&component, juce::Point<float> (1.0f, 0.0f));
    return origin.getDistanceFrom (unitX);
}
} // namespace

void strokeIcon (juce::Graphics& g,
                 const juce::Path& icon,
                 juce::Rectangle<float> area,
                 juce::Colour colour,
                 float thickness)
{
    // A 36 by 48 area gives s = 1.5, and moving back by 12 * 1.5 = 18 from the area's centre
    // centres the grid there.
    const auto s = juce::jmin (area.getWidth(), area.getHeight()) / iconGrid;
    const auto half = iconGrid / 2.0f;
    const auto transform = juce::AffineTransform::scale (s).translated (area.getCentreX() - half * s,
                                                                        area.getCentreY() - half * s);
    g.setColour (colour);
    g.strokePath (
        icon,
        juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded),
        transform);
}

void drawKeyPlate (juce::Graphics& g,
                   juce::Rectangle<float> r,
                   float corner,
                   juce::Colour face,
                   float pressed)
{
    // Only the top moves; the bottom stays put. For r from y 10 to 30, pressed 0 shows 3 px of
    // side below the face, and pressed 1 puts the face at 13 to 33, hiding the side.
    const auto top = r.getY() + keyTravel * pressed;
    const auto bottom = r.getBottom() + keyTravel;
    const auto depth = juce::jmax (0.0f, bottom - top);

    g.setColour (juce::Colours::black.withAlpha (0.1f));
    g.fillRoundedRectangle ({ r.getX(), top + 1.0f, r.getWidth(), depth }, corner);

    g.setColour (face.darker (0.32f));
    g.fillRoundedRectangle ({ r.getX(), top, r.getWidth(), depth }, corner);

    g.setColour (face);
    g.fillRoundedRectangle ({ r.getX(), top, r.getWidth(), r.getHeight() }, corner);

    constexpr float brightFace = 0.6f;
    g.setColour (juce::Colours::white.withAlpha (face.getPerceivedBrightness() > brightFace ? 0.55f : 0.22f));
    // Inset by the corner radius so the highlight stays on the straight part of the top edge.
    g.fillRect (juce::Rectangle<float> (
        r.getX() + corner, top + 1.0f, juce::jmax (0.0f, r.getWidth() - 2.0f * corner), 1.0f));

    g.setColour (juce::Colours::black.withAlpha (0.13f));
    g.drawRoundedRectangle ({ r.getX() + 0.5f,
                              top + 0.5f,
                              juce::jmax (0.0f, r.getWidth() - 1.0f),
                              juce::jmax (0.0f, r.getHeight() - 1.0f) },
                            corner,
                            1.0f);
}

void drawFocusRing (juce::Graphics& g, juce::Rectangle<float> r, float corner)
{
    const auto& palette = getPalette();
    g.setColour (palette.isSkin (Skin::instrument) ? palette.text : palette.accent.primary);
    const auto ring = juce::Rectangle<float> (r.getX() - focusRingGap,
                                              r.getY() - focusRingGap,
                                              juce::jmax (0.0f, r.getWidth() + 2.0f * focusRingGap),
                                              juce::jmax (0.0f, r.getHeight() + 2.0f * focusRingGap));
    // Adding the gap to the radius keeps the ring's curve parallel to the corner: 6 becomes 9.
    g.drawRoundedRectangle (ring, corner + focusRingGap, 2.0f);
}

float getRenderScale (juce::Graphics& g, juce::Component& component, float minimum, float maximum)
{
    const auto s = limitScale (g.getInternalContext().getPhysicalPixelScaleFactor(), minimum, maximum);

    auto* editor = component.findParentComponentOfClass<RenderScaleCache>();
    if (editor == nullptr)
        return s;

    // Outside a live resize each call refreshes the shared value; during one it is kept, unless
    // none has been stored yet.
    if (! editor->liveResize || editor->cachedRenderScale <= 0.0f)
        editor->cachedRenderScale = s;

    // Limited again because another component may have stored the value under other limits: a
    // cached 3 gives 2 where the maximum is 2.
    return limitScale (editor->cachedRenderScale, minimum, maximum);
}

juce::Point<float> getDeviceOrigin (juce::Graphics& g, const juce::Component& component)
{
    // The context's scale maps the component's logical pixels to device pixels; the part of it
    // that lies above the top level (interface and display scale) also applies to the component's
    // position in the top level.
    const auto& topLevel = *component.getTopLevelComponent();
    const auto deviceScale = g.getInternalContext().getPhysicalPixelScaleFactor();
    // With a device scale of 3 and a component scaled by 1.5, the top level's share is 2, so a
    // position of (15, 30) there becomes (30, 60). The lower bound avoids dividing by zero for a
    // component collapsed to nothing.
    const auto topLevelScale = deviceScale / juce::jmax (scaleToTopLevel (component, topLevel), 1.0e-6f);
    return topLevel.getLocalPoint (&component, juce::Point<float>()) * topLevelScale;
}

void drawImageSnapped (juce::Graphics& g,
                       const juce::Component& component,
                       const juce::Image& image,
                       juce::Point<float> topLeft,
                       float imageScale)
{
    // Rounding in device pixels puts the image on the device grid.
    const auto deviceScale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto origin = getDeviceOrigin (g, component);
    const auto device = origin + topLeft * deviceScale;
    const juce::Point<float> snappedDevice (std::round (device.x), std::round (device.y));
    // For origin 10.4, offset 5 and scale 1.5, device 17.9 rounds to 18, which comes back as 7.6 /
    // 1.5, about 5.07.
    const auto snappedLocal = (snappedDevice - origin) / deviceScale;

    g.drawImageTransformed (
        image, juce::AffineTransform::scale (1.0f / imageScale).translated (snappedLocal), false);
}
} // namespace plovis
