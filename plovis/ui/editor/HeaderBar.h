#pragma once

#include "plovis/core/EditorSurface.h"
#include "plovis/ui/Skin.h"
#include "plovis/ui/widgets/IconButton.h"
#include "plovis/ui/widgets/ToggleChip.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace plovis
{
class PresetBrowser;

/** The strip at the top of every editor: the product's identity, the preset group (field,
    Previous, Next, Save) centred in it, and on the right Undo, Redo, A, B, copy and settings.
    It shows the state of the preset manager, the undo manager and the A/B comparison. */
class HeaderBar final
    : public juce::Component
    , public juce::ChangeListener
    , private juce::Timer
{
public:
    HeaderBar (EditorSurface surface, const juce::String& productName);
    ~HeaderBar() override;

    /** Called by the "Interface size" items with the scale chosen. */
    std::function<void (float)> onInterfaceScale;
    /** Lets a product add its own items to the settings menu. */
    std::function<void (juce::PopupMenu&)> settingsMenuExtras;
    /** Called by the "Skin" items with the skin chosen. */
    std::function<void (Skin)> onSkinChosen;

    /** The clickable field that shows the current preset and its edited mark. */
    class PresetField final : public juce::Component
    {
    public:
        PresetField();

        std::function<void()> onClick;
        juce::String label;
        bool edited = false;
        bool hover = false;

        /** The name as drawn: cut to fit with "..." when longer than the room it has. */
        juce::String getShownLabel() const;
        /** Where the name starts (local x), centred in the space left of the chevron. */
        float getLabelX() const;

        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void mouseDown (const juce::MouseEvent&) override;
        void paint (juce::Graphics& g) override;

    private:
        float getLabelSpace() const;
        float getMarkWidth() const;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetField)
    };

    /** Brings the field, Undo and Redo and the A/B chips up to date. */
    void refresh();

    /** Opens the preset browser under the preset group, or closes an open one. */
    void showPresetBrowser (const juce::String& initialSearch);
    /** The open preset browser, or none. */
    PresetBrowser* getBrowser() const;
    /** The open save or rename prompt, or none. */
    juce::AlertWindow* getPrompt() const noexcept { return prompt.get(); }
    /** The settings menu as the settings button shows it. */
    juce::PopupMenu createSettingsMenu();

    /** The union of the preset field, Previous and Save, wherever a product has put them. */
    juce::Rectangle<int> getPresetGroupBounds() const;
    juce::Rectangle<int> getTitleBounds() const noexcept { return titleBounds; }
    PresetField& getPresetField() noexcept { return *presetField; }

    /** The edited-mark poll (4 Hz), run by the header's own timer. */
    void pollEdited();

    static constexpr int pollRateHz = 4;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

private:
    void timerCallback() override;

    void wireActions();
    void layoutRightCluster (juce::Rectangle<int> rest, int groupRight);
    void layoutPresetGroup (juce::Rectangle<int> area, int groupX);

    void paintInstrument (juce::Graphics& g);
    void paintStudio (juce::Graphics& g);
    void paintSarik (juce::Graphics& g);
    void paintSarikWordmark (juce::Graphics& g, float left, float& ww);

    // The header's menus and dialogs.
    void showSaveDialog();
    void showSettingsMenu();
    void showTextPrompt (const juce::String& title,
                         const juce::String& initialText,
                         const juce::String& buttonText,
                         std::function<void (const juce::String&)> onOk);

    EditorSurface surface;
    juce::String productName;
    std::unique_ptr<PresetField> presetField;
    IconButton previousButton;
    IconButton nextButton;
    IconButton saveButton;
    IconButton undoButton;
    IconButton redoButton;
    ToggleChip aChip;
    ToggleChip bChip;
    IconButton copyButton;
    IconButton settingsButton;
    std::unique_ptr<juce::Component> browser;
    std::unique_ptr<juce::AlertWindow> prompt;
    juce::Rectangle<int> titleBounds;
    juce::Image logo;
    bool logoLoaded = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HeaderBar)
};
} // namespace plovis
