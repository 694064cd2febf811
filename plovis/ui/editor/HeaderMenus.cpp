/*
 * Builds the settings menu, places and opens the preset browser, and runs the prompts that ask for
 * a preset name. The free functions work from their arguments and know nothing of the header; the
 * HeaderBar methods feed them live state and turn choices into calls on the preset manager or the
 * product's callbacks. Browser and prompt belong to the header, although other components display
 * them. Browser, menu and prompt callbacks can run after the header has gone, so they reach it
 * through a SafePointer and do nothing once it is null.
 */
#include "plovis/ui/editor/HeaderMenus.h"

#include "plovis/ui/Palette.h"
#include "plovis/ui/SkinOverride.h"
#include "plovis/ui/editor/HeaderBar.h"
#include "plovis/ui/editor/NamePrompt.h"
#include "plovis/ui/editor/ProductNames.h"
#include "plovis/ui/widgets/PresetBrowser.h"

#include <cmath>

namespace plovis
{
namespace
{
// The sizes offered lie 0.25 apart, so at most one is ticked: a scale of 1.24 ticks 125%, while
// 1.1 ticks none.
constexpr float tickTolerance = 0.02f;
constexpr int browserMaxWidth = 400;
constexpr int browserMinHeight = 220;
constexpr int browserMaxHeight = 430;
constexpr int browserOverlap = 4;
constexpr int browserBottomRoom = 48;
constexpr int browserSideMargin = 8;

const juce::String productVersion { JucePlugin_VersionString };

juce::PopupMenu::Item menuItem (const juce::String& text, bool ticked, std::function<void()> action)
{
    juce::PopupMenu::Item item (text);
    item.setTicked (ticked);
    item.setAction (std::move (action));
    return item;
}
} // namespace

juce::String settingsMenuTitle (const juce::String& productName)
{
    return getLongProductName (productName) + "  v" + productVersion;
}

juce::PopupMenu createInterfaceSizeMenu (float currentScale, std::function<void (float)> choose)
{
    juce::PopupMenu menu;
    for (const auto size : interfaceSizes)
        menu.addItem (menuItem (juce::String (juce::roundToInt (size * 100.0f)) + "%",
                                std::abs (currentScale - size) < tickTolerance,
                                [choose, size]
                                {
                                    // An empty callback is allowed; the item then does nothing
                                    // when chosen.
                                    if (choose)
                                        choose (size);
                                }));
    return menu;
}

juce::PopupMenu createSkinMenu (Skin current, std::function<void (Skin)> choose)
{
    // Each action carries its own copy of choose, so it stays valid after this function has
    // returned.
    const auto pick = [choose] (Skin skin)
    {
        return [choose, skin]
        {
            if (choose)
                choose (skin);
        };
    };

    juce::PopupMenu menu;
    menu.addItem (menuItem ("Instrument (light)", current == Skin::instrument, pick (Skin::instrument)));
    menu.addItem (menuItem ("Studio (dark)", current != Skin::instrument, pick (Skin::studio)));
    return menu;
}

juce::Rectangle<int> placePresetBrowser (juce::Rectangle<int> header,
                                         juce::Rectangle<int> presetGroup,
                                         int parentWidth,
                                         int parentHeight)
{
    // Both side margins come off first: a parent 300 px wide gives 284 px, one of 416 px or more
    // gives the full 400.
    const auto width = juce::jmin (parentWidth - 2 * browserSideMargin, browserMaxWidth);
    const auto top = header.getBottom() - browserOverlap;
    // The minimum wins over the room there is. With top at 46, a parent 500 px high gives 500 - 46
    // - 48 = 406, but one 200 px high gives 106, raised to 220, which ends at 266, below the
    // parent's edge.
    const auto height =
        juce::jmax (browserMinHeight, juce::jmin (browserMaxHeight, parentHeight - top - browserBottomRoom));

    // The group's bounds are local to the header, so the header's own x is added to reach the
    // parent's coordinates.
    auto x = header.getX() + presetGroup.getX() + presetGroup.getWidth() / 2 - width / 2;
    // In a parent 1000 px wide, a 400 px browser centred at 900 would start at 700 and is held at
    // 592. Up to a parent width of 416 px both limits meet at 8.
    x = x < browserSideMargin
            ? browserSideMargin
            : juce::jmin (x, juce::jmax (browserSideMargin, parentWidth - width - browserSideMargin));
    return { x, top, width, height };
}

//==============================================================================
PresetBrowser* HeaderBar::getBrowser() const { return dynamic_cast<PresetBrowser*> (browser.get()); }

void HeaderBar::showPresetBrowser (const juce::String& initialSearch)
{
    // A second call acts as a toggle: it only closes the browser, and initialSearch is not used.
    if (browser != nullptr)
    {
        browser.reset();
        return;
    }

    auto* parent = getParentComponent();
    if (parent == nullptr)
        return;

    auto opened = std::make_unique<PresetBrowser> (surface.getPresetManager(), *presetField);
    const juce::Component::SafePointer<HeaderBar> safe (this);
    const juce::Component::SafePointer<juce::Component> self (opened.get());

    // Deferred: the browser asks to close from inside its own event handling. Only this browser
    // goes, not one opened again in the meantime.
    opened->onClose = [safe, self]
    {
        juce::MessageManager::callAsync (
            [safe, self]
            {
                if (safe != nullptr && self != nullptr && safe->browser.get() == self.getComponent())
                    safe->browser.reset();
            });
    };
    opened->onSave = [safe]
    {
        if (safe != nullptr)
            safe->showSaveDialog();
    };
    opened->onRename = [safe] (int index)
    {
        if (safe == nullptr)
            return;

        auto& presets = safe->surface.getPresetManager();
        // Rejects a negative index as well as one past the end, before the entry is read.
        if (! juce::isPositiveAndBelow (index, (int) presets.entries.size()))
            return;

        // The prompt may stay open while the list changes: rename the preset it was opened for.
        const auto entry = presets.entries[(size_t) index];
        safe->showTextPrompt ("Rename preset",
                              presets.getCurrentPresetName(),
                              "Rename",
                              [safe, entry] (const juce::String& name)
                              {
                                  if (safe == nullptr)
                                      return;
                                  auto& manager = safe->surface.getPresetManager();
                                  // A negative index means the entry is no longer in the list, and
                                  // then nothing is renamed.
                                  if (const auto now = PresetBrowser::findEntry (manager, entry); now >= 0)
                                      manager.renamePreset (now, name);
                              });
    };

    // The parent displays the browser but does not own it; deleting a JUCE component also takes it
    // out of its parent.
    parent->addAndMakeVisible (*opened);
    opened->setBounds (
        placePresetBrowser (getBounds(), getPresetGroupBounds(), parent->getWidth(), parent->getHeight()));
    opened->toFront (false);

    // Taken before the move, which leaves opened empty. The reference stays good because the
    // browser itself does not move in memory.
    auto& search = opened->getSearchBox();
    browser = std::move (opened);
    if (initialSearch.isNotEmpty())
        search.setText (initialSearch, true);
    // Comes after the browser has been added and shown, since a JUCE component that is not showing
    // cannot take the keyboard focus.
    search.grabKeyboardFocus();
}

void HeaderBar::showSaveDialog()
{
    auto& presets = surface.getPresetManager();
    const juce::Component::SafePointer<HeaderBar> safe (this);
    showTextPrompt ("Save preset",
                    presets.getCurrentPresetName(),
                    "Save",
                    [safe] (const juce::String& name)
                    {
                        // The manager is fetched again on confirmation, so the callback holds no
                        // reference that could outlive the header.
                        if (safe != nullptr)
                            safe->surface.getPresetManager().saveUserPreset (name, {});
                    });
}

void HeaderBar::showTextPrompt (const juce::String& title,
                                const juce::String& initialText,
                                const juce::String& buttonText,
                                std::function<void (const juce::String&)> onOk)
{
    auto* host = getTopLevelComponent();
    // Only one prompt exists at a time. The callback of a prompt replaced while open finds its
    // pointer null and returns without calling its onOk.
    prompt.reset();
    prompt = NamePrompt::create (title, initialText, buttonText);

    host->addAndMakeVisible (*prompt);
    prompt->setCentrePosition (host->getLocalBounds().getCentre());

    if (auto* editor = prompt->getTextEditor (NamePrompt::textEditorName))
    {
        editor->selectAll();
        editor->grabKeyboardFocus();
    }

    const juce::Component::SafePointer<HeaderBar> safe (this);
    const juce::Component::SafePointer<juce::AlertWindow> shown (prompt.get());
    // The final false keeps JUCE from deleting the window on dismissal: the unique_ptr owns it,
    // and a second delete would follow. The first argument lets the prompt take the keyboard
    // focus.
    prompt->enterModalState (
        true,
        juce::ModalCallbackFunction::create (
            [safe, shown, onOk] (int result)
            {
                if (safe == nullptr || shown == nullptr)
                    return;

                // Copied out while the window still exists, so onOk does not depend on the
                // prompt's lifetime.
                const auto name = NamePrompt::typedName (*shown);
                // The window is not deleted inside its own modal callback, but from a later
                // message. By then onOk may have opened another prompt, so only the one this
                // callback belongs to is removed.
                juce::MessageManager::callAsync (
                    [safe, shown]
                    {
                        if (safe != nullptr && shown != nullptr && safe->prompt.get() == shown.getComponent())
                            safe->prompt.reset();
                    });

                if (result == NamePrompt::okResult && NamePrompt::isUsable (name) && onOk)
                    onOk (name);
            }),
        false);
}

juce::PopupMenu HeaderBar::createSettingsMenu()
{
    const juce::Component::SafePointer<HeaderBar> safe (this);
    juce::PopupMenu menu;
    menu.addSectionHeader (settingsMenuTitle (productName));

    menu.addSubMenu ("Interface size",
                     createInterfaceSizeMenu (surface.getUiScale(),
                                              [safe] (float scale)
                                              {
                                                  // onInterfaceScale is looked up when the item is
                                                  // chosen, so a handler set after the menu was built
                                                  // is still called.
                                                  if (safe != nullptr && safe->onInterfaceScale)
                                                      safe->onInterfaceScale (scale);
                                              }),
                     true);

    // With a forced skin the submenu is left out altogether, not shown disabled.
    if (! getSkinOverride().forced)
        menu.addSubMenu ("Skin",
                         createSkinMenu (static_cast<Skin> (getPalette().skin),
                                         [safe] (Skin skin)
                                         {
                                             if (safe != nullptr && safe->onSkinChosen)
                                                 safe->onSkinChosen (skin);
                                         }),
                         true);

    // Runs each time a menu is built, and puts the product's items between the submenus and "Load
    // Default preset".
    if (settingsMenuExtras)
        settingsMenuExtras (menu);

    menu.addItem ("Load Default preset",
                  [safe]
                  {
                      if (safe != nullptr)
                          safe->surface.getPresetManager().loadDefault();
                  });
    return menu;
}

void HeaderBar::showSettingsMenu()
{
    // Returns at once, with the menu still open; the choice arrives later through the item's
    // action.
    createSettingsMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&settingsButton));
}
} // namespace plovis
