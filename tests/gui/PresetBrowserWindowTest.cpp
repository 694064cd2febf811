#include "editor/ShellTestEditor.h"
#include "plovis/ui/Palette.h"
#include "plovis/ui/editor/NamePrompt.h"
#include "plovis/ui/widgets/PresetBrowser.h"
#include "presets/PresetTestProduct.h"
#include "presets/TemporaryHome.h"
#include "uisupport/DesktopSession.h"
#include "uisupport/UiTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

// The preset browser and the header's menus in a real window: opened with a click on the preset
// field, searched by typing, loaded with Return, closed by a click outside, and an editor closed
// while a menu or a prompt is open.
namespace
{
using plovis::test::runMessagesUntil;
using plovis::test::xdotool;

class PresetBrowserWindowTest : public testing::Test
{
protected:
    PresetBrowserWindowTest()
    {
        plovis::getSkinOverride() = { plovis::Skin::studio, true };
        editor = std::make_unique<plovis::test::ShellTestEditor> (product);
        editor->setTopLeftPosition (60, 60);
        editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        editor->setVisible (true);
    }

    ~PresetBrowserWindowTest() override
    {
        plovis::test::releaseButtons();
        editor.reset();
        plovis::test::deliverPosted();
        plovis::getSkinOverride() = saved;
    }

    plovis::HeaderBar& header() { return editor->getHeader(); }

    int indexOf (const juce::String& name) const
    {
        const auto& entries = product.presetManager.entries;
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i].name == name)
                return (int) i;
        return -1;
    }

    /** The editor's window on the screen and in the keyboard focus, as typing needs it. */
    bool shown()
    {
        return runMessagesUntil ([this] { return editor->isShowing(); })
               && plovis::test::waitForWindow (*editor);
    }

    bool clickAt (juce::Component& component, juce::Point<int> local)
    {
        return plovis::test::movePointer (component, local) && plovis::test::click();
    }

    bool clickOn (juce::Component& component)
    {
        return clickAt (component, component.getLocalBounds().getCentre());
    }

    bool clickField (int dx)
    {
        auto& field = header().getPresetField();
        return clickAt (field, field.getLocalBounds().getCentre().translated (dx, 0));
    }

    bool openBrowser (int dx = 0)
    {
        return clickField (dx) && runMessagesUntil ([this] { return header().getBrowser() != nullptr; });
    }

    plovis::SkinOverride saved = plovis::getSkinOverride();
    plovis::test::TemporaryHome home;
    plovis::test::PresetTestProduct product;
    std::unique_ptr<plovis::test::ShellTestEditor> editor;
};

TEST_F (PresetBrowserWindowTest, TypedSearchAndReturnLoadTheFirstMatch)
{
    ASSERT_TRUE (plovis::test::hasDisplay());
    ASSERT_TRUE (shown());
    ASSERT_TRUE (openBrowser());

    auto* browser = header().getBrowser();
    auto& search = browser->getSearchBox();
    ASSERT_TRUE (runMessagesUntil ([&search] { return search.hasKeyboardFocus (true); }));

    ASSERT_TRUE (xdotool ({ "type", "--delay", "20", "harsh" }));
    // "hars" already leaves the same rows: the wait is for the whole word.
    ASSERT_TRUE (runMessagesUntil ([&search] { return search.getText() == "harsh"; })) << search.getText();
    ASSERT_EQ (browser->getRows().size(), 2u);
    EXPECT_EQ (browser->getRows()[1].text, "Harsh Vocal");
    EXPECT_EQ (browser->getSelectedEntry(), indexOf ("Harsh Vocal"));
    plovis::test::screenshot (*editor, "browser-window-search");

    ASSERT_TRUE (xdotool ({ "key", "Return" }));
    ASSERT_TRUE (runMessagesUntil ([this] { return header().getBrowser() == nullptr; }));
    EXPECT_EQ (product.presetManager.currentIndex, indexOf ("Harsh Vocal"));
    EXPECT_EQ (header().getPresetField().label, "Harsh Vocal");
}

// The rows live inside the list's viewport, so leaving a row straight out of the list sends the
// exit from the row, not from the list: the hover (and the row's fill) must go all the same.
TEST_F (PresetBrowserWindowTest, TheHoverGoesWhenThePointerLeavesTheList)
{
    ASSERT_TRUE (shown());
    ASSERT_TRUE (openBrowser());
    auto* browser = header().getBrowser();
    auto& list = browser->getList();

    // A preset row that is not selected: the selection's fill would hide the hover's.
    const auto& rows = browser->getRows();
    int row = -1;
    for (size_t i = 0; i < rows.size() && row < 0; ++i)
        if (! rows[i].isHeader && rows[i].entryIndex != browser->getSelectedEntry())
            row = (int) i;
    ASSERT_GE (row, 0);
    const auto entry = rows[(size_t) row].entryIndex;
    const auto rowArea = list.getRowPosition (row, true);
    const auto onRow = rowArea.getCentre();
    // Left of the name, inside the rounded fill.
    const auto fillPoint =
        editor->getLocalPoint (&list, juce::Point<int> (rowArea.getX() + 9, rowArea.getCentreY()));

    // The row's fill: the hover's face, or none over the panel.
    const auto showsHover = [&] (bool hovered)
    {
        const auto& palette = plovis::getPalette();
        const auto expected = hovered ? palette.faceHover : palette.panel;
        const auto shows = [&] (const juce::Image& shot)
        { return plovis::test::near (shot.getPixelAt (fillPoint.x, fillPoint.y), expected); };
        return shows (plovis::test::screenshotShowing (*editor, "browser-window-hover", shows));
    };

    struct Case
    {
        const char* destination;
        juce::Component* component;
        juce::Point<int> local;
    };
    for (const auto& c : { Case { "search box", &browser->getSearchBox(), { 40, 10 } },
                           Case { "margin", browser, { 5, list.getY() + onRow.y } },
                           Case { "key row", &browser->getInitKey(), { 10, 10 } } })
    {
        SCOPED_TRACE (c.destination);
        ASSERT_TRUE (plovis::test::movePointer (list, onRow));
        ASSERT_TRUE (runMessagesUntil ([&] { return browser->getHoveredEntry() == entry; }, 15000));
        EXPECT_TRUE (showsHover (true));

        ASSERT_TRUE (plovis::test::movePointer (*c.component, c.local));
        EXPECT_TRUE (runMessagesUntil ([&] { return browser->getHoveredEntry() == -1; }, 15000));
        EXPECT_TRUE (showsHover (false));
    }
}

TEST_F (PresetBrowserWindowTest, AClickOutsideClosesAndTheFieldToggles)
{
    ASSERT_TRUE (shown());
    ASSERT_TRUE (openBrowser());

    // Inside the browser: it stays.
    auto* browser = header().getBrowser();
    ASSERT_TRUE (clickAt (*browser, { 200, 5 }));
    ASSERT_TRUE (plovis::test::deliverPosted());
    ASSERT_NE (header().getBrowser(), nullptr);

    // Elsewhere in the editor: it closes.
    ASSERT_TRUE (clickAt (*editor, { 60, 520 }));
    ASSERT_TRUE (runMessagesUntil ([this] { return header().getBrowser() == nullptr; }));

    // The field opens it and closes it again.
    ASSERT_TRUE (openBrowser (-10));
    ASSERT_TRUE (clickField (10));
    ASSERT_TRUE (runMessagesUntil ([this] { return header().getBrowser() == nullptr; }));
    ASSERT_TRUE (plovis::test::deliverPosted()); // nothing the release posted opens it again
    EXPECT_EQ (header().getBrowser(), nullptr);
}

TEST_F (PresetBrowserWindowTest, ClosingTheEditorWithAMenuOpenIsClean)
{
    ASSERT_TRUE (shown());
    auto* settings = editor->findHeaderChild ("Settings");
    ASSERT_NE (settings, nullptr);
    ASSERT_TRUE (clickOn (*settings));
    ASSERT_NE (plovis::test::waitForMenu(), nullptr);

    editor.reset();
    ASSERT_TRUE (runMessagesUntil ([] { return juce::Component::getNumCurrentlyModalComponents() == 0; }));
}

TEST_F (PresetBrowserWindowTest, ClosingTheEditorWithTheActionsMenuOrAPromptOpenIsClean)
{
    ASSERT_TRUE (shown());
    ASSERT_TRUE (openBrowser());
    auto* browser = header().getBrowser();
    ASSERT_TRUE (clickOn (browser->getMoreKey()));
    ASSERT_NE (plovis::test::waitForMenu(), nullptr);
    EXPECT_TRUE (browser->isMenuOpen());

    // A click outside while the menu is open closes the menu, not the browser.
    ASSERT_TRUE (clickAt (*editor, { 60, 520 }));
    ASSERT_TRUE (runMessagesUntil ([] { return juce::Component::getNumCurrentlyModalComponents() == 0; }));
    ASSERT_TRUE (plovis::test::deliverPosted());
    ASSERT_NE (header().getBrowser(), nullptr);
    EXPECT_FALSE (header().getBrowser()->isMenuOpen());

    auto* save = editor->findHeaderChild ("Save");
    ASSERT_NE (save, nullptr);
    ASSERT_TRUE (clickOn (*save));
    ASSERT_TRUE (runMessagesUntil ([this] { return header().getPrompt() != nullptr; }));
    ASSERT_TRUE (xdotool ({ "type", "never saved" }));
    auto* typed = header().getPrompt()->getTextEditor (plovis::NamePrompt::textEditorName);
    ASSERT_NE (typed, nullptr);
    ASSERT_TRUE (runMessagesUntil ([typed] { return typed->getText() == "never saved"; }))
        << typed->getText();

    editor.reset();
    ASSERT_TRUE (plovis::test::deliverPosted());
    EXPECT_FALSE (home.presetFolder().getChildFile ("never saved.plovispreset").exists());
}
} // namespace
