#pragma once

#include "plovis/core/PresetManager.h"
#include "plovis/ui/widgets/WindowPressWatcher.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace plovis
{
/** The panel that drops down from the header's preset field: a search box, the preset list in
    groups, and the keys Default, Init, Revert, Save... and More.... It keeps no preset data of
    its own: every action goes to the preset manager, and every change message of the manager
    rebuilds the list. The selection is the browser's own and moves with the keys; nothing loads
    until Enter or a click. */
class PresetBrowser final
    : public juce::Component
    , public juce::ChangeListener
    , public juce::ListBoxModel
{
public:
    /** The search field; it hands the list's keys to the browser and keeps the rest. */
    class SearchBox final : public juce::TextEditor
    {
    public:
        std::function<void (int delta)> onMove;
        std::function<void()> onReturn;
        std::function<void()> onEscape;

        bool keyPressed (const juce::KeyPress& key) override;
    };

    /** One of the keys below the list. */
    class Key final : public juce::Component
    {
    public:
        Key (const juce::String& caption, const juce::String& help);

        void setKeyEnabled (bool shouldBeEnabled);

        juce::String text;
        std::function<void()> onClick;
        bool hover = false;
        bool enabled = true;

        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent& event) override;
        void paint (juce::Graphics& g) override;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Key)
    };

    /** Clicks on the anchor (the header's preset field) are left to it and do not close the
        browser. */
    PresetBrowser (PresetManager& presetManager, juce::Component& anchor);
    ~PresetBrowser() override;

    /** Set by the header: closes the browser (the browser never deletes itself). */
    std::function<void()> onClose;
    /** Set by the header: opens the save prompt. */
    std::function<void()> onSave;
    /** Set by the header: opens the rename prompt for a user preset. */
    std::function<void (int entryIndex)> onRename;

    void refresh();
    /** Moves the selection by delta preset rows, clamped to the list; starts at an end when
        nothing is selected. */
    void moveSelection (int delta);
    /** Opens the actions menu for the loaded preset at the More... key. */
    void showActionsMenu();
    /** The actions for an entry (-1 for none), built when the menu opens. Each action acts on
        that entry, found again by identity when it runs, so a list rebuilt in the meantime
        cannot turn it against another preset. */
    juce::PopupMenu createActionsMenu (int entryIndex);

    /** The index an entry has now, found by identity (a user preset by its file, a factory
        preset by its place in the factory list); -1 when it has gone. */
    static int findEntry (const PresetManager& presets, const PresetManager::Entry& entry);

    /** The opener of the user preset folder: xdg-open with the path as one argument, started as
        a program, never through a shell. */
    static juce::StringArray folderOpenerCommand (const juce::File& folder);

    int getSelectedEntry() const noexcept { return selectedEntry; }
    int getHoveredEntry() const noexcept { return hoveredEntry; }
    bool isMenuOpen() const noexcept { return menuOpen; }
    const std::vector<PresetManager::Row>& getRows() const noexcept { return rows; }
    SearchBox& getSearchBox() noexcept { return *searchBox; }
    juce::ListBox& getList() noexcept { return list; }
    Key& getDefaultKey() noexcept { return *defaultKey; }
    Key& getInitKey() noexcept { return *initKey; }
    Key& getRevertKey() noexcept { return *revertKey; }
    Key& getSaveKey() noexcept { return *saveKey; }
    Key& getMoreKey() noexcept { return *moreKey; }

    static constexpr int rowHeight = 28;
    /** The width at the right of a row that toggles the favourite instead of loading. */
    static constexpr int starZone = 30;

    void mouseMove (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void lookAndFeelChanged() override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool rowIsSelected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent& event) override;
    juce::MouseCursor getMouseCursorForRow (int row) override;

private:
    const PresetManager::Row* rowAt (int row) const;
    int firstRowOf (int entry) const;
    bool hasPresetRow (int entry) const;
    void scrollToSelection();
    void setHoveredEntry (int entry);
    bool isInList (const juce::Component* component) const;
    bool isFromList (const juce::MouseEvent& event) const;
    void loadSelectedAndClose();
    void closeOnPressElsewhere (const juce::MouseEvent& event);
    void paintHeaderRow (juce::Graphics& g, const PresetManager::Row& row, int width, int height);
    void paintPresetRow (juce::Graphics& g, const PresetManager::Row& row, int width, int height);
    void addKey (std::unique_ptr<Key>& key, const juce::String& caption, const juce::String& help);

    PresetManager& presets;
    juce::Component& anchor;
    std::vector<PresetManager::Row> rows;
    int selectedEntry = -1;
    int hoveredEntry = -1;
    bool menuOpen = false;
    std::unique_ptr<SearchBox> searchBox;
    juce::ListBox list;
    std::unique_ptr<Key> defaultKey, initKey, revertKey, saveKey, moreKey;
    WindowPressWatcher pressesInWindow { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetBrowser)
};
} // namespace plovis
