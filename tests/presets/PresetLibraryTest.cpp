/*
 * Runs the preset manager against real files in a temporary home and checks what its scan makes of
 * them, then how favourites and the desktop folders are read and written. The first call to
 * presets() builds the product, so a test that wants files present at construction must write them
 * before that call. Later changes on disk are picked up through rescan(). Expected texts are
 * compared with their line breaks, since the files must keep a fixed CR LF form.
 */
#include "plovis/core/DesktopFolders.h"
#include "plovis/core/FavouritesFile.h"
#include "plovis/core/StateKeys.h"
#include "presets/PresetFixture.h"

namespace plovis::test
{
namespace
{
using PresetLibrary = PresetFixture;

// A missing file leaves the block empty and gives an empty string, so a comparison with expected
// text also fails when nothing was written.
juce::String fileBytes (const juce::File& file)
{
    juce::MemoryBlock data;
    file.loadFileAsData (data);
    return data.toString();
}

TEST_F (PresetLibrary, FreshManagerListsTheFactoryPresetsAndCreatesNoFolder)
{
    const auto& entries = presets().entries;

    ASSERT_EQ (entries.size(), (size_t) PresetTestProduct::factoryPresetCount);
    const auto factory = PresetTestProduct::makeFactoryPresets();

    for (size_t i = 0; i < entries.size(); ++i)
    {
        EXPECT_EQ (entries[i].name, factory[i].name);
        EXPECT_EQ (entries[i].category, factory[i].category);
        EXPECT_EQ (entries[i].description, factory[i].description);
        EXPECT_TRUE (entries[i].isFactory);
        EXPECT_EQ (entries[i].factoryIndex, (int) i);
        // Factory entries have no file on disk, so their file stays an empty juce::File.
        EXPECT_EQ (entries[i].file, juce::File());
    }

    EXPECT_EQ (presets().currentIndex, -1);
    EXPECT_EQ (presets().getRootFolder(), home.productFolder());
    EXPECT_EQ (presets().getUserPresetFolder(), home.presetFolder());
    // Checked last, so it covers the construction, the scan and both folder getters: none of them
    // may create a folder.
    EXPECT_FALSE (home.documents().exists());
}

TEST_F (PresetLibrary, UserFilesFollowInWindowsOrderAndBrokenOnesAreListed)
{
    // Written out of order on purpose. The sort ignores case ("b", "Broken", "C") and compares
    // digits one by one, so "Preset 10" comes before "Preset 2".
    for (const auto* name : { "Preset 2", "C", "Preset 10", "b" })
        home.writePreset (name, presetText ({ { "depth", "10" } }, juce::String ("About ") + name));

    // Cut off in the middle of a tag, so it cannot be parsed. The entry is still listed, but with
    // an empty description.
    home.writePreset ("Broken", "<SNAPSHOT description=\"never read\"><PARAM");
    // Neither another extension nor a subfolder may add an entry. "Notes" or "Nested" would sort
    // after "C" and push "Preset 2" out of the five names compared below.
    home.presetFolder().getChildFile ("Notes.txt").replaceWithText (presetText ({}));
    home.presetFolder().getChildFile ("Sub").createDirectory();
    home.presetFolder().getChildFile ("Sub/Nested.plovispreset").replaceWithText (presetText ({}));

    const auto names = entryNames();
    const juce::StringArray users (names.begin() + PresetTestProduct::factoryPresetCount, 5);

    EXPECT_EQ (users, juce::StringArray ({ "b", "Broken", "C", "Preset 10", "Preset 2" }));

    const auto& broken = presets().entries[(size_t) indexOf ("Broken")];
    EXPECT_FALSE (broken.isFactory);
    EXPECT_EQ (broken.factoryIndex, -1);
    EXPECT_EQ (broken.category, "User");
    EXPECT_EQ (broken.description, "");
    EXPECT_EQ (broken.file, home.presetFolder().getChildFile ("Broken.plovispreset"));
    EXPECT_EQ (presets().entries[(size_t) indexOf ("C")].description, "About C");
}

TEST_F (PresetLibrary, ScanMakesTheUserPresetCurrentButRevertAndEditsUseTheFactoryOne)
{
    // Shares its name with a factory preset whose depth is 60, so the name alone fits two entries.
    home.writePreset ("Harsh Vocal", presetText ({ { "depth", "90" } }));
    product().apvts.state.setProperty (keys::presetName, "Harsh Vocal", nullptr);
    presets().rescan();

    // User entries follow the factory ones, so the only user file sits at index
    // factoryPresetCount.
    const auto userIndex = PresetTestProduct::factoryPresetCount;
    ASSERT_EQ (presets().entries[(size_t) userIndex].name, "Harsh Vocal");
    EXPECT_EQ (presets().currentIndex, userIndex);

    // Depth 90 matches the user file, yet it counts as edited because the comparison uses the
    // factory preset of that name.
    product().setPlain ("depth", 90.0f); // the user file's value, not the factory one
    EXPECT_TRUE (presets().isEdited());

    presets().revert();
    EXPECT_FLOAT_EQ (product().plain ("depth"), 60.0f);
    // indexOf returns the first match, which is the factory entry, so revert has moved the current
    // index away from the user one.
    EXPECT_EQ (presets().currentIndex, indexOf ("Harsh Vocal"));
    EXPECT_FALSE (presets().isEdited());
}

TEST_F (PresetLibrary, DefaultPresetIsAppliedAtConstructionWithoutUndoOrName)
{
    // The default lies in the product folder itself, not among the user presets, and must exist
    // before presets() builds the product.
    home.productFolder().createDirectory();
    home.productFolder()
        .getChildFile ("Default.plovispreset")
        .replaceWithText (presetText ({ { "depth", "70" } }));

    EXPECT_TRUE (presets().hasDefault());
    EXPECT_FLOAT_EQ (product().plain ("depth"), 70.0f);
    EXPECT_FLOAT_EQ (product().plain ("release"), 120.0f);
    EXPECT_FALSE (product().undoManager.canUndo());
    // The name "Default" is reported without being stored in the state.
    EXPECT_FALSE (product().apvts.state.hasProperty (keys::presetName));
    EXPECT_EQ (presets().getCurrentPresetName(), "Default");
}

TEST_F (PresetLibrary, FavouritesAreWrittenAsUtf8WithCrLf)
{
    home.writePreset ("Mine", presetText ({}));
    const auto mine = indexOf ("Mine");
    const auto file = home.productFolder().getChildFile ("Favourites.txt");

    presets().setFavourite (0, true);
    presets().setFavourite (mine, true);
    EXPECT_EQ (fileBytes (file), "F:Smooth Vocal Resonances\r\nU:Mine\r\n");
    EXPECT_TRUE (presets().isFavourite (mine));
    EXPECT_EQ (presets().getFavouriteKey (mine), "U:Mine");
    // An index outside the list gives an empty key.
    EXPECT_EQ (presets().getFavouriteKey (99), "");

    // Marking again changes nothing and writes nothing.
    file.deleteFile();
    // With the file deleted, a write would show as a new file. That none appears means the check
    // uses the list in memory, not the disk.
    presets().setFavourite (mine, true);
    EXPECT_FALSE (file.exists());

    presets().setFavourite (0, false);
    presets().setFavourite (mine, false);
    // An empty list is written as a single line break, not as an empty file.
    EXPECT_EQ (fileBytes (file), "\r\n");
}

TEST_F (PresetLibrary, OddFavouritesLinesNeverCorruptTheList)
{
    home.writePreset ("Mine", presetText ({}));
    // Mixes CR LF, lone LF and lone CR, each of which ends a line, with blank lines, an unknown
    // prefix, a duplicate and a preset that does not exist.
    home.productFolder()
        .getChildFile ("Favourites.txt")
        .replaceWithText ("F:Harsh Vocal \r\n\r\n   \n\tX:Unknown\rU:Mine\nU:Mine\nU:Gone\n");
    const auto mine = indexOf ("Mine");

    EXPECT_FALSE (presets().isFavourite (1)); // trailing space: no match
    EXPECT_TRUE (presets().isFavourite (mine));

    presets().setFavourite (mine, false); // every duplicate goes
    // Blank lines are dropped on writing, but keys that match no entry are kept, including their
    // leading or trailing spaces.
    EXPECT_EQ (fileBytes (home.productFolder().getChildFile ("Favourites.txt")),
               "F:Harsh Vocal \r\n\tX:Unknown\r\nU:Gone\r\n");
}

TEST_F (PresetLibrary, AKeyWithALineBreakIsNotStoredAsTwoKeys)
{
    const auto file = home.productFolder().getChildFile ("Favourites.txt");
    home.productFolder().createDirectory();

    // A key holding LF or CR is left out whole, because reading it back would split it into two
    // keys. The call still succeeds.
    EXPECT_TRUE (FavouritesFile::write (file, { "F:Harsh Vocal", "U:Two\nU:Lines", "U:Cr\rOnly", "U:Mine" }));
    EXPECT_EQ (fileBytes (file), "F:Harsh Vocal\r\nU:Mine\r\n");
    EXPECT_EQ (FavouritesFile::read (file), juce::StringArray ({ "F:Harsh Vocal", "U:Mine" }));

    // The write went through a temporary file that is gone again.
    EXPECT_EQ (home.productFolder().getNumberOfChildFiles (
                   juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*"),
               1);
    // Counts hidden files too, so a leftover temporary file with a leading dot would be noticed.
    EXPECT_EQ (home.productFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);
}

struct UserDirsCase
{
    const char* text; // user-dirs.dirs content, or nullptr for no file
    // An empty text stands for the home folder itself.
    const char* expectedUnderHome;
};

TEST_F (PresetLibrary, DocumentsFolderComesFromUserDirsElseHomeDocuments)
{
    // Only $HOME alone or followed by a slash is expanded, so "$HOMEWORK/x" falls back like a
    // relative path does. Of two lines for the same folder the later one wins, which gives "B".
    const UserDirsCase cases[] = {
        { nullptr, "Documents" },
        { "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n", "Papers" },
        { "# comment\nXDG_DESKTOP_DIR=\"$HOME/Desk\"\nXDG_DOCUMENTS_DIR=\"$HOME\"\n", "" },
        { "XDG_DOCUMENTS_DIR=\"relative/path\"\n", "Documents" },
        { "XDG_DOCUMENTS_DIR=\"$HOMEWORK/x\"\n", "Documents" },
        { "XDG_DOCUMENTS_DIR=\"$HOME/A\"\nXDG_DOCUMENTS_DIR=\"$HOME/B\"\n", "B" },
    };

    const auto userDirs = home.config().getChildFile ("user-dirs.dirs");

    for (const auto& c : cases)
    {
        // Removed before each case so that the nullptr case really runs without a file.
        userDirs.deleteFile();

        if (c.text != nullptr)
            userDirs.replaceWithText (c.text);

        const auto expected = juce::String (c.expectedUnderHome).isEmpty()
                                  ? home.home
                                  : home.home.getChildFile (c.expectedUnderHome);
        EXPECT_EQ (DesktopFolders::documents(), expected) << (c.text != nullptr ? c.text : "no file");
    }

    // A relative path is ignored here as well, and the trash falls back to its place under the
    // home folder.
    home.setVariable ("XDG_DATA_HOME", "relative");
    EXPECT_EQ (DesktopFolders::trash(), home.home.getChildFile (".local/share/Trash"));
}
} // namespace
} // namespace plovis::test
