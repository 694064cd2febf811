#pragma once

#include "plovis/core/ParameterFactories.h"
#include "plovis/core/PlovisProcessor.h"
#include "plovis/ui/Palette.h"
#include "plovis/ui/sarik/Finish.h"
#include "uisupport/GestureCounter.h"
#include "uisupport/SyntheticEvents.h"
#include "uisupport/UiTestSupport.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

// What the control tests share: a small product whose parameters keep the framework's real undo
// behaviour, with the gesture counter and the synthetic events beside it.
namespace plovis::test
{
class ControlsTestProduct : public PlovisProcessor
{
public:
    ControlsTestProduct()
        : PlovisProcessor (makeParameters(), "ControlsTest", {}, {})
    {
    }

    static ParameterList makeParameters()
    {
        ParameterList list;
        list.push_back (std::make_unique<juce::AudioParameterChoice> (
            juce::ParameterID { "mode", 1 }, "Mode", juce::StringArray { "Soft", "Medium", "Hard" }, 0));
        list.push_back (params::toggle ("external", "External", false));
        list.push_back (params::toggle ("flag", "Flag", false));
        list.push_back (std::make_unique<juce::AudioParameterFloat> (
            juce::ParameterID { "amount", 1 }, "Amount", juce::NormalisableRange<float> (0.0f, 1.0f), 0.0f));
        return list;
    }

    juce::AudioParameterChoice& mode()
    {
        return *dynamic_cast<juce::AudioParameterChoice*> (parameter ("mode"));
    }
    juce::RangedAudioParameter& external() { return *parameter ("external"); }
    juce::RangedAudioParameter& flag() { return *parameter ("flag"); }
    juce::RangedAudioParameter& amount() { return *parameter ("amount"); }

    juce::RangedAudioParameter* parameter (const juce::String& id) { return apvts.getParameter (id); }

    int undoSteps() const { return undoManager.getUndoDescriptions().size(); }

    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }

protected:
    void prepareDsp (double, int) override {}
    void processDsp (juce::AudioBuffer<float>&, juce::AudioBuffer<float>*) override {}
};

/** The face of a Sarik finish behind one row of a drawing sheet, lit from the top as the plate is. */
inline void fillFinishRow (juce::Graphics& g, sarik::Finish finish, juce::Rectangle<int> row)
{
    const auto& c = sarik::getFinishColours (finish);
    g.setGradientFill (juce::ColourGradient::vertical (
        c.faceLight, static_cast<float> (row.getY()), c.faceDark, static_cast<float> (row.getBottom())));
    g.fillRect (row);
}
/** Checks a sheet drawn in the Sarik skin against its references "<name>-1x" and "<name>-2x",
    then puts back the studio skin the other tests draw in. */
inline void expectSarikSheetMatches (const juce::String& name, const std::function<juce::Image (float)>& draw)
{
    Accent accent;
    applySkin (Skin::sarik, accent);
    for (const auto scale : { 1.0f, 2.0f })
        EXPECT_TRUE (
            matchesReference (name + "-" + juce::String (juce::roundToInt (scale)) + "x", draw (scale)));
    applySkin (Skin::studio, accent);
}
} // namespace plovis::test
