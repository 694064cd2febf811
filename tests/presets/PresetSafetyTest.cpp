/*
 * Drives the preset store with awkward names, file contents and file system states, and checks
 * both what it reports and what is left on disk. The fixture's home folder is temporary, so
 * presets, the default preset and the favourites list are real files that a test can plant
 * beforehand. Names go in through saving and renaming. File contents are written directly and then
 * loaded, and the product's parameter values show what was taken from them. Documents that could
 * bring down the process are loaded in a child process.
 */
#include "plovis/core/PresetFile.h"
#include "plovis/core/PresetNameRules.h"
#include "plovis/core/SafeXmlReader.h"
#include "presets/PresetFixture.h"
#include "support/ChildProcessCheck.h"

#include <iostream>

namespace plovis::test
{
namespace
{
using PresetSafety = PresetFixture;

// Every file under the temporary root, except the desktop's own configuration.
juce::Array<juce::File> filesOutside (const TemporaryHome& home, const juce::File& allowedFolder)
{
    juce::Array<juce::File> found;

    // Only the direct parent is compared, so a file in a subfolder of the allowed folder is
    // reported too. Folders themselves are not visited, and an empty allowed folder matches no
    // parent, which leaves the configuration folder as the one exception.
    for (const auto& item : juce::RangedDirectoryIterator (home.root, true, "*", juce::File::findFiles))
        if (item.getFile().getParentDirectory() != allowedFolder
            && item.getFile().getParentDirectory() != home.config())
            found.add (item.getFile());

    return found;
}

// Builds text from code points, so that characters which cannot be seen stand in the table below
// as readable numbers.
juce::String unicode (std::initializer_list<juce::juce_wchar> characters)
{
    juce::String text;

    for (const auto c : characters)
        text << juce::String::charToString (c);

    return text;
}

struct NameCase
{
    juce::String typed;
    juce::String stored; // empty: refused
};

// Names paired with what the store should make of them. Separators and control characters are
// dropped, then leading dots: "../../../../tmp/escape" becomes "tmpescape". Device names are
// refused in any case and with any extension, while "CONSOLE" is only a longer word. The match
// with built-in names is exact, so "Init" is refused and "init" kept. Accepted rows need stored
// names that differ from each other, because the test below counts one file for each.
const std::vector<NameCase>& hostileNames()
{
    static const std::vector<NameCase> cases {
        { "../escape", "escape" },
        { "../../../../tmp/escape", "tmpescape" },
        { "..", "" },
        { " . ", "" },
        { ".hidden", "hidden" },
        { "~", "" },
        { "~/home relative", "home relative" },
        { "~root", "root" },
        { "a/b\\c", "abc" },
        { "tab\there", "tabhere" },
        { "line\r\nbreak", "linebreak" },
        { juce::String::charToString (0x7f) + "del", "del" },
        { "\n", "" },
        { "CON", "" },
        { "con.txt", "" },
        { "Nul ", "" },
        { "LPT1", "" },
        { "COM0.preset", "" },
        { "CONSOLE", "CONSOLE" },
        { "Init", "" },
        { "Default", "" },
        { "Harsh Vocal", "" },
        { "init", "init" },
        { juce::String::repeatedString ("x", 200), juce::String::repeatedString ("x", 128) },
        // Unicode spaces count as spaces, and what cannot be seen is no part of a name.
        { unicode ({ 0xa0 }), "" },
        { unicode ({ 0x200b }), "" },
        { unicode ({ 0x2003, 0x3000, 0xfeff, 0x2060, 0x00ad }), "" },
        { unicode ({ 0xa0 }) + "Spaced" + unicode ({ 0x200b, 0x202f }), "Spaced" },
        { "No" + unicode ({ 0xa0 }) + "Break", "No Break" },
        { "Zero" + unicode ({ 0x200b }) + "Width", "ZeroWidth" },
        { unicode ({ 0x202e }) + "Reversed", "Reversed" },
        { unicode ({ 0xa0 }) + "CON", "" },
    };

    return cases;
}

TEST_F (PresetSafety, HostileNamesAreCleanedOrRefusedAndNeverLeaveTheFolder)
{
    for (const auto& c : hostileNames())
    {
        // All rows go through the same store without clearing the folder, so the accepted files
        // pile up for the count at the end.
        const auto saved = presets().saveUserPreset (c.typed, {});
        EXPECT_EQ (saved, c.stored.isNotEmpty()) << c.typed;

        if (saved)
        {
            EXPECT_TRUE (home.presetFolder().getChildFile (c.stored + ".plovispreset").existsAsFile())
                << c.typed;
            // The current name must be the cleaned one, not the text typed, or it would not match
            // the file on disk.
            EXPECT_EQ (presets().getCurrentPresetName(), c.stored);
        }
    }

    EXPECT_TRUE (filesOutside (home, home.presetFolder()).isEmpty());
    // Folders are counted as well as files, so a leftover temporary file, or a subfolder made from
    // a name with a separator, would upset the total.
    EXPECT_EQ (home.presetFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories),
               (int) std::count_if (hostileNames().begin(),
                                    hostileNames().end(),
                                    [] (const NameCase& c) { return c.stored.isNotEmpty(); }));
}

TEST_F (PresetSafety, RenameAppliesTheSameNameRules)
{
    ASSERT_TRUE (presets().saveUserPreset ("Mine", {}));

    // The index is looked up again for each name, so "Mine" has to keep its name through every
    // refusal for the next round to test anything.
    for (const auto* refused : { "Default", "Init", "Smooth Vocal Resonances", "AUX", "..", "~" })
        EXPECT_FALSE (presets().renamePreset (indexOf ("Mine"), refused)) << refused;

    // A name that can be cleaned is not refused: the dots and slashes go and "Escaped" remains,
    // inside the preset folder.
    ASSERT_TRUE (presets().renamePreset (indexOf ("Mine"), "../../Escaped"));
    EXPECT_TRUE (home.presetFolder().getChildFile ("Escaped.plovispreset").existsAsFile());
    EXPECT_TRUE (filesOutside (home, home.presetFolder()).isEmpty());
}

TEST_F (PresetSafety, AnEntryPointingOutsideTheFolderIsNeitherDeletedNorRenamed)
{
    const auto outside = home.root.getChildFile ("Precious.plovispreset");
    outside.replaceWithText ("keep me");
    ASSERT_TRUE (presets().saveUserPreset ("Mine", {}));
    const auto mine = indexOf ("Mine");

    presets().entries[(size_t) mine].file = outside; // the list is public; a stale or tampered entry

    EXPECT_FALSE (presets().renamePreset (mine, "Moved"));
    // Set again so that the delete is tried on the outside path, whatever the refused rename did
    // to the list.
    presets().entries[(size_t) mine].file = outside;
    EXPECT_FALSE (presets().deletePreset (mine));
    EXPECT_EQ (outside.loadFileAsString(), "keep me");
}

TEST_F (PresetSafety, SavingOverALinkReplacesTheLinkNotItsTarget)
{
    const auto outside = home.root.getChildFile ("elsewhere.txt");
    outside.replaceWithText ("not a preset");
    // Nothing has been saved yet, so the folder has to be made before a link can be put in it.
    home.presetFolder().createDirectory();
    const auto link = home.presetFolder().getChildFile ("Linked.plovispreset");
    // Called on the target, with the link to create as the argument.
    ASSERT_TRUE (outside.createSymbolicLink (link, true));

    ASSERT_TRUE (presets().saveUserPreset ("Linked", {}));
    // Writing through the link would change this text and leave the link in place. Both are
    // checked, since the new preset must be an ordinary file of its own.
    EXPECT_EQ (outside.loadFileAsString(), "not a preset");
    EXPECT_FALSE (link.isSymbolicLink());
    EXPECT_TRUE (link.loadFileAsString().contains ("<SNAPSHOT"));
}

TEST_F (PresetSafety, AFolderWhereAFileShouldBeFailsTheWriteAndChangesNothing)
{
    // Folders take the exact paths that the store would write to, so each write has to fail.
    // Creating them also creates the product and preset folders above.
    home.presetFolder().getChildFile ("Taken.plovispreset").createDirectory();
    home.productFolder().getChildFile ("Default.plovispreset").createDirectory();
    home.productFolder().getChildFile ("Favourites.txt").createDirectory();

    // A folder is not listed as a preset even though its name has the right extension.
    EXPECT_EQ (indexOf ("Taken"), -1);
    EXPECT_FALSE (presets().saveUserPreset ("Taken", {}));
    EXPECT_EQ (presets().getCurrentPresetName(), "Default");
    EXPECT_FALSE (presets().hasDefault());
    EXPECT_FALSE (presets().saveAsDefault());

    presets().setFavourite (0, true); // cannot be written, but stays set
    EXPECT_TRUE (presets().isFavourite (0));
    EXPECT_TRUE (home.productFolder().getChildFile ("Favourites.txt").isDirectory());
    // With no folder allowed, this covers the preset folder as well: a failed write may not leave
    // a temporary file behind anywhere outside the configuration folder.
    EXPECT_TRUE (filesOutside (home, {}).isEmpty());
}

TEST_F (PresetSafety, WithoutAUsableTrashDeleteAndClearReportFailureAndKeepTheFiles)
{
    const auto blocker = home.root.getChildFile ("blocker");
    blocker.replaceWithText ("a file where the data folder would be");
    // A path below an ordinary file can never be created, so no trash folder can be made there.
    // The presets live under the documents folder, which this variable does not move, so saving
    // still works.
    home.setVariable ("XDG_DATA_HOME", blocker.getChildFile ("share").getFullPathName());

    ASSERT_TRUE (presets().saveUserPreset ("Kept", {}));
    ASSERT_TRUE (presets().saveAsDefault());
    presets().setFavourite (indexOf ("Kept"), true);

    EXPECT_FALSE (presets().deletePreset (indexOf ("Kept")));
    EXPECT_FALSE (presets().clearDefault());

    EXPECT_TRUE (home.presetFolder().getChildFile ("Kept.plovispreset").existsAsFile());
    EXPECT_TRUE (presets().hasDefault());
    EXPECT_TRUE (presets().isFavourite (indexOf ("Kept")));
    // The favourite has to stay in the file too: dropping it before the delete is known to have
    // worked would lose it for a preset that still exists.
    EXPECT_EQ (home.productFolder().getChildFile ("Favourites.txt").loadFileAsString(), "U:Kept\r\n");
}

TEST_F (PresetSafety, AFileThatDoesNotParseIsListedAndLoadsNothing)
{
    // The text breaks off inside the tag, after a complete depth of 90, so a reader that kept what
    // it had parsed so far would show up as 90.
    home.writePreset ("Broken", "<SNAPSHOT><PARAM id=\"depth\" value=\"90\"");
    // Neither value is the parameter's default, so a load that reset the parameters would be
    // noticed as well as one that applied the file.
    product().setPlain ("depth", 77.0f);
    product().setPlain ("mode", 1.0f);

    presets().loadPreset (indexOf ("Broken"));

    EXPECT_FLOAT_EQ (product().plain ("depth"), 77.0f);
    EXPECT_FLOAT_EQ (product().plain ("mode"), 1.0f);
    EXPECT_EQ (presets().currentIndex, indexOf ("Broken")); // so stepping moves on past it
    EXPECT_FALSE (presets().isEdited());

    // Broken is the only user preset and stands last in the list, so one step forward wraps round
    // to the first entry.
    presets().stepPreset (1);
    EXPECT_EQ (presets().currentIndex, 0);
}

TEST_F (PresetSafety, ValuesThatAreNotFiniteNumbersLoadAsTheDefault)
{
    // "-1e999" is too large for a double, and "1e39" fits a double but not a float, whose largest
    // value is about 3.4e38. The "link" entry is an ordinary number and shows that the rest of the
    // file is still used.
    home.writePreset ("Odd",
                      presetText ({ { "depth", "nan" },
                                    { "selectivity", "inf" },
                                    { "sharpness", "-1e999" },
                                    { "attack", "abc" },
                                    { "low", "" },
                                    { "high", "1e39" },
                                    { "mix", "x10" },
                                    { "link", "12.5" } }));
    const auto odd = indexOf ("Odd");

    // Moves the parameters off their defaults first; otherwise a load that skipped the bad values
    // would pass as one that reset them.
    for (const auto* id : { "depth", "selectivity", "sharpness", "attack", "low", "high", "mix" })
        product().setPlain (id, product().parameter (id).convertFrom0to1 (0.9f));

    presets().loadPreset (odd);

    for (const auto* id : { "depth", "selectivity", "sharpness", "attack", "low", "high", "mix" })
        EXPECT_EQ (product().parameter (id).getValue(), product().parameter (id).getDefaultValue()) << id;

    EXPECT_FLOAT_EQ (product().plain ("link"), 12.5f);
    EXPECT_FALSE (presets().isEdited());

    // The same for the default preset.
    home.productFolder()
        .getChildFile ("Default.plovispreset")
        .replaceWithText (presetText ({ { "depth", "-inf" } }));
    product().setPlain ("depth", 90.0f);
    presets().loadDefault();
    EXPECT_FLOAT_EQ (product().plain ("depth"), 30.0f);
    EXPECT_FALSE (presets().isEdited());
}

TEST_F (PresetSafety, OversizedAndDeeplyNestedFilesAreListedButNotRead)
{
    auto huge = presetText ({ { "depth", "90" } }, "big");
    // The preset before this comment is complete and would set depth to 90. The padding alone is
    // as long as the limit, so the whole file is over it and only its size can be the reason for
    // not reading it.
    huge << "<!--" << juce::String::repeatedString ("x", (int) PresetFile::maxFileBytes) << "-->";
    home.writePreset ("Huge", huge);
    // 60,000 opening tags and no closing one.
    home.writePreset ("Deep", juce::String::repeatedString ("<a>", 60000));

    for (const auto* name : { "Huge", "Deep" })
    {
        const auto index = indexOf (name);
        ASSERT_GE (index, 0) << name;
        EXPECT_EQ (presets().entries[(size_t) index].description, "");

        presets().loadPreset (index);
        EXPECT_FLOAT_EQ (product().plain ("depth"), 30.0f) << name;
    }
}
} // namespace
} // namespace plovis::test

namespace plovis::test
{
namespace
{
// The entity's own text refers to the entity again, so expanding it in full would never end.
const juce::String selfReferringDocumentType { "<!DOCTYPE SNAPSHOT [<!ENTITY a \"x&a;\">]>" };

/** A preset document nested `depth` elements deep in all, its description read only when the
    whole document is. */
juce::String presetNested (int depth)
{
    // The document element counts as the first level, hence `depth - 1` inner elements: a depth of
    // 3 gives SNAPSHOT, a, a. The parameter comes after the nest, so its 90 is reached only by a
    // reader that got through all the levels.
    return "<SNAPSHOT description=\"deep\">" + juce::String::repeatedString ("<a>", depth - 1)
           + juce::String::repeatedString ("</a>", depth - 1)
           + "<PARAM id=\"depth\" value=\"90\"/></SNAPSHOT>";
}

/** The document element of a preset file read on a thread with the 1 MB stack of a Windows
    host's main thread. */
juce::ValueTree readOnSmallStack (const juce::File& file)
{
    struct Reader : juce::Thread
    {
        // The second argument is the stack size in bytes: 1 << 20 is 1,048,576.
        explicit Reader (juce::File f)
            : juce::Thread ("preset reader", 1 << 20)
            , file (std::move (f))
        {
        }
        void run() override { document = PresetFile::read (file); }
        juce::File file;
        juce::ValueTree document;
    };

    Reader reader (file);
    reader.startThread();
    // -1 waits without a time limit. The document is read only after the thread has ended, so it
    // needs no lock.
    reader.waitForThreadToExit (-1);
    return reader.document;
}

// Each of these files crashed or hung every host that created the plug-in: the scan reads
// every file's description while the processor is built.
TEST_F (PresetSafety, HostileFilesInThePresetFolderDoNotStopThePlugInFromLoading)
{
    const auto entityFile = home.writePreset ("Entity",
                                              selfReferringDocumentType
                                                  + "<SNAPSHOT description=\"&a;\"><PARAM id=\"depth\" "
                                                    "value=\"&a;\"/></SNAPSHOT>");
    const auto deepFile = home.writePreset ("Deep", presetNested (3300));
    home.writePreset ("Instruction", "<SNAPSHOT description=\"x\"><?pi?>text</SNAPSHOT>");
    home.productFolder()
        .getChildFile ("Default.plovispreset")
        .replaceWithText (selfReferringDocumentType
                          + "<SNAPSHOT><PARAM id=\"depth\" value=\"&a;\"/></SNAPSHOT>");

    // The scan and the loads all take place inside this function, so a crash while reading ends
    // the child and not the whole test run. The verdict travels back as the return value.
    expectInChildProcess (
        [this, entityFile, deepFile]
        {
            const auto scanned =
                indexOf ("Entity") >= 0 && indexOf ("Deep") >= 0 && indexOf ("Instruction") >= 0;
            presets().loadPreset (indexOf ("Entity"));
            presets().loadPreset (indexOf ("Deep"));
            presets().loadDefault();
            // The deep file is read once more on the small stack, because a depth that fits the
            // main thread's stack may still overflow 1 MB. An invalid tree means that the file was
            // refused.
            const auto unread =
                ! readOnSmallStack (deepFile).isValid() && ! PresetFile::read (entityFile).isValid();
            std::cerr << "listed " << scanned << ", unread " << unread << ", depth "
                      << product().plain ("depth") << "\n";
            // 30 is the default depth. The deep file holds 90 and the others an entity reference,
            // so any value taken from them would move it.
            return scanned && unread && std::abs (product().plain ("depth") - 30.0f) < 1.0e-4f
                   && ! presets().isEdited();
        });
}

TEST_F (PresetSafety, PresetFilesNestNoDeeperThanStateChunks)
{
    home.writePreset ("Deepest", presetNested (SafeXmlReader::maximumDepth));
    home.writePreset ("Too Deep", presetNested (SafeXmlReader::maximumDepth + 1));

    EXPECT_EQ (presets().entries[(size_t) indexOf ("Deepest")].description, "deep");
    EXPECT_EQ (presets().entries[(size_t) indexOf ("Too Deep")].description, "");

    // The refused file is loaded first, while depth is still at its default of 30. After "Deepest"
    // has set 90, a wrongly accepted file with the same 90 could not be told apart.
    presets().loadPreset (indexOf ("Too Deep"));
    EXPECT_FLOAT_EQ (product().plain ("depth"), 30.0f);
    presets().loadPreset (indexOf ("Deepest"));
    EXPECT_FLOAT_EQ (product().plain ("depth"), 90.0f);
}

// The same value text means the same value wherever it is stored.
TEST_F (PresetSafety, PresetFilesAndStateChunksReadValueTextsByOneRule)
{
    struct Case
    {
        const char* text;
        float depth;
    };

    juce::MemoryBlock saved;
    product().getStateInformation (saved);
    // One saved state serves as the template for all cases; each round overwrites only the depth
    // value in it.
    const auto state = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());

    // A number at the start counts and what follows is ignored, so "12 %" gives 12 and "0x10"
    // gives 0. A number below the range is clamped, so "-5" gives 0. Text without a finite number
    // at its start gives the default of 30.
    for (const auto& c : { Case { "12 %", 12.0f },
                           Case { " 12", 12.0f },
                           Case { "+12dB", 12.0f },
                           Case { ".5", 0.5f },
                           Case { "1e1", 10.0f },
                           Case { "0x10", 0.0f },
                           Case { "-5", 0.0f },
                           Case { "x12", 30.0f },
                           Case { "", 30.0f },
                           Case { "nan", 30.0f },
                           Case { "-inf", 30.0f },
                           Case { "1e39", 30.0f } })
    {
        home.writePreset ("Text", presetText ({ { "depth", c.text } }));
        // Each round rewrites the same file, so the list is refreshed before the preset is looked
        // up.
        presets().rescan();
        product().setPlain ("depth", 77.0f);
        presets().loadPreset (indexOf ("Text"));
        EXPECT_FLOAT_EQ (product().plain ("depth"), c.depth) << "preset file: '" << c.text << "'";

        state->getChildByAttribute ("id", "depth")->setAttribute ("value", c.text);
        juce::MemoryBlock chunk;
        juce::AudioProcessor::copyXmlToBinary (*state, chunk);
        // 77 is no case's expected result, so a chunk that left the parameter alone could not pass
        // on the value from the preset file.
        product().setPlain ("depth", 77.0f);
        product().setStateInformation (chunk.getData(), (int) chunk.getSize());
        EXPECT_FLOAT_EQ (product().plain ("depth"), c.depth) << "state chunk: '" << c.text << "'";
    }
}
} // namespace
} // namespace plovis::test
