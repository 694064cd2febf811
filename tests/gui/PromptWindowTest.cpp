/*
 * Opens the save and rename prompts through the header's own callbacks, answers them in code and
 * checks the preset list and the files that result. An answer sets the text and ends the modal
 * state, but takes effect only when messages run, so each test delivers them before it looks at
 * the outcome. The temporary home, the product and the editor are built in that order for each
 * test and destroyed in reverse.
 */
#include "editor/ShellTestEditor.h"
#include "plovis/core/FavouritesFile.h"
#include "plovis/ui/editor/NamePrompt.h"
#include "plovis/ui/widgets/PresetBrowser.h"
#include "presets/PresetTestProduct.h"
#include "presets/TemporaryHome.h"
#include "uisupport/DesktopSession.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

// Looks at direct children only and keeps their order, which the tests compare as well as the
// texts.
juce::StringArray buttonTexts (juce::AlertWindow& prompt)
{
    juce::StringArray texts;
    for (auto* child : prompt.getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child))
            texts.add (button->getButtonText());
    return texts;
}

// Searches subfolders too, but does not follow links, which could lead out of the folder or round
// in a loop.
juce::Array<juce::File> filesUnder (const juce::File& folder)
{
    return folder.findChildFiles (juce::File::findFiles, true, "*", juce::File::FollowSymlinks::no);
}

class PromptWindowTest : public testing::Test
{
protected:
    // The member initialiser of saved has already taken the earlier override when this body
    // replaces it.
    PromptWindowTest() { plovis::getSkinOverride() = { plovis::Skin::sarik, true }; }
    ~PromptWindowTest() override { plovis::getSkinOverride() = saved; }

    plovis::HeaderBar& header() { return editor->getHeader(); }
    plovis::PresetManager& presets() { return product.presetManager; }
    // Valid only while a prompt is open, as the header's pointer is followed without a check.
    juce::AlertWindow& prompt() { return *header().getPrompt(); }
    juce::TextEditor& textBox() { return *prompt().getTextEditor (plovis::NamePrompt::textEditorName); }

    void openSavePrompt()
    {
        auto* save = dynamic_cast<plovis::IconButton*> (editor->findHeaderChild ("Save"));
        ASSERT_NE (save, nullptr);
        // Calls the handler directly, so no pointer or focus is involved, and the prompt must
        // exist as soon as it returns.
        save->onClick();
        ASSERT_NE (header().getPrompt(), nullptr);
    }

    // A result of 1 confirms and 0 cancels. exitModalState only posts the result, so nothing has
    // been saved or renamed until the messages are delivered.
    void answer (const juce::String& typed, int result)
    {
        textBox().setText (typed, false);
        prompt().exitModalState (result);
        deliverPosted();
    }

    /** Delivers what the prompt posted: its result, then its deletion, which goes once the result
        is in. (The prompts are alert windows, which ask the X server about the desktop's windows:
        this suite has one.) */
    void deliverPosted()
    {
        // Once a test has deleted the editor there is no header to ask, and only the posted
        // messages are left to run.
        if (editor != nullptr)
        {
            ASSERT_TRUE (plovis::test::runMessagesUntil ([this] { return header().getPrompt() == nullptr; }));
        }
        ASSERT_TRUE (plovis::test::deliverPosted());
    }

    // Names come in the order of the manager's list, which some tests rely on.
    juce::StringArray userPresetNames()
    {
        juce::StringArray names;
        for (const auto& entry : presets().entries)
            if (! entry.isFactory)
                names.add (entry.name);
        return names;
    }

    plovis::SkinOverride saved = plovis::getSkinOverride();
    plovis::test::TemporaryHome home;
    plovis::test::PresetTestProduct product;
    std::unique_ptr<plovis::test::ShellTestEditor> editor =
        std::make_unique<plovis::test::ShellTestEditor> (product);
};

TEST_F (PromptWindowTest, SavePromptOpensWithTheCurrentNameSelected)
{
    // Makes entry 0 the current preset, so its name is the one the prompt should offer.
    presets().loadPreset (0);
    openSavePrompt();
    EXPECT_EQ (prompt().getName(), "Save preset");
    EXPECT_EQ (prompt().getParentComponent(), editor->getTopLevelComponent());
    EXPECT_TRUE (prompt().isCurrentlyModal());
    EXPECT_EQ (buttonTexts (prompt()), juce::StringArray ({ "Save", "Cancel" }));

    const auto name = presets().entries[0].name;
    EXPECT_EQ (textBox().getText(), name);
    // The whole name is selected, so that typing replaces it.
    EXPECT_EQ (textBox().getHighlightedRegion(), juce::Range<int> (0, name.length()));

    answer ("My Vocal", 1);
    EXPECT_TRUE (home.presetFolder().getChildFile ("My Vocal.plovispreset").existsAsFile());
    EXPECT_EQ (presets().getCurrentPresetName(), "My Vocal");
    EXPECT_EQ (header().getPrompt(), nullptr); // deleted after it was answered
}

TEST_F (PromptWindowTest, APromptHasNoWindowOfItsOwn)
{
    // Made visible on the desktop, it would be mapped as a top-level window for a moment and take
    // the keyboard focus away with it.
    const auto made = plovis::NamePrompt::create ("Save preset", "Default", "Save");
    EXPECT_FALSE (made->isOnDesktop());
}

TEST_F (PromptWindowTest, BlankCancelledOrEscapedPromptsSaveNothing)
{
    struct Case
    {
        const char* typed;
        int result;
    };
    // The first two confirm a name with nothing visible in it; the third cancels a usable name, so
    // there the result alone must prevent the save.
    for (const auto& c : { Case { "", 1 }, Case { "   \t ", 1 }, Case { "Kept Out", 0 } })
    {
        openSavePrompt();
        answer (c.typed, c.result);
        EXPECT_TRUE (userPresetNames().isEmpty()) << c.typed;
    }

    openSavePrompt();
    textBox().setText ("Escaped", false);
    // AlertWindow does not make its keyPressed public. The call through Component is virtual and
    // still reaches it.
    auto& window = static_cast<juce::Component&> (prompt());
    EXPECT_TRUE (window.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    deliverPosted();
    EXPECT_TRUE (userPresetNames().isEmpty());
}

TEST_F (PromptWindowTest, HostileNamesAreCleanedOrRefusedAndStayInThePresetFolder)
{
    struct Case
    {
        const char* typed;
        const char* saved; // nullptr: refused
    };
    // Separators, colons and control characters are dropped, not replaced: a/b\c:d becomes abcd,
    // and ../../outside also loses its dots. In "///" nothing is left to save, and CON is a
    // reserved device name on Windows.
    for (const auto& c : { Case { "../../outside", "outside" },
                           Case { "~/home-relative", "home-relative" },
                           Case { "two\nlines", "twolines" },
                           Case { "tab\there", "tabhere" },
                           Case { "a/b\\c:d", "abcd" },
                           Case { "CON", nullptr },
                           Case { "Init", nullptr },
                           Case { "///", nullptr },
                           Case { "Low Boom", nullptr } })
    {
        openSavePrompt();
        // Taken afresh in each round, because accepted names pile up; a refused one must leave the
        // list exactly as it was.
        const auto before = userPresetNames();
        answer (c.typed, 1);
        const auto after = userPresetNames();
        if (c.saved == nullptr)
            EXPECT_EQ (after, before) << c.typed;
        else
            EXPECT_TRUE (after.contains (c.saved)) << c.typed << " -> " << after.joinIntoString ("|");
    }

    // Searches the whole temporary home, so a preset that landed in another folder under it is
    // found. Files of other types may lie elsewhere.
    for (const auto& file : filesUnder (home.root))
        EXPECT_TRUE (! file.hasFileExtension ("plovispreset")
                     || file.getParentDirectory() == home.presetFolder())
            << file.getFullPathName();

    // Every saved name goes into the favourites, one line each.
    for (int i = 0; i < (int) presets().entries.size(); ++i)
        presets().setFavourite (i, true);
    // A name that kept a line break would be read back as two favourites, and the counts would
    // differ.
    const auto favourites = home.productFolder().getChildFile ("Favourites.txt");
    EXPECT_EQ (plovis::FavouritesFile::read (favourites).size(), (int) presets().entries.size());
}

TEST_F (PromptWindowTest, HostGivenNameIsCleanedWhenSaved)
{
    // Written straight into the state, so the name reaches the prompt without having been typed
    // there.
    product.apvts.state.setProperty ("presetName", "..\\..\\evil\r\nname", nullptr);
    openSavePrompt();
    EXPECT_TRUE (textBox().getText().contains ("evil"));
    // Confirmed without answer(), which would overwrite the text under test.
    prompt().exitModalState (1);
    deliverPosted();
    EXPECT_EQ (userPresetNames(), juce::StringArray ("evilname"));
}

TEST_F (PromptWindowTest, RenamePromptRenamesThePresetItWasOpenedFor)
{
    ASSERT_TRUE (presets().saveUserPreset ("Beta", {}));
    header().showPresetBrowser ({});
    auto* browser = header().getBrowser();
    ASSERT_NE (browser, nullptr);
    // Saving made Beta the current preset; findEntry gives the index that onRename expects.
    const auto beta =
        plovis::PresetBrowser::findEntry (presets(), presets().entries[(size_t) presets().currentIndex]);
    browser->onRename (beta);
    ASSERT_NE (header().getPrompt(), nullptr);
    EXPECT_EQ (prompt().getName(), "Rename preset");
    EXPECT_EQ (buttonTexts (prompt()), juce::StringArray ({ "Rename", "Cancel" }));
    EXPECT_EQ (textBox().getText(), "Beta");
    header().showPresetBrowser ({}); // closes the browser before any message runs

    // The list changes while the prompt is open.
    ASSERT_TRUE (presets().saveUserPreset ("Alpha", {}));
    answer ("Gamma", 1);
    EXPECT_EQ (userPresetNames(), juce::StringArray ({ "Alpha", "Gamma" }));
    EXPECT_TRUE (home.presetFolder().getChildFile ("Gamma.plovispreset").existsAsFile());
}

TEST_F (PromptWindowTest, ANewPromptReplacesTheOpenOneAndClosingTheEditorIsClean)
{
    openSavePrompt();
    // A SafePointer turns null when its component is deleted, so the check below proves that the
    // first prompt is gone and not just hidden. No messages run in between, so the replacement has
    // to delete it at once.
    const juce::Component::SafePointer<juce::AlertWindow> first (header().getPrompt());
    openSavePrompt();
    EXPECT_EQ (first, nullptr);
    auto prompts = 0;
    for (auto* child : editor->getChildren())
        prompts += dynamic_cast<juce::AlertWindow*> (child) != nullptr ? 1 : 0;
    EXPECT_EQ (prompts, 1);

    // The prompt is still unanswered here. Whatever its closing posts arrives after the editor is
    // gone and must save nothing.
    editor.reset();
    deliverPosted();
    EXPECT_TRUE (userPresetNames().isEmpty());
}
} // namespace
