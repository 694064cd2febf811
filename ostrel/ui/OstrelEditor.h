#pragma once

#include "ostrel/ui/OstrelPlate.h"
#include "ostrel/ui/OstrelScreen.h"
#include "plovis/ui/editor/PlovisEditor.h"
#include "plovis/ui/sarik/OutputStrip.h"
#include "plovis/ui/widgets/Knob.h"

namespace ostrel
{
class OstrelProcessor;

/** The product's editor: the framework's shell around the reduction screen, the control plate laid
    over the screen's lower part and the output strip with the Output knob at the right edge. It
    adds the Colour and Spectrum submenus to the header's settings menu and arranges the header's
    preset navigation its own way. */
class OstrelEditor : public plovis::PlovisEditor
{
public:
    explicit OstrelEditor (OstrelProcessor& processor);
    ~OstrelEditor() override;

    static constexpr int baseWidth = 820;
    static constexpr int baseHeight = 560;

    /** Adds the product's items to the header's settings menu. */
    void addSettingsMenuItems (juce::PopupMenu& menu);

    /** Moves Previous, the preset field, Next and Save between x 290 and 16 px left of Undo, when
        the header has them all and room for them. */
    void relayoutHeader();

    OstrelScreen& getScreen() noexcept { return screen; }
    OstrelPlate& getPlate() noexcept { return plate; }
    plovis::Knob& getOutputKnob() noexcept { return outputKnob; }
    plovis::sarik::OutputStrip& getOutputStrip() noexcept { return outputStrip; }

protected:
    void layoutBody (juce::Rectangle<int> body) override;

private:
    OstrelScreen screen;
    OstrelPlate plate;
    plovis::Knob outputKnob;
    plovis::sarik::OutputStrip outputStrip;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OstrelEditor)
};
} // namespace ostrel
