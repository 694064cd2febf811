/*
 * Opens a preset browser on a product with its own temporary home and drives it by calling its
 * handlers directly with keys, clicks, search text and menu actions. The results are read from the
 * browser's rows and selection, the preset manager's loaded entry and the files on disk. A row
 * number counts group headers while an entry index points into the manager's list, and the
 * fixture's helpers translate between them. The manager reports changes through messages, so
 * settle() must deliver them before the rows are read again. The callbacks are written to a list
 * of calls, which also proves their order.
 */
#include "plovis/ui/widgets/PresetBrowser.h"
#include "plovis/ui/Palette.h"
#include "presets/PresetTestProduct.h"
#include "presets/TemporaryHome.h"
#include "uisupport/SyntheticEvents.h"
#include "uisupport/UiTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
using plovis::PresetBrowser;
using plovis::PresetManager;

// The component given is the one the event comes from, which is how the browser tells a click on
// itself from one elsewhere; the position is in that component's coordinates.
juce::MouseEvent mouseEventOn (juce::Component& component, juce::Point<float> at)
{
    return plovis::test::mouseAt (component, at, juce::ModifierKeys::leftButtonModifier);
}

// What the tests need of a menu entry, copied so that it can be read and run without showing the
// menu.
struct MenuItem
{
    int id;
    juce::String text;
    std::function<void()> action;
};

// The copied actions outlive the menu, so a test can run one later, after the preset list has
// changed or the browser has gone.
std::vector<MenuItem> itemsOf (const juce::PopupMenu& menu)
{
    std::vector<MenuItem> items;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        // A separator gets the id -1 and keeps its place, so it counts when a test picks an item
        // by position.
        items.push_back ({ item.isSeparator ? -1 : item.itemID, item.text, item.action });
    }
    return items;
}

std::vector<int> idsOf (const juce::PopupMenu& menu)
{
    std::vector<int> ids;
    for (const auto& item : itemsOf (menu))
        ids.push_back (item.id);
    return ids;
}

// A browser in a window-like parent beside the header's preset field, on a product whose user
// presets live in a temporary home with its own trash.
class PresetBrowserTest : public testing::Test
{
protected:
    PresetBrowserTest()
    {
        // Starts from a known skin, since an earlier test may have ended in another one; the
        // accent is a copy that applySkin can work on.
        auto accent = plovis::Palette().accent;
        plovis::applySkin (plovis::Skin::studio, accent);
        window.setSize (600, 500);
        // The field and the second component share the browser's parent, so clicks on them count
        // as clicks in the same window.
        window.addAndMakeVisible (anchor);
        window.addAndMakeVisible (elsewhere);
        anchor.setBounds (100, 0, 200, 30);
        elsewhere.setBounds (0, 470, 600, 30);
    }

    PresetManager& presets() { return product->presetManager; }

    // Can be called again within a test: the previous browser is replaced. The bounds set here are
    // the ones the layout test relies on.
    void open()
    {
        browser = std::make_unique<PresetBrowser> (presets(), anchor);
        browser->onClose = [this] { calls.add ("close"); };
        browser->onSave = [this] { calls.add ("save"); };
        // Records the name found at the index when the call comes, so a stale index would show up
        // as the wrong name.
        browser->onRename = [this] (int index)
        { calls.add ("rename " + presets().entries[(size_t) index].name); };
        window.addAndMakeVisible (*browser);
        browser->setBounds (100, 26, 400, 430);
        settle();
    }

    // Change messages of the preset manager arrive as messages: deliver them now. (No message
    // loop runs here: the browser's desktop-wide mouse listener would poll an X display.)
    void settle() { presets().dispatchPendingMessages(); }

    // The row component the list shows a row in, scrolled into view.
    juce::Component* rowComponent (int row)
    {
        // The list keeps components only for rows in view, so it must scroll before the lookup. A
        // hit on the list itself means there is no row at that place, and gives null.
        auto& list = browser->getList();
        list.scrollToEnsureRowIsOnscreen (row);
        auto* found = list.getComponentAt (list.getRowPosition (row, true).getCentre());
        return found != &list ? found : nullptr;
    }

    // Keys go in through the search box, so the tests also cover which keys the browser takes and
    // which it leaves to the text editor.
    void press (int keyCode) { browser->getSearchBox().keyPressed (juce::KeyPress (keyCode)); }

    // The box's change notification is a message too; the window test types for real.
    void search (const juce::String& text)
    {
        // false keeps the box from sending its own notification; the handler is then called
        // directly, so the rows are filtered when this returns.
        browser->getSearchBox().setText (text, false);
        browser->getSearchBox().onTextChange();
    }

    // Gives the first entry with that name, or -1. An index holds only until the list changes, so
    // the tests look it up again after saving or deleting.
    int indexOf (const juce::String& name) const
    {
        for (size_t i = 0; i < product->presetManager.entries.size(); ++i)
            if (product->presetManager.entries[i].name == name)
                return (int) i;
        return -1;
    }

    // Headers use the same text field and are skipped. Gives -1 also when the preset exists but
    // the search has filtered it out.
    int rowOf (const juce::String& name) const
    {
        const auto& rows = browser->getRows();
        for (size_t i = 0; i < rows.size(); ++i)
            if (! rows[i].isHeader && rows[i].text == name)
                return (int) i;
        return -1;
    }

    // The order in which the arrow keys walk: headers are left out, so one place here is one key
    // press.
    std::vector<int> presetEntriesInRowOrder() const
    {
        std::vector<int> entries;
        for (const auto& row : browser->getRows())
            if (! row.isHeader)
                entries.push_back (row.entryIndex);
        return entries;
    }

    // x decides what the click means: near the right end it hits the star, elsewhere it loads the
    // preset. The messages are delivered afterwards because either result can rebuild the rows.
    void clickRow (int row, float x)
    {
        auto* component = rowComponent (row);
        // Leaves only this helper when it fails; the calling test goes on and reports its own
        // failures.
        ASSERT_NE (component, nullptr);
        browser->listBoxItemClicked (row, mouseEventOn (*component, { x, 10.0f }));
        settle();
    }

    // New entries can shift the indices of those already there, so indices taken earlier must not
    // be used after this.
    void saveUserPresets (std::initializer_list<const char*> names)
    {
        for (const auto* name : names)
            ASSERT_TRUE (presets().saveUserPreset (name, {}));
        settle();
    }

    // Made before the product, so that the product is built with the temporary folders in place,
    // and removed after it.
    plovis::test::TemporaryHome home;
    std::unique_ptr<plovis::test::PresetTestProduct> product =
        std::make_unique<plovis::test::PresetTestProduct>();
    juce::Component window, anchor, elsewhere;
    // Declared after the product and the window, so it is destroyed before the preset manager and
    // the field it refers to.
    std::unique_ptr<PresetBrowser> browser;
    juce::StringArray calls;
};

TEST_F (PresetBrowserTest, LaysOutSearchListAndKeys)
{
    open();
    EXPECT_EQ (browser->getTitle(), "Preset browser");
    EXPECT_EQ (browser->getSearchBox().getBounds(), juce::Rectangle<int> (10, 10, 380, 32));
    // The heights add up with 10 px margins and 8 px gaps: search from 10 to 42, list from 50 to
    // 384, keys from 392 to 420 in a height of 430.
    EXPECT_EQ (browser->getList().getBounds(), juce::Rectangle<int> (10, 50, 380, 334));
    EXPECT_EQ (browser->getList().getRowHeight(), PresetBrowser::rowHeight);

    // Five keys with 6 px gaps share 380 px: (380 - 24) / 5 is 71.2, cut to 71, so the keys start
    // 77 px apart.
    const std::vector<std::pair<PresetBrowser::Key*, int>> keys { { &browser->getDefaultKey(), 10 },
                                                                  { &browser->getInitKey(), 87 },
                                                                  { &browser->getRevertKey(), 164 },
                                                                  { &browser->getSaveKey(), 241 },
                                                                  { &browser->getMoreKey(), 318 } };
    for (const auto& [key, x] : keys)
        EXPECT_EQ (key->getBounds(), juce::Rectangle<int> (x, 392, 71, 28)) << key->text;

    EXPECT_EQ (browser->getSaveKey().getTitle(), "Save...");
    EXPECT_EQ (browser->getMoreKey().getDescription(),
               "More: favourite, rename, delete, default, presets folder");

    // Too small for its parts: nothing gets a negative size.
    browser->setSize (30, 25);
    // A width of 30 less the two margins leaves 10 px for five keys, and 25 px of height is less
    // than the search box alone needs.
    for (auto* child : browser->getChildren())
        EXPECT_TRUE (child->getWidth() >= 0 && child->getHeight() >= 0);
}

TEST_F (PresetBrowserTest, KeysMoveTheSelectionWithinTheListWithoutLoading)
{
    presets().loadPreset (indexOf ("Bright Guitar"));
    open();
    const auto order = presetEntriesInRowOrder();
    // A page is 8 presets: with fewer than nine, the expected place 8 above the last would be
    // before the start of the list.
    ASSERT_GE (order.size(), 9u);
    const auto last = order.back();
    EXPECT_EQ (browser->getSelectedEntry(), indexOf ("Bright Guitar"));

    struct Step
    {
        int key;
        int expected;
    };
    // Turns an entry index into its place in the row order, which is what the keys move by.
    const auto positionOf = [&order] (int entry)
    { return (int) (std::find (order.begin(), order.end(), entry) - order.begin()); };
    const auto start = positionOf (indexOf ("Bright Guitar"));
    // The steps run in sequence, each from where the last one ended. Moves stop at the ends
    // instead of wrapping. Two pages up reach the first preset from the last only while the list
    // has at most 17 presets; a longer list needs more steps here.
    for (const auto& step : { Step { juce::KeyPress::downKey, order[(size_t) start + 1] },
                              Step { juce::KeyPress::upKey, order[(size_t) start] },
                              Step { juce::KeyPress::homeKey, order[(size_t) start] }, // text editor's
                              Step { juce::KeyPress::pageDownKey,
                                     order[(size_t) juce::jmin ((int) order.size() - 1, start + 8)] },
                              Step { juce::KeyPress::pageDownKey, last },
                              Step { juce::KeyPress::downKey, last },
                              Step { juce::KeyPress::pageUpKey, order[order.size() - 1 - 8] },
                              Step { juce::KeyPress::pageUpKey, order[0] },
                              Step { juce::KeyPress::upKey, order[0] } })
    {
        press (step.key);
        EXPECT_EQ (browser->getSelectedEntry(), step.expected) << step.key;
    }
    // After all these moves the loaded preset is still the first one: moving selects, and only
    // Return loads.
    EXPECT_EQ (presets().currentIndex, indexOf ("Bright Guitar"));

    // From the fifth preset a page up lands on the first.
    for (int i = 0; i < 4; ++i)
        press (juce::KeyPress::downKey);
    // Place 4 less a page of 8 would be -4, which stops at 0.
    EXPECT_EQ (browser->getSelectedEntry(), order[4]);
    press (juce::KeyPress::pageUpKey);
    EXPECT_EQ (browser->getSelectedEntry(), order[0]);

    press (juce::KeyPress::returnKey);
    EXPECT_EQ (presets().currentIndex, order[0]);
    EXPECT_EQ (calls, juce::StringArray ({ "close" }));
}

TEST_F (PresetBrowserTest, SearchFiltersShowsCategoriesAndCanMatchNothing)
{
    open();
    search ("vocal");
    // Refers to the browser's own rows, so it is used only until the next search rebuilds them.
    const auto& rows = browser->getRows();
    ASSERT_FALSE (rows.empty());
    EXPECT_TRUE (rows[0].isHeader);
    EXPECT_TRUE (rows[0].text.endsWith (" presets")) << rows[0].text;
    EXPECT_NE (rowOf ("Harsh Vocal"), -1);
    EXPECT_EQ (rowOf ("Bright Guitar"), -1);
    // Row 0 is a header, so the first match is row 1, and a search selects it without a key press.
    EXPECT_EQ (browser->getSelectedEntry(), rows[1].entryIndex);

    search ("no such preset anywhere");
    // The message is a row of its own, so an empty result still has one row but no entry to
    // select.
    ASSERT_EQ (browser->getRows().size(), 1u);
    EXPECT_EQ (browser->getRows()[0].text, "No presets match");
    EXPECT_EQ (browser->getSelectedEntry(), -1);
    const auto before = presets().currentIndex;
    press (juce::KeyPress::downKey);
    // With nothing selected, Return loads nothing but still closes the browser.
    press (juce::KeyPress::returnKey);
    EXPECT_EQ (presets().currentIndex, before);
    EXPECT_EQ (calls, juce::StringArray ({ "close" }));

    press (juce::KeyPress::escapeKey);
    // The test's close callback only records, so the browser is still there to take Escape and
    // report a second close.
    EXPECT_EQ (calls.size(), 2);
}

TEST_F (PresetBrowserTest, StarTogglesTheFavouriteAndTheRestOfTheRowLoads)
{
    open();
    const auto guitar = indexOf ("Bright Guitar");
    // The row width without the scroll bar, so offsets from it count from the row's visible right
    // end.
    const auto width = (float) browser->getList().getVisibleRowWidth();

    // 10 px from the right end is on the star. This toggles the favourite and selects the row but
    // loads nothing, so the current index is still -1.
    clickRow (rowOf ("Bright Guitar"), width - 10.0f);
    EXPECT_TRUE (presets().isFavourite (guitar));
    EXPECT_EQ (presets().currentIndex, -1);
    EXPECT_EQ (browser->getSelectedEntry(), guitar);
    EXPECT_EQ (browser->getRows()[0].text, "Favourites");
    // Written at once, not when the browser closes.
    EXPECT_TRUE (home.productFolder().getChildFile ("Favourites.txt").existsAsFile());

    // 31 px from the right end is already outside the star, so this click loads the preset and
    // leaves its favourite state alone.
    clickRow (rowOf ("Low Boom"), width - 31.0f);
    EXPECT_EQ (presets().currentIndex, indexOf ("Low Boom"));
    EXPECT_FALSE (presets().isFavourite (indexOf ("Low Boom")));
    EXPECT_TRUE (calls.isEmpty()); // stays open

    const auto selected = browser->getSelectedEntry();
    // Row 0 is now the Favourites header; a click on a header changes neither the selection nor
    // the loaded preset.
    clickRow (0, 40.0f); // the group header
    EXPECT_EQ (browser->getSelectedEntry(), selected);
    EXPECT_EQ (presets().currentIndex, indexOf ("Low Boom"));
}

TEST_F (PresetBrowserTest, HoverFollowsThePointerOverPresetRowsOnly)
{
    open();
    auto& list = browser->getList();
    const auto row = rowOf ("Low Boom");
    auto* presetRow = rowComponent (row);
    ASSERT_NE (presetRow, nullptr);
    browser->mouseMove (mouseEventOn (*presetRow, { 50.0f, 10.0f }));
    EXPECT_EQ (browser->getHoveredEntry(), indexOf ("Low Boom"));

    // Holds only while this preset is the first of its group, which the next line checks.
    const auto header = rowOf ("Low Boom") - 1; // its group's header
    ASSERT_TRUE (browser->getRows()[(size_t) header].isHeader);
    browser->mouseMove (mouseEventOn (*rowComponent (header), { 50.0f, 10.0f }));
    EXPECT_EQ (browser->getHoveredEntry(), -1);

    // Out of the list, from the row itself (as the pointer mostly leaves) and from the list.
    for (auto* leaving : { rowComponent (row), static_cast<juce::Component*> (&list) })
    {
        // Hovers again in both rounds, because the exit of the round before has cleared the entry
        // and the check after it would prove nothing.
        browser->mouseMove (mouseEventOn (*rowComponent (row), { 50.0f, 10.0f }));
        ASSERT_EQ (browser->getHoveredEntry(), indexOf ("Low Boom"));
        browser->mouseExit (mouseEventOn (*leaving, { -5.0f, 10.0f }));
        EXPECT_EQ (browser->getHoveredEntry(), -1);
    }
}

TEST_F (PresetBrowserTest, ClicksInTheSameWindowCloseItButNotOnTheFieldOrInside)
{
    open();
    // Not added to the window, so it has a different top-level component.
    juce::Component otherWindow;
    otherWindow.setSize (100, 100);

    // None of these four closes the browser: the field that opened it, two of its own parts and
    // another window. The events go to the browser directly, as its desktop-wide listener would
    // pass them on.
    browser->mouseDown (mouseEventOn (anchor, { 5.0f, 5.0f }));
    browser->mouseDown (mouseEventOn (browser->getSearchBox(), { 5.0f, 5.0f }));
    browser->mouseDown (mouseEventOn (browser->getList(), { 5.0f, 5.0f }));
    browser->mouseDown (mouseEventOn (otherWindow, { 5.0f, 5.0f }));
    EXPECT_TRUE (calls.isEmpty());

    browser->mouseDown (mouseEventOn (elsewhere, { 5.0f, 5.0f }));
    EXPECT_EQ (calls, juce::StringArray ({ "close" }));
}

TEST_F (PresetBrowserTest, KeysCallTheirOperationsAndSaveClosesFirst)
{
    open();
    // A preset just loaded has no changes to revert, so the key is disabled and shows the normal
    // cursor.
    presets().loadPreset (indexOf ("Low Boom"));
    settle();
    EXPECT_FALSE (browser->getRevertKey().enabled);
    EXPECT_EQ (browser->getRevertKey().getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));

    product->setPlain ("depth", 77.0f);
    // The change of a parameter is picked up by a refresh, which compares the settings again and
    // enables the key.
    browser->refresh();
    EXPECT_TRUE (browser->getRevertKey().enabled);
    EXPECT_EQ (browser->getRevertKey().getMouseCursor(),
               juce::MouseCursor (juce::MouseCursor::PointingHandCursor));

    auto& revert = browser->getRevertKey();
    // The key acts on release and only inside its bounds: x = -3 is left of it, so the changed
    // value stays.
    revert.mouseUp (mouseEventOn (revert, { -3.0f, 5.0f })); // released outside
    EXPECT_FLOAT_EQ (product->plain ("depth"), 77.0f);
    revert.mouseUp (mouseEventOn (revert, { 5.0f, 5.0f }));
    settle();
    EXPECT_NE (product->plain ("depth"), 77.0f);
    EXPECT_FALSE (browser->getRevertKey().enabled);

    auto& init = browser->getInitKey();
    init.mouseUp (mouseEventOn (init, { 5.0f, 5.0f }));
    settle();
    EXPECT_EQ (presets().getCurrentPresetName(), "Init");

    auto& save = browser->getSaveKey();
    save.mouseUp (mouseEventOn (save, { 5.0f, 5.0f }));
    // Holds only these two calls, which also shows that Revert and Init left the browser open;
    // Save closes it before asking for a name.
    EXPECT_EQ (calls, juce::StringArray ({ "close", "save" }));
}

TEST_F (PresetBrowserTest, ActionsMenuOffersWhatTheLoadedEntryAllows)
{
    saveUserPresets ({ "Mine" });
    open();

    struct Case
    {
        const char* loaded;
        std::vector<int> ids;
    };
    // The ids are 1 favourite, 2 rename, 3 delete, 4 make default, 5 reset default and 6 folder. A
    // preset that the user did not save has no 2 and 3; with nothing loaded the entry's items are
    // missing and the menu starts with the separator.
    for (const auto& c : { Case { "Low Boom", { 1, -1, 4, 6 } },
                           Case { "Mine", { 1, 2, 3, -1, 4, 6 } },
                           Case { nullptr, { -1, 4, 6 } } })
    {
        if (c.loaded != nullptr)
            presets().loadPreset (indexOf (c.loaded));
        else
            presets().loadInit();
        EXPECT_EQ (idsOf (browser->createActionsMenu (presets().currentIndex)), c.ids)
            << (c.loaded ? c.loaded : "Init");
    }

    presets().loadPreset (indexOf ("Mine"));
    const auto items = itemsOf (browser->createActionsMenu (presets().currentIndex));
    EXPECT_EQ (items[0].text, "Add \"Mine\" to favourites");
    EXPECT_EQ (items[1].text, "Rename \"Mine\"...");
    // The third item; the separator after it takes position 3, so the default item is at 4.
    EXPECT_EQ (items[2].text, "Delete \"Mine\" (to Recycle Bin)");
    EXPECT_EQ (items[4].text, "Use current settings as Default");
    EXPECT_EQ (items[5].text, "Show presets folder");

    // Favourite, then a default exists and can be reset.
    items[0].action();
    EXPECT_TRUE (presets().isFavourite (indexOf ("Mine")));
    EXPECT_EQ (itemsOf (browser->createActionsMenu (indexOf ("Mine")))[0].text,
               "Remove \"Mine\" from favourites");
    items[4].action();
    EXPECT_TRUE (presets().hasDefault());
    const auto withDefault = itemsOf (browser->createActionsMenu (-1));
    // Id 5 appears only once a default exists. Position 2 is then the reset: separator, make
    // default, reset, folder.
    EXPECT_EQ (idsOf (browser->createActionsMenu (-1)), (std::vector<int> { -1, 4, 5, 6 }));
    withDefault[2].action();
    EXPECT_FALSE (presets().hasDefault());
}

TEST_F (PresetBrowserTest, ActionsActOnTheEntryChosenWhenTheMenuOpened)
{
    saveUserPresets ({ "Beta", "Gamma" });
    open();
    presets().loadPreset (indexOf ("Beta"));
    // The file is kept now, because the index of Beta changes below and its entry goes away.
    const auto beta = presets().entries[(size_t) indexOf ("Beta")].file;
    const auto menu = itemsOf (browser->createActionsMenu (presets().currentIndex));

    // While the menu is open another preset is loaded and a new one shifts the list.
    saveUserPresets ({ "Alpha" });
    // Makes Gamma the loaded preset, so an action that looked at the current entry when run would
    // delete Gamma, and one that kept a bare index could hit a neighbour.
    presets().loadPreset (indexOf ("Gamma"));
    settle();
    ASSERT_NE (indexOf ("Alpha"), -1);

    menu[2].action(); // Delete "Beta"
    settle();
    EXPECT_FALSE (beta.existsAsFile());
    // Deleting moves the file to the trash of the temporary home, where it can be found again.
    EXPECT_TRUE (home.trashFiles().getChildFile ("Beta.plovispreset").existsAsFile());
    EXPECT_NE (indexOf ("Gamma"), -1);
    EXPECT_NE (indexOf ("Alpha"), -1);

    // The entry is gone: its remaining actions do nothing.
    menu[1].action();
    EXPECT_TRUE (calls.isEmpty());

    presets().loadPreset (indexOf ("Gamma"));
    const auto gammaMenu = itemsOf (browser->createActionsMenu (presets().currentIndex));
    gammaMenu[1].action(); // Rename: closes first, then the prompt for Gamma
    // The browser closes before the rename prompt is asked for, and the index passed on still
    // leads to Gamma.
    EXPECT_EQ (calls, juce::StringArray ({ "close", "rename Gamma" }));

    // A menu whose browser has gone does nothing.
    browser.reset();
    // The action is a copy that outlives the browser, so it must notice that the browser is gone
    // before using it; the file staying in place shows that it did.
    gammaMenu[2].action();
    EXPECT_NE (indexOf ("Gamma"), -1);
    EXPECT_TRUE (home.presetFolder().getChildFile ("Gamma.plovispreset").existsAsFile());
}

// The opener is a stand-in on PATH that writes down the arguments it was given. The documents
// folder's name holds quotes, $( ) and backticks: through a shell they would run commands. The
// record is written aside and renamed into place, so it exists only once it is complete.
TEST_F (PresetBrowserTest, PresetsFolderOpensWithoutAShell)
{
    const auto bin = home.root.getChildFile ("bin");
    const auto record = home.root.getChildFile ("opened.txt");
    const auto opener = bin.getChildFile ("xdg-open");
    bin.createDirectory();
    // Writes the number of arguments and the first argument on a line each. No header bytes and
    // plain line feeds are asked for, because the shell must find #! at the very start of the
    // file.
    opener.replaceWithText ("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"$PLOVIS_OPENED.part\"\n"
                            "mv \"$PLOVIS_OPENED.part\" \"$PLOVIS_OPENED\"\n",
                            false,
                            false,
                            "\n");
    opener.setExecutePermission (true);
    home.setVariable ("PATH", bin.getFullPathName() + ":/usr/bin:/bin");
    home.setVariable ("PLOVIS_OPENED", record.getFullPathName());
    // Only $HOME is expanded when this is read. It has to be in place before the browser and the
    // preset manager are asked for the folder.
    home.config()
        .getChildFile ("user-dirs.dirs")
        .replaceWithText ("XDG_DOCUMENTS_DIR=\"$HOME/it's $(touch pwned) `touch pwned2`; x\"\n");

    open();
    const auto folder = presets().getUserPresetFolder();
    // Makes sure the odd name really came through unchanged; otherwise the rest would pass without
    // testing anything.
    EXPECT_TRUE (folder.getFullPathName().contains ("$(touch pwned)"));

    const auto items = itemsOf (browser->createActionsMenu (-1));
    ASSERT_EQ (items.back().text, "Show presets folder");
    items.back().action();
    // The folder did not have to exist before: the action creates it.
    EXPECT_TRUE (folder.isDirectory());

    // The opener runs on its own time: a loaded machine may take seconds to start a shell.
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + 30000.0;
    // Looks every 10 ms and gives up after 30 s, so a failed start ends in the assertion below and
    // not in a hang.
    while (! record.existsAsFile() && juce::Time::getMillisecondCounterHiRes() < deadline)
        juce::Thread::sleep (10);
    ASSERT_TRUE (record.existsAsFile());
    juce::StringArray lines;
    lines.addLines (record.loadFileAsString().trimEnd());
    // One argument, equal to the whole path, shows that the spaces, quotes and semicolon in the
    // name did not split it.
    EXPECT_EQ (lines, juce::StringArray ("1", folder.getFullPathName()));
    // A shell would have run the touch commands and left these files in the working directory.
    EXPECT_FALSE (juce::File::getCurrentWorkingDirectory().getChildFile ("pwned").exists());
    EXPECT_FALSE (juce::File::getCurrentWorkingDirectory().getChildFile ("pwned2").exists());
    EXPECT_EQ (PresetBrowser::folderOpenerCommand (folder),
               juce::StringArray ("xdg-open", folder.getFullPathName()));
}

TEST_F (PresetBrowserTest, LooksAsReviewed)
{
    saveUserPresets ({ "Mine" });
    // Gives the picture a favourite to show along with a loaded preset and one saved by the user.
    presets().setFavourite (indexOf ("Harsh Vocal"), true);
    presets().loadPreset (indexOf ("Low Boom"));

    struct Case
    {
        const char* name;
        plovis::Skin skin;
        const char* search;
    };
    for (const auto& c : { Case { "browser-studio", plovis::Skin::studio, "" },
                           Case { "browser-instrument-search", plovis::Skin::instrument, "o" },
                           Case { "browser-sarik-nomatch", plovis::Skin::sarik, "zzz" } })
    {
        auto accent = plovis::Palette().accent;
        plovis::applySkin (c.skin, accent);
        // A new browser for each case, made after the skin is applied, so that nothing is carried
        // over from the last look.
        open();
        browser->setSize (400, 300);
        search (c.search);
        for (const auto scale : { 1.0f, 2.0f })
        {
            // For example "browser-studio-2x": each scale has a reference picture of its own.
            const auto name = juce::String (c.name) + "-" + juce::String ((int) scale) + "x";
            EXPECT_TRUE (
                plovis::test::matchesReference (name, plovis::test::renderComponent (name, *browser, scale)));
        }
    }
}
} // namespace

namespace
{
TEST_F (PresetBrowserTest, AFileNameWithALineBreakNeverSplitsTheFavourites)
{
    home.presetFolder().createDirectory();
    ASSERT_TRUE (presets().saveUserPreset ("Plain", {}));
    // The file is copied into place under a name with a line break, as a file that did not come
    // from saving in the browser could be.
    ASSERT_TRUE (home.presetFolder()
                     .getChildFile ("Plain.plovispreset")
                     .copyFileTo (home.presetFolder().getChildFile ("two\nlines.plovispreset")));
    open();

    const auto width = (float) browser->getList().getVisibleRowWidth();
    for (const auto* name : { "two\nlines", "Plain" })
    {
        // The row is looked up again in each pass, because the first favourite adds a group at the
        // top and moves the rows below it.
        ASSERT_NE (rowOf (name), -1) << name;
        clickRow (rowOf (name), width - 10.0f);
    }

    const auto lines = juce::StringArray::fromLines (
        home.productFolder().getChildFile ("Favourites.txt").loadFileAsString());
    // The favourites are stored as lines, so a name written as it is would leave "two" and "lines"
    // as entries of their own.
    EXPECT_FALSE (lines.contains ("two"));
    EXPECT_FALSE (lines.contains ("lines"));
    // Looks for the name within the joined text, so the ordinary favourite counts whatever else
    // its line holds.
    EXPECT_TRUE (lines.joinIntoString ("|").contains ("Plain"));
}
} // namespace
