/*
 * Implements a panel that lists presets in filtered rows under headers and lets the user load,
 * star, rename or delete them. The search box holds the keyboard and passes navigation keys on
 * through hooks, while mouse events from the list's rows arrive through a mouse listener. Both
 * routes act on selectedEntry, which is an index into the manager's entries and not a row number.
 * The rows are a snapshot that refresh() rebuilds when the search text changes or the manager
 * reports a change, so row numbers and row pointers must not be kept across it. Actions that open
 * something else copy their hook first, then close the browser, then run the copy.
 */
#include "plovis/ui/widgets/PresetBrowser.h"

#include "plovis/ui/Fonts.h"
#include "plovis/ui/LabelCase.h"
#include "plovis/ui/Palette.h"
#include "plovis/ui/SnappedText.h"
#include "plovis/ui/TextMeasure.h"
#include "plovis/ui/widgets/HelpText.h"

#include <algorithm>
#include <cmath>

namespace plovis
{
namespace
{
constexpr int regular = 0, medium = 1, semiBold = 2;
// Counted in preset rows: moveSelection() leaves headers out of its steps.
constexpr int pageStep = 8;
constexpr int inset = 10;
constexpr int searchHeight = 32;
constexpr int keyHeight = 28;
constexpr int gap = 8;
constexpr int keyGap = 6;
// Must equal the number of keys laid out in resized(), which divides the width by it.
constexpr int keyCount = 5;
constexpr int contentX = 14;
// Width of the drawn star's column only. listBoxItemClicked() tests clicks against starZone, so a
// change here does not move the clickable area.
constexpr int starColumn = 20;

bool isInstrument() { return getPalette().isSkin (Skin::instrument); }

// Builds the star around the origin, scales it there and then moves it, so the centre lands
// exactly on the centre of the area. The area gives only the position: the outer radius is 7
// whatever its size.
juce::Path makeStar (juce::Rectangle<float> area)
{
    constexpr float inner = 3.4f, outer = 7.2f, drawnOuter = 7.0f;
    juce::Path star;
    star.addStar ({}, 5, inner, outer);
    star.applyTransform (juce::AffineTransform::scale (drawnOuter / outer).translated (area.getCentre()));
    return star;
}

// Openers are reaped as later ones start, so a session that opens the folder often leaves no
// trail of finished processes behind; the rest go with the module.
class FolderOpeners final : public juce::DeletedAtShutdown
{
public:
    // Clears the static pointer, which would otherwise dangle once the shutdown code has deleted
    // this object.
    ~FolderOpeners() override { clearSingletonInstance(); }

    // Returns false if the process could not be launched. A launched process is kept in the list,
    // because its ChildProcess object is needed to ask later whether it has ended.
    bool start (const juce::StringArray& command)
    {
        processes.erase (std::remove_if (processes.begin(),
                                         processes.end(),
                                         [] (const std::unique_ptr<juce::ChildProcess>& process)
                                         { return ! process->isRunning(); }),
                         processes.end());

        auto process = std::make_unique<juce::ChildProcess>();
        // The 0 asks for neither stdout nor stderr, since nothing here reads the output.
        if (! process->start (command, 0))
            return false;

        processes.push_back (std::move (process));
        return true;
    }

    // This singleton variant takes no lock, so getInstance() must be called from one thread only,
    // here the message thread.
    JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL (FolderOpeners)

private:
    std::vector<std::unique_ptr<juce::ChildProcess>> processes;
};

JUCE_IMPLEMENT_SINGLETON (FolderOpeners)
} // namespace

//==============================================================================
bool PresetBrowser::SearchBox::keyPressed (const juce::KeyPress& key)
{
    // Returns true even without a hook, so the key counts as handled and does not reach the text
    // editor.
    const auto move = [this] (int delta)
    {
        if (onMove)
            onMove (delta);
        return true;
    };
    const auto call = [] (const std::function<void()>& hook)
    {
        if (hook)
            hook();
        return true;
    };

    // These tests must come before the base class, which would use the arrow and page keys to move
    // the caret. Comparing with a plain key code matches only when no modifier is held, so
    // Shift+Up, for example, still goes to the editor.
    if (key == juce::KeyPress::returnKey)
        return call (onReturn);
    if (key == juce::KeyPress::escapeKey)
        return call (onEscape);
    if (key == juce::KeyPress::pageUpKey)
        return move (-pageStep);
    if (key == juce::KeyPress::pageDownKey)
        return move (pageStep);
    if (key == juce::KeyPress::upKey)
        return move (-1);
    if (key == juce::KeyPress::downKey)
        return move (1);

    return juce::TextEditor::keyPressed (key);
}

//==============================================================================
PresetBrowser::Key::Key (const juce::String& caption, const juce::String& help)
    : text (caption)
{
    setTitle (caption);
    setHelp (*this, help);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

// Sets the key's own flag and leaves Component's enabled state alone, so a disabled key still gets
// mouse events and mouseUp() and paint() have to test the flag. The early return spares a repaint,
// as refresh() calls this on every change of the search text.
void PresetBrowser::Key::setKeyEnabled (bool shouldBeEnabled)
{
    if (enabled == shouldBeEnabled)
        return;

    enabled = shouldBeEnabled;
    setMouseCursor (enabled ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    repaint();
}

void PresetBrowser::Key::mouseEnter (const juce::MouseEvent&)
{
    hover = true;
    repaint();
}

void PresetBrowser::Key::mouseExit (const juce::MouseEvent&)
{
    hover = false;
    repaint();
}

// A click counts on release and only inside the key, so dragging off before letting go cancels it.
// The hook is the last thing run, because it may close the browser that owns this key.
void PresetBrowser::Key::mouseUp (const juce::MouseEvent& event)
{
    if (enabled && onClick && getLocalBounds().contains (event.getPosition()))
        onClick();
}

void PresetBrowser::Key::paint (juce::Graphics& g)
{
    const auto& palette = getPalette();
    // The half pixel puts the centre of the 1 px outline in the middle of a pixel, which keeps the
    // straight edges sharp.
    const auto face = getLocalBounds().toFloat().reduced (0.5f);
    constexpr float corner = 5.0f;

    g.setColour (hover && enabled ? palette.faceHover : palette.face);
    g.fillRoundedRectangle (face, corner);
    g.setColour (palette.line);
    g.drawRoundedRectangle (face, corner, 1.0f);

    g.setColour (enabled ? palette.text : palette.textDisabled);
    g.setFont (skinTextFont (12.5f, medium));
    drawFittedTextSnapped (g, text, getLocalBounds(), juce::Justification::centred, 1);
}

//==============================================================================
PresetBrowser::PresetBrowser (PresetManager& presetManager, juce::Component& anchorComponent)
    : presets (presetManager)
    , anchor (anchorComponent)
{
    setTitle ("Preset browser");
    setHelp (*this, "Presets: type to filter, Up/Down + Enter, click loads, star = favourite");

    searchBox = std::make_unique<SearchBox>();
    searchBox->setMultiLine (false);
    searchBox->setReturnKeyStartsNewLine (false);
    searchBox->setFont (skinTextFont (14.0f, regular));
    searchBox->setTextToShowWhenEmpty ("Search presets...", getPalette().textFaint);
    searchBox->setTitle ("Search presets");
    searchBox->onTextChange = [this] { refresh(); };
    searchBox->onMove = [this] (int delta) { moveSelection (delta); };
    searchBox->onReturn = [this] { loadSelectedAndClose(); };
    searchBox->onEscape = [this]
    {
        if (onClose)
            onClose();
    };
    addAndMakeVisible (*searchBox);

    list.setModel (this);
    list.setRowHeight (rowHeight);
    list.setOutlineThickness (0);
    list.setColour (juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    list.getViewport()->setScrollBarThickness (8);
    // The search box keeps the keyboard: the list's own selection is not used.
    list.setWantsKeyboardFocus (false);
    // Without this, a press on a row would take the focus from the search box and typing would
    // stop filtering.
    list.setMouseClickGrabsKeyboardFocus (false);
    // The true also delivers events from nested children. The rows are such children, and their
    // moves and exits would not reach the browser otherwise.
    list.addMouseListener (this, true);
    addAndMakeVisible (list);

    addKey (defaultKey, "Default", "Default: your starting point (Init until you set one)");
    addKey (initKey, "Init", "Init: every parameter at its factory value");
    addKey (revertKey, "Revert", "Revert: discard edits and reload the loaded preset");
    addKey (saveKey, "Save...", "Save: store the current settings as a user preset");
    addKey (moreKey, "More...", "More: favourite, rename, delete, default, presets folder");

    defaultKey->onClick = [this] { presets.loadDefault(); };
    initKey->onClick = [this] { presets.loadInit(); };
    revertKey->onClick = [this] { presets.revert(); };
    saveKey->onClick = [this]
    {
        // Copied before closing, because onClose may destroy the browser and onSave with it. After
        // that call only the local copy may be used.
        const auto save = onSave;
        if (onClose)
            onClose();
        if (save)
            save();
    };
    moreKey->onClick = [this] { showActionsMenu(); };

    // The rescan comes before currentIndex and the rows are read, so that both refer to the
    // rescanned entries.
    presets.rescan();
    presets.addChangeListener (this);
    pressesInWindow.onPress = [this] (const juce::MouseEvent& e) { closeOnPressElsewhere (e); };
    pressesInWindow.start();
    // Set before refresh(), which keeps this selection if it has a row and scrolls to it.
    // refresh() also uses the search box and revertKey, so both must exist by now.
    selectedEntry = presets.currentIndex;
    refresh();
}

// Detaches the browser from everything that could still call it. The manager is held by reference
// and lives on, and the list must not ask a half-destroyed model for rows.
PresetBrowser::~PresetBrowser()
{
    presets.removeChangeListener (this);
    list.removeMouseListener (this);
    list.setModel (nullptr);
}

void PresetBrowser::addKey (std::unique_ptr<Key>& key, const juce::String& caption, const juce::String& help)
{
    key = std::make_unique<Key> (caption, help);
    addAndMakeVisible (*key);
}

//==============================================================================
const PresetManager::Row* PresetBrowser::rowAt (int row) const
{
    // Null for any row outside the snapshot, including the -1 the list reports where there is no
    // row. The pointer goes into rows and is valid only until the next refresh().
    return juce::isPositiveAndBelow (row, (int) rows.size()) ? &rows[(size_t) row] : nullptr;
}

// Turns an entry index into a row number, skipping headers. Gives -1 for a negative entry and for
// one the current filter hides; if an entry has several rows, the first is taken.
int PresetBrowser::firstRowOf (int entry) const
{
    if (entry < 0)
        return -1;

    const auto found = std::find_if (rows.begin(),
                                     rows.end(),
                                     [entry] (const PresetManager::Row& row)
                                     { return ! row.isHeader && row.entryIndex == entry; });
    return found != rows.end() ? (int) std::distance (rows.begin(), found) : -1;
}

bool PresetBrowser::hasPresetRow (int entry) const { return firstRowOf (entry) >= 0; }

// Takes a new snapshot of the rows, then repairs everything that depended on the old one:
// selection, hover, scroll position and the Revert key.
void PresetBrowser::refresh()
{
    rows = presets.getBrowserRows (searchBox->getText());

    // The selection survives while it still has a row. Otherwise it falls back to the loaded
    // preset, then to the first preset row, then to -1. With rows for entries 4 and 7, a selection
    // of 2 and a loaded preset 9, the result is 4.
    if (! hasPresetRow (selectedEntry))
    {
        const auto firstPreset = std::find_if (
            rows.begin(), rows.end(), [] (const PresetManager::Row& row) { return ! row.isHeader; });
        selectedEntry = hasPresetRow (presets.currentIndex) ? presets.currentIndex
                        : firstPreset != rows.end()         ? firstPreset->entryIndex
                                                            : -1;
    }

    // Another row may now lie under a resting pointer, so the hover is dropped until the next
    // mouse move sets it again.
    hoveredEntry = -1;
    // updateContent() picks up a changed row count; the repaint is needed too, as the same number
    // of rows can hold different presets.
    list.updateContent();
    list.repaint();
    scrollToSelection();

    revertKey->setKeyEnabled (presets.isEdited());
}

// Steps through the preset rows only, so headers are jumped over. It works on positions in a
// temporary list of row numbers and turns the result back into an entry index.
void PresetBrowser::moveSelection (int delta)
{
    std::vector<int> presetRows;
    for (size_t i = 0; i < rows.size(); ++i)
        if (! rows[i].isHeader)
            presetRows.push_back ((int) i);

    if (presetRows.empty())
        return;

    const auto count = (int) presetRows.size();
    const auto selectedRow = firstRowOf (selectedEntry);
    const auto found = std::find (presetRows.begin(), presetRows.end(), selectedRow);
    // Without a selected row, the start lies just outside the list: going down begins at -1, so +1
    // gives the first preset, and going up begins at count, so -1 gives the last.
    const auto position = found != presetRows.end() ? (int) std::distance (presetRows.begin(), found)
                          : delta <= 0              ? count
                                                    : -1;

    // Stops at the ends and does not wrap. With 12 presets and position 9, a page down gives 17,
    // which is limited to 11.
    const auto next = juce::jlimit (0, count - 1, position + delta);
    selectedEntry = rows[(size_t) presetRows[(size_t) next]].entryIndex;
    hoveredEntry = -1;
    scrollToSelection();
    list.repaint();
}

void PresetBrowser::scrollToSelection()
{
    if (const auto row = firstRowOf (selectedEntry); row >= 0)
        list.scrollToEnsureRowIsOnscreen (row);
}

// Closes even when nothing is selected, for example when the search finds no presets. onClose runs
// last because it may destroy the browser.
void PresetBrowser::loadSelectedAndClose()
{
    if (selectedEntry >= 0)
        presets.loadPreset (selectedEntry);
    if (onClose)
        onClose();
}

//==============================================================================
juce::PopupMenu PresetBrowser::createActionsMenu (int entryIndex)
{
    juce::PopupMenu menu;
    const auto valid = juce::isPositiveAndBelow (entryIndex, (int) presets.entries.size());
    // A copy of the entry, not its index: the menu is asynchronous, and indices can shift before
    // an item is picked. findEntry() looks the copy up again at that moment.
    const auto chosen = valid ? presets.entries[(size_t) entryIndex] : PresetManager::Entry {};
    // The item texts use the current preset's name, so entryIndex is expected to be the current
    // entry, as showActionsMenu() passes it.
    const auto name = presets.getCurrentPresetName();
    const juce::Component::SafePointer<PresetBrowser> safe (this);

    // Runs an action on the chosen entry, if the browser and the entry are both still there.
    const auto onEntry = [safe, chosen] (std::function<void (PresetBrowser&, int)> act)
    {
        return [safe, chosen, act]
        {
            if (safe == nullptr)
                return;
            if (const auto index = findEntry (safe->presets, chosen); index >= 0)
                act (*safe, index);
        };
    };
    const auto onBrowser = [safe] (std::function<void (PresetBrowser&)> act)
    {
        return [safe, act]
        {
            if (safe != nullptr)
                act (*safe);
        };
    };

    // Ids start at 1, since a popup menu reports 0 when it is dismissed without a choice.
    const auto add = [&menu] (int id, const juce::String& text, std::function<void()> action)
    {
        juce::PopupMenu::Item item (text);
        item.setID (id);
        item.setAction (std::move (action));
        menu.addItem (std::move (item));
    };

    if (valid)
    {
        const auto favourite = presets.isFavourite (entryIndex);
        // The text shows the state when the menu was built, while the action flips the state found
        // when it runs.
        add (1,
             favourite ? "Remove \"" + name + "\" from favourites" : "Add \"" + name + "\" to favourites",
             onEntry ([] (PresetBrowser& b, int i)
                      { b.presets.setFavourite (i, ! b.presets.isFavourite (i)); }));

        // Factory presets get neither of these items, so renaming and deleting are offered for
        // user presets only.
        if (! chosen.isFactory)
        {
            add (2,
                 "Rename \"" + name + "\"...",
                 onEntry (
                     [] (PresetBrowser& b, int i)
                     {
                         // Same order as for Save: copy the hook, close, then call the copy. The
                         // index is a plain value and outlives the browser.
                         const auto rename = b.onRename;
                         if (b.onClose)
                             b.onClose();
                         if (rename)
                             rename (i);
                     }));
            add (3,
                 "Delete \"" + name + "\" (to Recycle Bin)",
                 onEntry ([] (PresetBrowser& b, int i) { b.presets.deletePreset (i); }));
        }
    }

    // Always there, also at the top of a menu without entry items (which addSeparator skips).
    juce::PopupMenu::Item separator;
    separator.isSeparator = true;
    menu.addItem (std::move (separator));
    add (4,
         "Use current settings as Default",
         onBrowser (
             [] (PresetBrowser& b)
             {
                 // The new default is loaded only if it was stored; after a failure the current
                 // settings stay as they are.
                 if (b.presets.saveAsDefault())
                     b.presets.loadDefault();
             }));

    if (presets.hasDefault())
        add (5, "Reset Default to Init", onBrowser ([] (PresetBrowser& b) { b.presets.clearDefault(); }));

    add (6,
         "Show presets folder",
         onBrowser (
             [] (PresetBrowser& b)
             {
                 const auto folder = b.presets.getUserPresetFolder();
                 // createDirectory() also succeeds when the folder already exists. If it cannot be
                 // created, no process is started.
                 if (folder.createDirectory().wasOk())
                     FolderOpeners::getInstance()->start (folderOpenerCommand (folder));
             }));
    return menu;
}

// While menuOpen is set, presses elsewhere do not close the browser, so the press that dismisses
// the menu leaves it open. The callback also runs on dismissal, which clears the flag again, and
// the safe pointer covers a browser deleted in the meantime.
void PresetBrowser::showActionsMenu()
{
    menuOpen = true;
    const juce::Component::SafePointer<PresetBrowser> safe (this);
    createActionsMenu (presets.currentIndex)
        .showMenuAsync (juce::PopupMenu::Options().withTargetComponent (moreKey.get()),
                        [safe] (int)
                        {
                            if (safe != nullptr)
                                safe->menuOpen = false;
                        });
}

// Finds the entry by what identifies it and not by position: factoryIndex for factory presets, the
// file for user presets. A user preset whose file was renamed or removed no longer matches, and
// the result is -1.
int PresetBrowser::findEntry (const PresetManager& presets, const PresetManager::Entry& chosen)
{
    const auto& entries = presets.entries;
    const auto found =
        std::find_if (entries.begin(),
                      entries.end(),
                      [&chosen] (const PresetManager::Entry& entry)
                      {
                          return entry.isFactory == chosen.isFactory
                                 && (entry.isFactory ? entry.factoryIndex == chosen.factoryIndex
                                                     : entry.file == chosen.file);
                      });
    return found != entries.end() ? (int) std::distance (entries.begin(), found) : -1;
}

// The path is an array element of its own, so a folder name with spaces stays one argument.
juce::StringArray PresetBrowser::folderOpenerCommand (const juce::File& folder)
{
    return { "xdg-open", folder.getFullPathName() };
}

//==============================================================================
bool PresetBrowser::isInList (const juce::Component* component) const
{
    // Accepts null, which is what the mouse source gives when the pointer is over none of the
    // application's components.
    return component != nullptr && (component == &list || list.isParentOf (component));
}

bool PresetBrowser::isFromList (const juce::MouseEvent& event) const
{
    return isInList (event.eventComponent);
}

// The early return matters because mouseMove() calls this for each small movement, and most of
// them stay within one row.
void PresetBrowser::setHoveredEntry (int entry)
{
    if (hoveredEntry == entry)
        return;

    hoveredEntry = entry;
    list.repaint();
}

void PresetBrowser::mouseMove (const juce::MouseEvent& event)
{
    if (! isFromList (event))
        return;

    // The event's position is relative to the row it came from, so it is converted to the list's
    // coordinates before a row is looked up.
    const auto position = event.getEventRelativeTo (&list).getPosition();
    const auto* row = list.getLocalBounds().contains (position)
                          ? rowAt (list.getRowContainingPosition (position.x, position.y))
                          : nullptr;
    // Headers and the empty space below the last row count as no hover.
    setHoveredEntry (row != nullptr && ! row->isHeader ? row->entryIndex : -1);
}

void PresetBrowser::mouseExit (const juce::MouseEvent& event)
{
    // The exit comes from the component the pointer leaves, mostly a row straight out of the
    // list; by then the source already holds the component the pointer went to.
    if (isFromList (event) && ! isInList (event.source.getComponentUnderMouse()))
        setHoveredEntry (-1);
}

void PresetBrowser::mouseDown (const juce::MouseEvent& event) { closeOnPressElsewhere (event); }

void PresetBrowser::closeOnPressElsewhere (const juce::MouseEvent& event)
{
    auto* clicked = event.eventComponent;
    // The anchor counts as inside, so a press on it is left for the anchor itself to handle and
    // does not close the browser first.
    if (menuOpen || clicked == nullptr || clicked == this || isParentOf (clicked) || clicked == &anchor
        || anchor.isParentOf (clicked))
        return;

    // Other windows (another editor, the host, a popup menu) leave the browser open.
    if (clicked->getTopLevelComponent() == getTopLevelComponent() && onClose)
        onClose();
}

void PresetBrowser::lookAndFeelChanged() { repaint(); }

void PresetBrowser::changeListenerCallback (juce::ChangeBroadcaster*) { refresh(); }

//==============================================================================
void PresetBrowser::paint (juce::Graphics& g)
{
    const auto& palette = getPalette();
    const auto instrument = isInstrument();
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto corner = instrument ? 4.0f : 12.0f;
    // Two pixels in from each edge, leaving a little room for the shadow, which is clipped at the
    // component's bounds.
    const juce::Rectangle<float> body (2.0f, 2.0f, w - 4.0f, h - 4.0f);

    juce::Path outline;
    outline.addRoundedRectangle (body, corner);
    // Drawn first, so the body then covers the part of the shadow that lies under it.
    juce::DropShadow (juce::Colours::black.withAlpha (0.35f), 10, { 0, 3 }).drawForPath (g, outline);

    g.setColour (instrument ? palette.well : palette.panel);
    g.fillRoundedRectangle (body, corner);

    g.setColour (instrument ? palette.text : palette.lineStrong);
    g.drawRoundedRectangle ({ 2.5f, 2.5f, w - 5.0f, h - 5.0f }, corner, instrument ? 1.5f : 1.0f);
}

// Height is handed out in order: search box, gap, key row, gap, and the list takes the rest. Each
// share is limited to what is left, so none goes negative. A height of 300 leaves 280 inside the
// insets: 32 + 8 + 28 + 8, and 204 for the list. A height of 70 leaves 50: 32 + 8, then only 10
// for the keys and 0 for the list.
void PresetBrowser::resized()
{
    const auto w = juce::jmax (0, getWidth() - 2 * inset);
    const auto h = juce::jmax (0, getHeight() - 2 * inset);

    const auto s = juce::jmin (h, searchHeight);
    const auto g = juce::jmin (h - s, gap);
    const auto k = juce::jmin (h - s - g, keyHeight);
    const auto listHeight = h - s - g - k - juce::jmin (h - s - g - k, gap);

    searchBox->setBounds (inset, inset, w, s);
    list.setBounds (inset, inset + s + g, w, listHeight);

    // Five keys and four gaps share the width. At w = 380 this is (380 - 24) / 5 = 71, and the one
    // pixel left over stays free at the right. Below w = 24 the result can be negative, which the
    // limits in the loop turn into 0.
    const auto keyWidth = (w - (keyCount - 1) * keyGap) / keyCount;
    auto x = inset;
    for (auto* key : { defaultKey.get(), initKey.get(), revertKey.get(), saveKey.get(), moreKey.get() })
    {
        const auto width = juce::jmax (0, juce::jmin (keyWidth, inset + w - x));
        key->setBounds (x, inset + h - k, width, k);
        x += width + keyGap;
    }
}

//==============================================================================
int PresetBrowser::getNumRows() { return (int) rows.size(); }

// The unnamed flag is the list's own selection, which is not used; paintPresetRow() compares with
// selectedEntry instead. A ListBox may ask for rows past the end, and rowAt() makes those draw
// nothing.
void PresetBrowser::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool)
{
    if (const auto* r = rowAt (row))
    {
        if (r->isHeader)
            paintHeaderRow (g, *r, width, height);
        else
            paintPresetRow (g, *r, width, height);
    }
}

void PresetBrowser::paintHeaderRow (juce::Graphics& g, const PresetManager::Row& row, int width, int height)
{
    const auto& palette = getPalette();
    const auto font = skinTextFont (11.5f, semiBold);
    const auto label = toLabelCase (row.text);
    const auto textWidth = measureTextWidth (font, label);
    const auto w = (float) width;
    const auto base = (float) height - 5.0f;

    g.setFont (font);
    g.setColour (palette.textDim);
    drawTextSnapped (g, label, { 12.0f, 0.0f, w - 24.0f, base }, juce::Justification::bottomLeft, true);

    // The rule runs through the lettering, a little above the bottom edge of the text. It starts 8
    // px after the label: text begins at 12, so a 60 px label ends at 72 and the rule starts at
    // 80.
    const auto ruleY = base - 0.4f * font.getAscent();
    g.setColour (palette.textDisabled.withMultipliedAlpha (0.6f));
    g.drawLine (textWidth + 20.0f, ruleY, w - 12.0f, ruleY, 1.0f);
}

// Shares out the row from the right: first the star's column, then the category if shown, and the
// name gets what remains in textWidth. Later steps rely on textWidth having been reduced by the
// earlier ones.
void PresetBrowser::paintPresetRow (juce::Graphics& g, const PresetManager::Row& row, int width, int height)
{
    const auto& palette = getPalette();
    const auto accent = palette.activeAccent();
    const auto entry = row.entryIndex;
    const auto selected = entry == selectedEntry;
    const auto hovered = entry == hoveredEntry;
    const auto w = (float) width;
    const auto h = (float) height;

    const juce::Rectangle<float> background (
        4.0f, 1.0f, juce::jmax (0.0f, w - 8.0f), juce::jmax (0.0f, h - 2.0f));
    if (selected || hovered)
    {
        g.setColour (selected ? accent.withMultipliedAlpha (isInstrument() ? 0.16f : 0.22f)
                              : palette.faceHover);
        g.fillRoundedRectangle (background, 5.0f);
    }
    if (selected)
    {
        g.setColour (accent);
        g.fillRoundedRectangle ({ 4.0f, 5.0f, 3.0f, juce::jmax (0.0f, h - 10.0f) }, 1.5f);
    }

    // At a width of 380 the content is 352, the star takes 20 and 332 remain for text, so the
    // star's column runs from 346 to 366. In a very narrow row the values reach 0 but not below.
    const auto content = juce::jmax (0, width - 2 * contentX);
    const auto star = juce::jmin (content, starColumn);
    auto textWidth = content - star;

    const auto starPath = makeStar ({ (float) (contentX + textWidth), 1.0f, (float) star, h - 2.0f });
    if (presets.isFavourite (entry))
    {
        g.setColour (accent);
        g.fillPath (starPath);
    }
    else
    {
        g.setColour (hovered ? palette.textDim : palette.textDisabled);
        g.strokePath (starPath, juce::PathStrokeType (1.2f, juce::PathStrokeType::mitered));
    }

    // The category appears only while a search is active, and a search of nothing but spaces
    // counts as none.
    if (searchBox->getText().trim().isNotEmpty()
        && juce::isPositiveAndBelow (entry, (int) presets.entries.size()))
    {
        const auto font = skinTextFont (11.5f, regular);
        const auto category = PresetManager::getCategoryLabel (presets.entries[(size_t) entry]);
        // Rounded up so the text is not cut, plus 6 px that, with right alignment, separate it
        // from the name. A width of 41.3 gives 42 + 6 = 48, and a name space of 332 shrinks to
        // 284.
        const auto box = juce::jmin ((int) std::ceil (measureTextWidth (font, category)) + 6, textWidth);
        g.setFont (font);
        g.setColour (palette.textFaint);
        drawTextSnapped (g,
                         category,
                         { (float) (contentX + textWidth - box), 0.0f, (float) box, h },
                         juce::Justification::centredRight,
                         true);
        textWidth -= box;
    }

    // Loaded and selected are separate states: the arrow keys move the bar and background, while
    // the bold accent name stays with the loaded preset.
    const auto current = entry == presets.currentIndex;
    g.setFont (skinTextFont (13.5f, current ? semiBold : regular));
    g.setColour (current ? accent : palette.text);
    drawFittedTextSnapped (
        g, row.text, { contentX, 1, textWidth, height - 2 }, juce::Justification::centredLeft, 1);
}

// A click in the star zone toggles the favourite without loading; anywhere else it loads the
// preset. Either way the entry becomes the selection, and the browser stays open, unlike with
// Enter.
void PresetBrowser::listBoxItemClicked (int row, const juce::MouseEvent& event)
{
    const auto* r = rowAt (row);
    if (r == nullptr || r->isHeader)
        return;

    // Copied out before the manager is called: a change there may rebuild the rows, after which r
    // must not be used.
    selectedEntry = r->entryIndex;
    // The zone is measured from the right edge of the visible row, which leaves out the scroll
    // bar.
    if (event.x >= list.getVisibleRowWidth() - starZone)
        presets.setFavourite (selectedEntry, ! presets.isFavourite (selectedEntry));
    else
        presets.loadPreset (selectedEntry);
    list.repaint();
}

juce::MouseCursor PresetBrowser::getMouseCursorForRow (int row)
{
    const auto* r = rowAt (row);
    return r != nullptr && ! r->isHeader ? juce::MouseCursor::PointingHandCursor
                                         : juce::MouseCursor::NormalCursor;
}
} // namespace plovis
