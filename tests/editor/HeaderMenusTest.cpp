/*
 * Checks where the preset browser opens and what the Settings menu holds and does. The menu is
 * never shown: createSettingsMenu() returns it, entriesOf turns it into plain entries, and the
 * tests call their actions directly. Entries are picked by position, so a new item in the menu
 * shifts the indices used here. The fixture gives each test its own home, skin override, product
 * and editor, and the expected bounds rest on the editor's base size of 820 x 560.
 */
#include "plovis/ui/editor/HeaderMenus.h"
#include "editor/ShellTestEditor.h"
#include "plovis/core/PluginState.h"
#include "plovis/ui/sarik/Finish.h"
#include "plovis/ui/widgets/PresetBrowser.h"
#include "presets/PresetTestProduct.h"
#include "presets/TemporaryHome.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
using plovis::HeaderBar;
using plovis::Skin;

// A flat copy of one menu item. The action is copied, but subMenu points into the menu the entry
// came from, so that menu must outlive any use of the pointer.
struct Entry
{
    juce::String text;
    bool ticked, sectionHeader, hasSubMenu;
    const juce::PopupMenu* subMenu;
    std::function<void()> action;
};

std::vector<Entry> entriesOf (const juce::PopupMenu& menu)
{
    std::vector<Entry> entries;
    // The iterator starts before the first item, so next() comes before the first getItem(). It
    // stays on one level: the contents of a submenu are read by calling entriesOf again on
    // subMenu.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        entries.push_back ({ item.text,
                             item.isTicked,
                             item.isSectionHeader,
                             item.subMenu != nullptr,
                             item.subMenu.get(),
                             item.action });
    }
    return entries;
}

// Section headers are listed too, and a separator would appear as an empty text, so comparing the
// whole list also shows that no other item crept in.
juce::StringArray textsOf (const juce::PopupMenu& menu)
{
    juce::StringArray texts;
    for (const auto& entry : entriesOf (menu))
        texts.add (entry.text);
    return texts;
}

juce::StringArray tickedOf (const juce::PopupMenu& menu)
{
    juce::StringArray texts;
    for (const auto& entry : entriesOf (menu))
        if (entry.ticked)
            texts.add (entry.text);
    return texts;
}

// The skin override is process-wide: each test states what it needs and leaves it as found.
class SkinOverrideScope
{
public:
    // The member initialiser copies the old override before the body overwrites it.
    SkinOverrideScope (Skin skin, bool forced)
        : saved (plovis::getSkinOverride())
    {
        plovis::getSkinOverride() = { skin, forced };
    }
    // Runs even when an ASSERT leaves the test early, and also undoes changes a test makes to the
    // override itself.
    ~SkinOverrideScope() { plovis::getSkinOverride() = saved; }

private:
    plovis::SkinOverride saved;
};

class HeaderMenusTest : public testing::Test
{
protected:
    HeaderBar& header() { return editor->getHeader(); }
    plovis::PresetManager& presets() { return product.presetManager; }

    // Members are built in this order and destroyed in reverse: home and skin are in place before
    // the product and the editor, and the editor goes before the product it refers to. The editor
    // is held by pointer so that a test can destroy it early; header() must not be called after
    // that.
    plovis::test::TemporaryHome home;
    SkinOverrideScope skin { Skin::sarik, true };
    plovis::test::PresetTestProduct product;
    std::unique_ptr<plovis::test::ShellTestEditor> editor =
        std::make_unique<plovis::test::ShellTestEditor> (product);
};

TEST (PresetBrowserPlacement, CentredUnderThePresetGroupAndKeptInsideTheSides)
{
    struct Case
    {
        const char* what;
        // The header is given in its parent's coordinates, the group in the header's own.
        juce::Rectangle<int> header, group;
        int parentWidth, parentHeight;
        juce::Rectangle<int> expected;
    };
    // Base size: the group's centre is 245 + 165 = 410, so a width of 400 starts at 210, and y is
    // the group's bottom, 42, plus 6. The framed header adds its offset: 26 + 219 + 165 = 410 and
    // 14 + 42 + 6 = 62. The sides keep 8 pixels free: 300 - 16 = 284 wide when narrow, and x at
    // most 820 - 400 - 8 = 412. When low, the height stops at 220, although only 212 pixels remain
    // under y = 48.
    for (const auto& c : {
             Case { "base size", { 0, 0, 820, 52 }, { 245, 8, 330, 34 }, 820, 560, { 210, 48, 400, 430 } },
             Case { "narrow", { 0, 0, 300, 52 }, { -15, 8, 330, 34 }, 300, 560, { 8, 48, 284, 430 } },
             Case { "low", { 0, 0, 820, 52 }, { 245, 8, 330, 34 }, 820, 260, { 210, 48, 400, 220 } },
             Case {
                 "group far right", { 0, 0, 820, 52 }, { 700, 8, 110, 34 }, 820, 560, { 412, 48, 400, 430 } },
             Case {
                 "framed header", { 26, 14, 768, 52 }, { 219, 8, 330, 34 }, 820, 560, { 210, 62, 400, 430 } },
         })
        EXPECT_EQ (plovis::placePresetBrowser (c.header, c.group, c.parentWidth, c.parentHeight), c.expected)
            << c.what;
}

TEST_F (HeaderMenusTest, PresetFieldTogglesTheBrowserUnderTheGroup)
{
    header().getPresetField().onClick();
    auto* browser = header().getBrowser();
    ASSERT_NE (browser, nullptr);
    // The browser is the header's sibling, not its child, so it can reach below the header's own
    // bounds.
    EXPECT_EQ (browser->getParentComponent(), header().getParentComponent());
    EXPECT_EQ (browser->getBounds(), juce::Rectangle<int> (210, 48, 400, 430));
    EXPECT_TRUE (browser->getSearchBox().getText().isEmpty());

    header().getPresetField().onClick();
    EXPECT_EQ (header().getBrowser(), nullptr);

    header().showPresetBrowser ("vocal");
    ASSERT_NE (header().getBrowser(), nullptr);
    EXPECT_EQ (header().getBrowser()->getSearchBox().getText(), "vocal");
}

TEST_F (HeaderMenusTest, AHeaderWithoutParentOpensNothing)
{
    HeaderBar lone { plovis::EditorSurface (product), "Ostrel" };
    lone.showPresetBrowser ({});
    EXPECT_EQ (lone.getBrowser(), nullptr);
}

TEST_F (HeaderMenusTest, SettingsMenuHoldsTitleSizesProductExtrasAndDefault)
{
    header().settingsMenuExtras = [this] (juce::PopupMenu& menu)
    {
        plovis::sarik::addFinishMenu (
            menu, [this] { return product.apvts.state; }, [] {});
    };

    const auto menu = header().createSettingsMenu();
    const auto entries = entriesOf (menu);
    // The finish menu lands between the sizes and the default preset. There is no Skin entry
    // because the fixture forces the skin.
    EXPECT_EQ (textsOf (menu),
               juce::StringArray (
                   { "Zararivev Udoveduvad  v1.0.12", "Interface size", "Colour", "Load Default preset" }));
    EXPECT_TRUE (entries[0].sectionHeader);
    EXPECT_TRUE (entries[1].hasSubMenu);
    EXPECT_EQ (textsOf (*entries[1].subMenu),
               juce::StringArray ({ "75%", "100%", "125%", "150%", "175%", "200%" }));

    std::vector<float> chosen;
    header().onInterfaceScale = [&chosen] (float s) { chosen.push_back (s); };
    for (const auto& size : entriesOf (*entries[1].subMenu))
        size.action();
    EXPECT_EQ (chosen, (std::vector<float> { 0.75f, 1.0f, 1.25f, 1.5f, 1.75f, 2.0f }));

    // Moved away from its default first, so that the 30 read below can only come from the action.
    product.setPlain ("depth", 80.0f);
    entries.back().action();
    EXPECT_FLOAT_EQ (product.plain ("depth"), 30.0f);
    EXPECT_EQ (presets().getCurrentPresetName(), "Default");
}

TEST_F (HeaderMenusTest, InterfaceSizeTicksTheEntryWithinTwoHundredths)
{
    struct Case
    {
        float scale;
        juce::StringArray ticked;
    };
    // 1.22 is 0.03 away from 1.25 and ticks nothing, while 1.23 is 0.02 away and still counts.
    // Ticks are set when the menu is built, so each pass builds a new one.
    for (const auto& c : { Case { 1.0f, { "100%" } },
                           Case { 1.22f, {} },
                           Case { 1.23f, { "125%" } },
                           Case { 1.24f, { "125%" } },
                           Case { 1.98f, { "200%" } },
                           Case { 0.6f, {} } })
    {
        product.setUiScale (c.scale);
        const auto menu = header().createSettingsMenu();
        const auto sizes = entriesOf (menu)[1];
        EXPECT_EQ (tickedOf (*sizes.subMenu), c.ticked) << c.scale;
    }
}

// A state saved at 150 % restored under the editor open at 100 %: the window keeps its size, and
// the menu's tick, the scale the host saves and a choice from the menu all go by what it shows.
TEST_F (HeaderMenusTest, TheScaleShownIsTheScaleTickedAndSaved)
{
    // The temporary menu lives to the end of this expression, so the submenu pointer is still good
    // while tickedOf reads it.
    const auto ticked = [this]
    { return tickedOf (*entriesOf (header().createSettingsMenu())[1].subMenu).joinIntoString (", "); };
    const auto saved = [this]
    {
        juce::MemoryBlock chunk;
        product.getStateInformation (chunk);
        const auto xml = plovis::PluginState::parseChunk (chunk.getData(), (int) chunk.getSize());
        // An unreadable chunk gives 0, which matches none of the expected scales and so fails the
        // check.
        return xml != nullptr ? xml->getDoubleAttribute ("uiScale") : 0.0;
    };

    plovis::test::PresetTestProduct other;
    other.setUiScale (1.5f);
    juce::MemoryBlock chunk;
    other.getStateInformation (chunk);
    product.setStateInformation (chunk.getData(), (int) chunk.getSize());

    EXPECT_EQ (editor->getWidth(), 820);
    EXPECT_EQ (ticked(), "100%");
    EXPECT_DOUBLE_EQ (saved(), 1.0);

    // Chosen at the size the window already has, which no resize reports.
    product.setUiScale (1.5f);
    // The product holds 1.5 while the window is 820 wide, so the action itself must bring the
    // scale back to 1.
    entriesOf (*entriesOf (header().createSettingsMenu())[1].subMenu)[1].action(); // 100%
    EXPECT_EQ (editor->getWidth(), 820);
    EXPECT_DOUBLE_EQ (saved(), 1.0);
    EXPECT_EQ (ticked(), "100%");
}

TEST_F (HeaderMenusTest, InterfaceSizeResizesTheEditor)
{
    const auto menu = header().createSettingsMenu();
    entriesOf (*entriesOf (menu)[1].subMenu)[3].action(); // 150%
    EXPECT_EQ (editor->getWidth(), 1230);
    EXPECT_EQ (editor->getHeight(), 840);
}

TEST_F (HeaderMenusTest, SkinMenuOnlyWhenTheSkinIsNotForced)
{
    plovis::getSkinOverride().forced = false;
    // The palette is shared as well, but SkinOverrideScope does not cover it, so its skin is saved
    // and put back by hand.
    auto& palette = plovis::getPalette();
    const auto savedSkin = palette.skin;

    std::vector<Skin> chosen;
    header().onSkinChosen = [&chosen] (Skin s) { chosen.push_back (s); };

    // Sarik has no entry of its own in this menu and ticks Studio. Each of the three passes runs
    // both actions, which gives the six choices expected below.
    for (const auto shown : { Skin::instrument, Skin::studio, Skin::sarik })
    {
        palette.skin = static_cast<int> (shown);
        const auto menu = header().createSettingsMenu();
        const auto entries = entriesOf (menu);
        ASSERT_EQ (entries[2].text, "Skin");
        EXPECT_EQ (textsOf (*entries[2].subMenu),
                   juce::StringArray ({ "Instrument (light)", "Studio (dark)" }));
        EXPECT_EQ (tickedOf (*entries[2].subMenu),
                   juce::StringArray (shown == Skin::instrument ? "Instrument (light)" : "Studio (dark)"));
        for (const auto& item : entriesOf (*entries[2].subMenu))
            item.action();
    }
    palette.skin = savedSkin;
    EXPECT_EQ (chosen,
               (std::vector<Skin> { Skin::instrument,
                                    Skin::studio,
                                    Skin::instrument,
                                    Skin::studio,
                                    Skin::instrument,
                                    Skin::studio }));

    plovis::getSkinOverride().forced = true;
    EXPECT_FALSE (textsOf (header().createSettingsMenu()).contains ("Skin"));
}

TEST_F (HeaderMenusTest, MenuActionsOutlivingTheEditorDoNothing)
{
    auto called = 0;
    header().onInterfaceScale = [&called] (float) { ++called; };
    const auto menu = header().createSettingsMenu();
    const auto entries = entriesOf (menu);

    // Destroys the header with its callbacks, while the menu and the copied actions live on in
    // this test. The actions must notice that the header is gone: no crash, and the counter stays
    // at 0.
    editor.reset();
    entriesOf (*entries[1].subMenu)[0].action();
    entries.back().action();
    EXPECT_EQ (called, 0);
}
} // namespace
