#pragma once

#include "plovis/ui/DeviceCopy.h"
#include "plovis/ui/sarik/ChoiceAttachment.h"
#include "plovis/ui/sarik/Finish.h"
#include "plovis/ui/sarik/GlassDropdown.h"
#include "plovis/ui/sarik/PlateCache.h"
#include "plovis/ui/sarik/SegmentSwitch.h"
#include "plovis/ui/sarik/SwitchAttachment.h"
#include "plovis/ui/widgets/AutoReleaseLink.h"
#include "plovis/ui/widgets/Knob.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

namespace ostrel
{
class OstrelProcessor;

/** One engraved vertical groove in a panel, at an offset from its left edge. */
void drawPlateDivider (juce::Graphics& g, juce::Rectangle<int> panel, float offset);

/** The control plate: a glass panel over the lower part of the screen with the Mode dropdown, the
    External sidechain switch and the seven knobs. It covers the whole body but takes the mouse only
    over its panel, so the screen below keeps its handles and hover readout elsewhere. */
class OstrelPlate : public juce::Component
{
public:
    explicit OstrelPlate (OstrelProcessor& processor);
    ~OstrelPlate() override;

    /** The finish the panel and its glass controls are drawn in; empty means purple. */
    std::function<plovis::sarik::Finish()> getFinish;

    /** The glass panel in the plate's own coordinates; lays the controls out and repaints. */
    void setPanelBounds (juce::Rectangle<int> bounds);
    juce::Rectangle<int> getPanelBounds() const noexcept { return panelBounds; }

    plovis::sarik::GlassDropdown& getModeDropdown() noexcept { return modeDropdown; }
    plovis::sarik::SegmentSwitch& getExternalScSwitch() noexcept { return externalScSwitch; }
    /** Depth, Select, Sharp, Attack, Release, Link and Mix, left to right. */
    std::array<plovis::Knob*, 7> getKnobs() noexcept;

    /** Column width of the knobs and the knob width for a panel width. */
    static float columnWidth (int panelWidth) noexcept;
    static float knobWidth (int panelWidth) noexcept;

    bool hitTest (int x, int y) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    static constexpr int plateVariant = 11;

private:
    plovis::sarik::GlassDropdown modeDropdown;
    plovis::sarik::SegmentSwitch externalScSwitch;
    plovis::Knob depthKnob;
    plovis::Knob selectivityKnob;
    plovis::Knob sharpnessKnob;
    plovis::Knob attackKnob;
    plovis::Knob releaseKnob;
    plovis::Knob linkKnob;
    plovis::Knob mixKnob;
    plovis::sarik::ChoiceAttachment modeAttachment;
    plovis::sarik::SwitchAttachment externalScAttachment;
    plovis::AutoReleaseLink autoReleaseLink;
    juce::Rectangle<int> panelBounds;
    plovis::sarik::PlateCache plateCache;
    plovis::DeviceCopy panelCopy;

    plovis::sarik::Finish currentFinish() const;
    void paintPanel (juce::Graphics& g, plovis::sarik::Finish finish);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OstrelPlate)
};
} // namespace ostrel
