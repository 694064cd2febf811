#include "ostrel/ui/OstrelEditor.h"

#include "ostrel/processor/OstrelProcessor.h"
#include "ostrel/processor/ParamIDs.h"
#include "plovis/ui/sarik/Finish.h"
#include "plovis/ui/widgets/HelpText.h"

namespace ostrel
{
namespace
{
const plovis::Accent ostrelAccent { juce::Colour (0xff7ee8c6),
                                    juce::Colour (0xff5aa9ff),
                                    juce::Colour (0xff2bb39a),
                                    juce::Colour (0xff9fcbc0) };

constexpr int presetGroupLeft = 290;
constexpr int gapBeforeUndo = 16;

juce::Component* childTitled (juce::Component& parent, const juce::String& title)
{
    for (auto* child : parent.getChildren())
        if (child->getTitle() == title)
            return child;
    return nullptr;
}
} // namespace

OstrelEditor::OstrelEditor (OstrelProcessor& p)
    : plovis::PlovisEditor (p, "Ostrel", ostrelAccent, baseWidth, baseHeight)
    , screen (p)
    , plate (p)
    , outputKnob (*p.apvts.getParameter (ParamIDs::output),
                  &p.undoManager,
                  "Output",
                  plovis::Knob::Style::bipolar)
    , outputStrip (p.outputMeter, { &outputKnob }, "Peak")
{
    content.addAndMakeVisible (screen);
    content.addAndMakeVisible (plate);
    content.addAndMakeVisible (outputStrip);

    const auto finish = [this] { return plovis::sarik::getFinish (surface.getInstanceState()); };
    plate.getFinish = finish;
    outputStrip.getFinish = finish;

    plovis::setHelp (outputKnob, "Output: level after the suppressor and the mix (0 dB = as before)");
    header.settingsMenuExtras = [this] (juce::PopupMenu& menu) { addSettingsMenuItems (menu); };

    finishSetup();
}

OstrelEditor::~OstrelEditor() = default;

void OstrelEditor::addSettingsMenuItems (juce::PopupMenu& menu)
{
    const juce::Component::SafePointer<OstrelEditor> safe (this);
    plovis::sarik::addFinishMenu (
        menu,
        [safe] { return safe != nullptr ? safe->surface.getInstanceState() : juce::ValueTree(); },
        [safe]
        {
            if (safe != nullptr)
                safe->showFinishInForce();
        });
    menu.addSubMenu ("Spectrum", screen.getAnalyzer().createSettingsMenu(), true);
}

void OstrelEditor::relayoutHeader()
{
    auto* previous = childTitled (header, "Previous preset");
    auto* next = childTitled (header, "Next preset");
    auto* save = childTitled (header, "Save");
    auto* undo = childTitled (header, "Undo");
    if (previous == nullptr || next == nullptr || save == nullptr || undo == nullptr)
        return;

    juce::Component* field = nullptr;
    for (auto* child : header.getChildren())
        if (child != previous && child != next && child != save && child->getX() >= previous->getRight()
            && child->getRight() <= next->getX())
            field = child;
    if (field == nullptr)
        return;

    const auto left = juce::jmax (previous->getX(), presetGroupLeft);
    const auto right = undo->getX() - gapBeforeUndo;
    const auto b = previous->getWidth();
    if (right - left < 4 * b + 80)
        return;

    previous->setTopLeftPosition (left, previous->getY());
    save->setTopLeftPosition (right - b, save->getY());
    next->setTopLeftPosition (right - 2 * b, next->getY());
    field->setBounds (left + b + 4, field->getY(), right - 3 * b - left - 8, field->getHeight());
}

void OstrelEditor::layoutBody (juce::Rectangle<int> body)
{
    relayoutHeader();

    screen.setBounds (body);
    plate.setBounds (body);
    outputStrip.setBounds (body.getRight() - 98, body.getY() + 18, 76, body.getHeight() - 36);

    const auto w = body.getWidth(), h = body.getHeight();
    plate.setPanelBounds ({ 22, h - 168, w - 140, 150 });
    screen.setGraphBounds ({ 22.0f, 10.0f, (float) (w - 140), (float) (h - 192) });
}
} // namespace ostrel
