#include "ostrel/ui/OstrelPlate.h"

#include "ostrel/processor/OstrelProcessor.h"
#include "ostrel/processor/ParamIDs.h"
#include "plovis/ui/DrawingHelpers.h"
#include "plovis/ui/Palette.h"
#include "plovis/ui/SharedImageCache.h"
#include "plovis/ui/sarik/GlassPlate.h"
#include "plovis/ui/sarik/PlateCache.h"
#include "plovis/ui/sarik/SarikPainters.h"
#include "plovis/ui/widgets/HelpText.h"

namespace ostrel
{
namespace
{
constexpr float knobColumnsStart = 126.0f;
constexpr float knobColumnsEndGap = 4.0f;
constexpr int knobCount = 7;
constexpr float maxKnobWidth = 80.0f;
constexpr float controlCentre = 62.0f; // the dropdown and the switch share it

template <typename ParameterType>
ParameterType& lookUp (OstrelProcessor& processor, const juce::String& id)
{
    auto* parameter = dynamic_cast<ParameterType*> (processor.apvts.getParameter (id));
    jassert (parameter != nullptr);
    return *parameter;
}

juce::RangedAudioParameter& ranged (OstrelProcessor& processor, const juce::String& id)
{
    return lookUp<juce::RangedAudioParameter> (processor, id);
}

constexpr auto unipolar = plovis::Knob::Style::unipolar;
} // namespace

void drawPlateDivider (juce::Graphics& g, juce::Rectangle<int> panel, float offset)
{
    const auto x = (float) juce::roundToInt ((float) panel.getX() + offset);
    const auto top = (float) panel.getY() + 22.0f;
    g.setColour (juce::Colours::black.withAlpha (0.55f));
    g.fillRect (juce::Rectangle<float> (x, top, 1.0f, 106.0f));
    g.setColour (juce::Colour (0xffebebf2).withAlpha (0.12f));
    g.fillRect (juce::Rectangle<float> (x + 1.0f, top, 1.0f, 106.0f));
}

OstrelPlate::OstrelPlate (OstrelProcessor& processor)
    : externalScSwitch ({ "OFF", "ON" }, "External sidechain")
    , depthKnob (ranged (processor, ParamIDs::depth), &processor.undoManager, "Depth", unipolar)
    , selectivityKnob (ranged (processor, ParamIDs::selectivity), &processor.undoManager, "Select", unipolar)
    , sharpnessKnob (ranged (processor, ParamIDs::sharpness), &processor.undoManager, "Sharp", unipolar)
    , attackKnob (ranged (processor, ParamIDs::attack), &processor.undoManager, "Attack", unipolar)
    , releaseKnob (ranged (processor, ParamIDs::release), &processor.undoManager, "Release", unipolar)
    , linkKnob (ranged (processor, ParamIDs::link), &processor.undoManager, "Link", unipolar)
    , mixKnob (ranged (processor, ParamIDs::mix), &processor.undoManager, "Mix", unipolar)
    , modeAttachment (modeDropdown,
                      lookUp<juce::AudioParameterChoice> (processor, ParamIDs::mode),
                      &processor.undoManager,
                      { "Mode Stereo: left and right are analysed and reduced (see Link)",
                        "Mode Mid / Side: centre and sides are analysed and reduced separately" })
    , externalScAttachment (externalScSwitch,
                            ranged (processor, ParamIDs::externalSc),
                            &processor.undoManager)
    , autoReleaseLink (releaseKnob,
                       ranged (processor, ParamIDs::release),
                       lookUp<juce::AudioParameterBool> (processor, ParamIDs::autoRelease),
                       &processor.undoManager)
{
    modeDropdown.getFinish = [this] { return currentFinish(); };
    externalScSwitch.getFinish = [this] { return currentFinish(); };

    plovis::setHelp (externalScSwitch,
                     "Ext SC: find the resonances in the external sidechain (send a track to inputs 3/4)");
    plovis::setHelp (
        depthKnob,
        "Depth: how much and how small a resonance is turned down. 0 = off. A strong resonance (30 dB "
        "over its surroundings) goes down about 14 dB at 100%; a mild one (10 dB over) only about 1 dB");
    plovis::setHelp (selectivityKnob, "Selectivity: low = broad humps count, high = only narrow peaks");
    plovis::setHelp (sharpnessKnob, "Sharpness: low = wide, soft dips, high = narrow notches");
    plovis::setHelp (
        attackKnob,
        "Attack: how fast a new resonance is turned down. The fastest reaction is about 70 ms (the "
        "analysis), so settings under ~10 ms act the same");
    plovis::setHelp (
        releaseKnob,
        "Release: how fast the reduction recovers. All the way down = Auto release: the reduction lets "
        "go in about 0.4 s after a brief resonance and takes over a second while it stays busy");
    plovis::setHelp (linkKnob, "Link: 100% = both channels get the same reduction, 0% = independent");
    plovis::setHelp (mixKnob, "Mix: blend of the processed and the original signal (latency aligned)");

    addAndMakeVisible (modeDropdown);
    addAndMakeVisible (externalScSwitch);
    for (auto* knob : getKnobs())
        addAndMakeVisible (*knob);
}

OstrelPlate::~OstrelPlate() = default;

std::array<plovis::Knob*, 7> OstrelPlate::getKnobs() noexcept
{
    return { &depthKnob, &selectivityKnob, &sharpnessKnob, &attackKnob, &releaseKnob, &linkKnob, &mixKnob };
}

plovis::sarik::Finish OstrelPlate::currentFinish() const
{
    return getFinish ? getFinish() : plovis::sarik::Finish::purple;
}

float OstrelPlate::columnWidth (int panelWidth) noexcept
{
    return ((float) panelWidth - knobColumnsEndGap - knobColumnsStart) / (float) knobCount;
}

float OstrelPlate::knobWidth (int panelWidth) noexcept
{
    return juce::jmin (columnWidth (panelWidth) - 4.0f, maxKnobWidth);
}

void OstrelPlate::setPanelBounds (juce::Rectangle<int> bounds)
{
    panelBounds = bounds;
    resized();
    repaint();
}

bool OstrelPlate::hitTest (int x, int y) { return panelBounds.contains (x, y); }

void OstrelPlate::resized()
{
    if (panelBounds.getWidth() <= 0 || panelBounds.getHeight() <= 0)
        return;

    const auto px = (float) panelBounds.getX(), py = (float) panelBounds.getY();
    const auto place = [] (juce::Component& c, float x, float y, float w, float h)
    { c.setBounds (juce::Rectangle<float> (x, y, w, h).toNearestInt()); };

    place (modeDropdown, px + 12.0f, py + 38.0f, 100.0f, 30.0f);
    place (externalScSwitch, px + 35.0f, py + 106.0f, 54.0f, 28.0f);

    const auto c = columnWidth (panelBounds.getWidth());
    const auto k = knobWidth (panelBounds.getWidth());
    const auto knobs = getKnobs();
    for (size_t i = 0; i < knobs.size(); ++i)
        place (*knobs[i], px + knobColumnsStart + ((float) i + 0.5f) * c - k / 2.0f, py + 18.0f, k, 118.0f);
}

void OstrelPlate::paint (juce::Graphics& g)
{
    if (panelBounds.getWidth() <= 0 || panelBounds.getHeight() <= 0)
        return;

    // The plate lies over the screen too, whose every frame asks it to paint: it does so only
    // where it draws.
    const auto area = panelBounds.expanded (plovis::sarik::plateMargin).getIntersection (getLocalBounds());
    if (! g.clipRegionIntersects (area))
        return;

    // Everything here is static: one device copy of it, blitted whenever a control repaints.
    // Keyed by all its pixels depend on: the texts are set in the skin's faces, and the plate is
    // drawn at the scale its image was made at, which a live resize may keep from before.
    const auto finish = currentFinish();
    plovis::sarik::refreshCachedPlate (plateCache, g, *this, panelBounds, finish, plateVariant);
    const auto key = "ostrel.plate|" + juce::String (static_cast<int> (finish)) + "|"
                     + plovis::SharedImageCache::keyOf (plateCache.scale) + "|" + panelBounds.toString() + "|"
                     + plovis::getPaletteKey();
    panelCopy.drawPainted (g, *this, area, key, [&] (juce::Graphics& pg) { paintPanel (pg, finish); });
}

void OstrelPlate::paintPanel (juce::Graphics& g, plovis::sarik::Finish finish)
{
    plovis::sarik::drawCachedPlate (plateCache, g, *this, panelBounds, finish, plateVariant);

    const auto px = (float) panelBounds.getX(), py = (float) panelBounds.getY();
    plovis::sarik::drawEngravedText (g, "Mode", px + controlCentre, py + 30.0f, 11.5f, 0.92f, 0.0f);
    plovis::sarik::drawEngravedText (g, "Ext SC", px + controlCentre, py + 96.0f, 11.5f, 0.8f, 0.0f);

    drawPlateDivider (g, panelBounds, 124.0f);
    drawPlateDivider (g, panelBounds, knobColumnsStart + 6.0f * columnWidth (panelBounds.getWidth()));
}
} // namespace ostrel
