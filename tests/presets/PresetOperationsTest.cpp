/*
 * Drives the preset manager through loading, stepping, reverting, saving, renaming, deleting and
 * searching, and checks the parameters, the undo history and the files on disk after each. The
 * current preset is tracked as both a name and an index: Init, the default and a deleted or
 * unknown preset keep a name while no list entry is current. Saving, renaming and deleting change
 * the list, so most tests look an index up by name right before using it. Names are cleaned in the
 * same way for saving and renaming.
 */
#include "plovis/core/StateKeys.h"
#include "presets/PresetFixture.h"

#include <functional>
#include <map>

namespace plovis::test
{
namespace
{
using PresetOperations = PresetFixture;

// Takes a snapshot keyed by parameter ID, so two states can be compared exactly with one
// EXPECT_EQ. Parameters that are not ranged have no ID to file them under and are skipped.
std::map<juce::String, float> normalisedValues (PresetTestProduct& product)
{
    std::map<juce::String, float> values;

    for (auto* parameter : product.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            values[ranged->paramID] = ranged->getValue();

    return values;
}

TEST_F (PresetOperations, LoadingAFactoryPresetSetsItsValuesAndOneUndoRevertsIt)
{
    // Moves two parameters the preset does not list away from their defaults, so the check further
    // down can tell a reset from a value nobody touched.
    product().setPlain ("output", 6.0f);
    product().setPlain ("mode", 1.0f);
    const auto before = normalisedValues (product());

    presets().loadPreset (0);

    // The allowed error grows with the value, for instance 0.002 for 200, because plain values
    // pass through the normalised float range and may not come back exactly.
    for (const auto& [id, value] :
         std::map<juce::String, float> { { "depth", 45 }, { "low", 200 }, { "release", 150 } })
        EXPECT_NEAR (product().plain (id), value, value * 1.0e-5f) << id;

    // A load covers the whole parameter set: what the preset leaves out goes to its default
    // instead of keeping the old value.
    for (const auto* unlisted : { "output", "mode", "selectivity", "high" })
        EXPECT_EQ (product().parameter (unlisted).getValue(),
                   product().parameter (unlisted).getDefaultValue())
            << unlisted;

    EXPECT_EQ (presets().currentIndex, 0);
    EXPECT_EQ (presets().getCurrentPresetName(), "Smooth Vocal Resonances");
    EXPECT_EQ (product().undoManager.getUndoDescription(), "Load preset");

    ASSERT_TRUE (product().undoManager.undo());
    EXPECT_EQ (normalisedValues (product()), before);
    // The step now on top is not another "Load preset", so the whole load was a single undo step.
    EXPECT_NE (product().undoManager.getUndoDescription(), "Load preset");
}

TEST_F (PresetOperations, DefaultAndInitLoadsAreNamedStepsWithTheirNames)
{
    // Saved twice so that the second call has an existing file to replace. The load below must
    // then give 80, not the starting value.
    presets().saveAsDefault(); // all defaults so far
    product().setPlain ("depth", 80.0f);
    ASSERT_TRUE (presets().saveAsDefault());

    product().setPlain ("depth", 10.0f);
    presets().loadDefault();
    EXPECT_FLOAT_EQ (product().plain ("depth"), 80.0f);
    EXPECT_EQ (presets().getCurrentPresetName(), "Default");
    // The default has no entry in the list, so no index is current although there is a name.
    EXPECT_EQ (presets().currentIndex, -1);
    EXPECT_EQ (product().undoManager.getUndoDescription(), "Load default");

    presets().loadInit();
    EXPECT_FLOAT_EQ (product().plain ("depth"), 30.0f);
    EXPECT_EQ (presets().getCurrentPresetName(), "Init");
    EXPECT_EQ (product().undoManager.getUndoDescription(), "Load init");

    // Undoing Init returns to the 80 of the default, so the two loads did not merge into one undo
    // step.
    ASSERT_TRUE (product().undoManager.undo());
    EXPECT_FLOAT_EQ (product().plain ("depth"), 80.0f);
}

TEST_F (PresetOperations, LoadingAPresetThatTurnsAutoReleaseOnMovesReleaseToItsMinimum)
{
    presets().loadPreset (indexOf ("Automatic"));

    // Both values are normalised: 1 is on, and 0 is the bottom of the release range.
    EXPECT_EQ (product().parameter ("autoRelease").getValue(), 1.0f);
    EXPECT_EQ (product().parameter ("release").getValue(), 0.0f);
}

TEST_F (PresetOperations, SessionSwitchesSurviveLoadsAndSomeProductsKeepTheirMix)
{
    struct Case
    {
        const char* pluginName;
        bool presetKeepsMix;
    };

    for (const auto c : { Case { "Ostrel", false }, Case { "Drulan", true }, Case { "Vennor", true } })
    {
        // Replaces the whole product, so each plugin name starts with a new manager and a new undo
        // history.
        makeProduct (c.pluginName, true);
        product().setPlain ("autoGain", 1.0f);
        product().setPlain ("levelMatch", 1.0f);
        product().setPlain ("mix", 40.0f);

        presets().loadPreset (0);
        EXPECT_EQ (product().plain ("autoGain"), 1.0f) << c.pluginName;
        EXPECT_EQ (product().plain ("levelMatch"), 1.0f) << c.pluginName;
        // Ostrel's mix goes to 100 with the preset, while the other two products keep the 40 set
        // above.
        EXPECT_FLOAT_EQ (product().plain ("mix"), c.presetKeepsMix ? 40.0f : 100.0f) << c.pluginName;

        // Set again because the preset load may have changed it. Init resets the mix for all three
        // products, even those whose presets leave it alone, but still spares the session
        // switches.
        product().setPlain ("mix", 40.0f);
        presets().loadInit();
        EXPECT_EQ (product().plain ("autoGain"), 1.0f) << c.pluginName;
        EXPECT_FLOAT_EQ (product().plain ("mix"), 100.0f) << c.pluginName;
    }
}

TEST_F (PresetOperations, StepPresetWrapsBothWays)
{
    home.writePreset ("Mine", presetText ({ { "depth", "12" } }));
    const auto last = (int) presets().entries.size() - 1;

    // With n entries, where last is n - 1: a step of -1 with nothing current gives the last entry,
    // +1 wraps to 0, -1 goes back to last, +2 lands on 1, and -3 from there gives -2, which wraps
    // to n - 2.
    struct Step
    {
        int delta;
        int expected;
    };

    // From no current preset, then around both ends.
    for (const auto step :
         { Step { -1, last }, Step { 1, 0 }, Step { -1, last }, Step { 2, 1 }, Step { -3, last - 1 } })
    {
        presets().stepPreset (step.delta);
        EXPECT_EQ (presets().currentIndex, step.expected) << step.delta;
    }

    // Init leaves nothing current, so stepping forward starts at the first entry rather than going
    // on from the last loaded one.
    presets().loadInit();
    presets().stepPreset (1);
    EXPECT_EQ (presets().currentIndex, 0);
    EXPECT_FLOAT_EQ (product().plain ("depth"), 45.0f);
}

// A host restores a project: stepping goes on from the preset the project was saved with.
TEST_F (PresetOperations, StepPresetGoesOnFromTheRestoredPreset)
{
    home.writePreset ("Mine", presetText ({ { "depth", "12" } }));
    presets().loadPreset (indexOf ("Harsh Vocal"));
    // Each chunk is taken right after a load, so it carries that preset's name as a host's saved
    // project would.
    juce::MemoryBlock harshVocal;
    product().getStateInformation (harshVocal);
    presets().loadPreset (indexOf ("Mine"));
    juce::MemoryBlock mine;
    product().getStateInformation (mine);

    for (const auto& [chunk, name] :
         { std::pair { &harshVocal, "Harsh Vocal" }, std::pair { &mine, "Mine" } })
    {
        // Destroys the product so that the next product() call builds a new one. Otherwise the
        // current index could be left over from the loads above.
        productInstance.reset();
        product().setStateInformation (chunk->getData(), (int) chunk->getSize());

        EXPECT_EQ (presets().getCurrentPresetName(), name);
        EXPECT_EQ (presets().currentIndex, indexOf (name));

        presets().stepPreset (1);
        // "Mine" is the last entry, so its step wraps to 0 through the modulo, while "Harsh Vocal"
        // simply moves to its neighbour.
        EXPECT_EQ (presets().currentIndex, (indexOf (name) + 1) % (int) presets().entries.size()) << name;
    }

    // A name the list does not hold leaves no preset current, and stays as it was.
    auto xml = juce::AudioProcessor::getXmlFromBinary (mine.getData(), (int) mine.getSize());
    // Edits the saved state directly, which gives the same result as a project whose preset has
    // since been removed.
    xml->setAttribute ("presetName", "Gone");
    juce::MemoryBlock gone;
    juce::AudioProcessor::copyXmlToBinary (*xml, gone);
    product().setStateInformation (gone.getData(), (int) gone.getSize());
    EXPECT_EQ (presets().currentIndex, -1);
    EXPECT_EQ (presets().getCurrentPresetName(), "Gone");
    // Restoring an unknown name must not touch the files of the presets that do exist.
    EXPECT_TRUE (home.presetFolder().getChildFile ("Mine.plovispreset").existsAsFile());
}

// Revert loads again whatever was loaded last, whether that was Init, the default or a list entry,
// and records the same undo description as the original load.
TEST_F (PresetOperations, RevertReloadsInitDefaultAndPresets)
{
    presets().loadInit();
    product().setPlain ("depth", 99.0f);
    presets().revert();
    EXPECT_FLOAT_EQ (product().plain ("depth"), 30.0f);
    EXPECT_EQ (product().undoManager.getUndoDescription(), "Load init");

    // The default gets 55, which differs from both Init's 30 and the edited 99, so the value after
    // revert shows which source was used.
    product().setPlain ("depth", 55.0f);
    ASSERT_TRUE (presets().saveAsDefault());
    presets().loadDefault();
    product().setPlain ("depth", 99.0f);
    presets().revert();
    EXPECT_FLOAT_EQ (product().plain ("depth"), 55.0f);
    EXPECT_EQ (presets().getCurrentPresetName(), "Default");

    presets().loadPreset (1);
    product().setPlain ("depth", 99.0f);
    presets().revert();
    EXPECT_FLOAT_EQ (product().plain ("depth"), 60.0f);
    EXPECT_EQ (product().undoManager.getUndoDescription(), "Load preset");
}

TEST_F (PresetOperations, SaveTrimsAndLegalisesTheNameAndWritesTheDocument)
{
    product().setPlain ("depth", 42.0f);
    // The colon and question mark are removed and the outer spaces trimmed, which gives "My
    // Preset". The description is stored exactly as passed, with its trailing space.
    ASSERT_TRUE (presets().saveUserPreset (" My: Preset? ", "Mine, untrimmed "));

    const auto file = home.presetFolder().getChildFile ("My Preset.plovispreset");
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_EQ (presets().getCurrentPresetName(), "My Preset");
    EXPECT_EQ (presets().currentIndex, indexOf ("My Preset"));
    EXPECT_EQ (presets().entries[(size_t) presets().currentIndex].description, "Mine, untrimmed ");
    // Saving makes the new preset the reference for edits, so the values just written count as
    // unedited.
    EXPECT_FALSE (presets().isEdited());

    const auto text = file.loadFileAsString();
    EXPECT_TRUE (
        text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<SNAPSHOT plugin=\"Ostrel\" "
                         "formatVersion=\"1\" description=\"Mine, untrimmed \""))
        << text;
    // With every CR LF pair taken out, no single CR or LF may be left, so all line breaks in the
    // file have the same form.
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n'));
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\r'));

    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("SNAPSHOT"));
    // The attributes are plugin, formatVersion, description and savedBy, in that order, which puts
    // savedBy at index 3.
    EXPECT_EQ (xml->getNumAttributes(), 4);
    EXPECT_EQ (xml->getAttributeName (3), "savedBy");
    EXPECT_EQ (xml->getStringAttribute ("savedBy"), "1.0.12");
    ASSERT_EQ (xml->getNumChildElements(), PresetTestProduct::parameterCount);

    int index = 0;

    // The PARAM elements must follow the order of the product's parameters, one for each. The cast
    // relies on every parameter being a ranged one.
    for (auto* param : xml->getChildIterator())
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (product().getParameters()[index++]);
        EXPECT_TRUE (param->hasTagName ("PARAM"));
        EXPECT_EQ (param->getAttributeName (0), "id");
        EXPECT_EQ (param->getStringAttribute ("id"), parameter->paramID);
    }

    // The file holds plain values, not normalised ones: 42 is written as it was set.
    EXPECT_DOUBLE_EQ (xml->getChildElement (0)->getDoubleAttribute ("value"), 42.0);
}

TEST_F (PresetOperations, SavingReplacesAFileOfTheSameNameAndRefusesEmptyNames)
{
    ASSERT_TRUE (presets().saveUserPreset ("Mine", {}));
    product().setPlain ("depth", 77.0f);
    ASSERT_TRUE (presets().saveUserPreset ("Mine", {}));

    EXPECT_EQ (entryNames().size(), PresetTestProduct::factoryPresetCount + 1);
    // Moves away from the saved value first, so that getting 77 back proves the second save
    // replaced the file's contents.
    product().setPlain ("depth", 10.0f);
    presets().revert();
    EXPECT_FLOAT_EQ (product().plain ("depth"), 77.0f);

    // Names are compared as Windows does: another letter case replaces the same file.
    product().setPlain ("depth", 66.0f);
    // The existing file keeps its spelling: saving as "MINE" updates "Mine.plovispreset", and the
    // current name becomes "Mine".
    ASSERT_TRUE (presets().saveUserPreset ("MINE", {}));
    EXPECT_EQ (home.presetFolder().getNumberOfChildFiles (juce::File::findFiles), 1);
    EXPECT_EQ (presets().getCurrentPresetName(), "Mine");
    EXPECT_EQ (presets().currentIndex, indexOf ("Mine"));
    // The opening quote ties the match to the start of an attribute value, so digits inside
    // another number do not count.
    EXPECT_TRUE (home.presetFolder().getChildFile ("Mine.plovispreset").loadFileAsString().contains ("\"66"));

    // Nothing is left once the illegal characters and spaces are removed. The save is refused and
    // the current preset stays as it was.
    EXPECT_FALSE (presets().saveUserPreset (" ?:* ", {}));
    EXPECT_EQ (presets().getCurrentPresetName(), "Mine");
}

TEST_F (PresetOperations, TheDefaultFileHoldsNoDescriptionAndClearingItTrashesIt)
{
    const auto file = home.productFolder().getChildFile ("Default.plovispreset");
    const auto entriesBefore = entryNames();

    EXPECT_TRUE (presets().clearDefault()); // nothing to clear
    ASSERT_TRUE (presets().saveAsDefault());
    EXPECT_TRUE (presets().hasDefault());
    // One attribute fewer than in a user preset, because the default is written without a
    // description.
    EXPECT_EQ (juce::parseXML (file)->getNumAttributes(), 3);
    // Saving a default must not add an entry to the preset list.
    EXPECT_EQ (entryNames(), entriesBefore);
    EXPECT_EQ (presets().getCurrentPresetName(), "Default");

    ASSERT_TRUE (presets().clearDefault());
    EXPECT_FALSE (file.exists());
    EXPECT_TRUE (home.trashFiles().getChildFile ("Default.plovispreset").existsAsFile());

    const auto info = home.trashInfo().getChildFile ("Default.plovispreset.trashinfo").loadFileAsString();
    // The path in the trash info file is percent-encoded. Only spaces are replaced here, so the
    // temporary home's path must not hold other characters that need encoding. The date depends on
    // the clock, so only its key is checked.
    EXPECT_TRUE (info.startsWith ("[Trash Info]\nPath=" + file.getFullPathName().replace (" ", "%20")
                                  + "\nDeletionDate="))
        << info;
}

TEST_F (PresetOperations, RenameMovesTheFileAndUpdatesFavouriteAndName)
{
    ASSERT_TRUE (presets().saveUserPreset ("Old", {}));
    // Serves as the taken name for the refusals below.
    ASSERT_TRUE (presets().saveUserPreset ("Other", {}));
    presets().setFavourite (indexOf ("Old"), true);
    // Saving "Other" made that one current, so "Old" is loaded again to check that a rename
    // carries the current name along.
    presets().loadPreset (indexOf ("Old"));

    ASSERT_TRUE (presets().renamePreset (indexOf ("Old"), " New? "));
    EXPECT_FALSE (home.presetFolder().getChildFile ("Old.plovispreset").exists());
    EXPECT_TRUE (home.presetFolder().getChildFile ("New.plovispreset").existsAsFile());
    EXPECT_EQ (presets().getCurrentPresetName(), "New");
    EXPECT_EQ (presets().currentIndex, indexOf ("New"));
    EXPECT_TRUE (presets().isFavourite (indexOf ("New")));
    // The favourite is stored by name, so the rename has to rewrite its key from "U:Old" to
    // "U:New" or the mark would be lost.
    EXPECT_EQ (home.productFolder().getChildFile ("Favourites.txt").loadFileAsString(), "U:New\r\n");

    // Refused: factory entries, out of range, taken names in any letter case, empty names.
    EXPECT_FALSE (presets().renamePreset (0, "Anything"));
    EXPECT_FALSE (presets().renamePreset (99, "Anything"));
    // Even a change of letter case alone is refused, since the preset's own name counts as taken.
    EXPECT_FALSE (presets().renamePreset (indexOf ("New"), "NEW"));
    EXPECT_FALSE (presets().renamePreset (indexOf ("New"), "other"));
    // The slash is removed and the rest trimmed, which leaves an empty name.
    EXPECT_FALSE (presets().renamePreset (indexOf ("New"), " / "));
    EXPECT_TRUE (home.presetFolder().getChildFile ("New.plovispreset").existsAsFile());
    EXPECT_TRUE (home.presetFolder().getChildFile ("Other.plovispreset").existsAsFile());
}

TEST_F (PresetOperations, DeleteMovesTheFileToTheTrashAndKeepsTheName)
{
    ASSERT_TRUE (presets().saveUserPreset ("Doomed", {}));
    presets().setFavourite (indexOf ("Doomed"), true);
    // A second favourite shows that deleting a preset removes only its own key from the file.
    presets().setFavourite (0, true);

    // Factory presets have no file to move and are refused.
    EXPECT_FALSE (presets().deletePreset (0));
    ASSERT_TRUE (presets().deletePreset (indexOf ("Doomed")));

    EXPECT_TRUE (home.trashFiles().getChildFile ("Doomed.plovispreset").existsAsFile());
    EXPECT_TRUE (home.trashInfo().getChildFile ("Doomed.plovispreset.trashinfo").existsAsFile());
    EXPECT_EQ (indexOf ("Doomed"), -1);
    EXPECT_EQ (presets().currentIndex, -1);
    // The name stays although the entry is gone, so the name and the index can disagree and code
    // must not derive one from the other.
    EXPECT_EQ (presets().getCurrentPresetName(), "Doomed");
    EXPECT_EQ (home.productFolder().getChildFile ("Favourites.txt").loadFileAsString(),
               "F:Smooth Vocal Resonances\r\n");

    // A second file of the same name gets its own place in the trash.
    ASSERT_TRUE (presets().saveUserPreset ("Doomed", {}));
    ASSERT_TRUE (presets().deletePreset (indexOf ("Doomed")));
    // Both folders must hold two files, because each trashed preset needs an info file of its own.
    EXPECT_EQ (home.trashFiles().getNumberOfChildFiles (juce::File::findFiles), 2);
    EXPECT_EQ (home.trashInfo().getNumberOfChildFiles (juce::File::findFiles), 2);

    // With the preset gone, revert falls back to the default.
    product().setPlain ("depth", 99.0f);
    presets().revert();
    EXPECT_EQ (presets().getCurrentPresetName(), "Default");
    // No default file was saved in this test, so loading the default gives the parameter's own
    // default of 30.
    EXPECT_FLOAT_EQ (product().plain ("depth"), 30.0f);
}

// Change messages are asynchronous and repeated ones are merged until they are dispatched, so one
// operation counts as one message however often it reports.
TEST_F (PresetOperations, ListenersHearOfListAndCurrentPresetChangesOnly)
{
    struct Counter : juce::ChangeListener
    {
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
        int count = 0;
    } counter;

    presets().addChangeListener (&counter);

    struct Step
    {
        const char* what;
        std::function<void (PresetManager&)> run;
        bool heard;
    };

    // The steps build on each other and must keep this order: "favourite again" needs the mark set
    // before it, and "rename" and "delete" use the first user index, which "save" has filled.
    const Step steps[] = {
        { "rescan", [] (PresetManager& p) { p.rescan(); }, true },
        { "favourite on", [] (PresetManager& p) { p.setFavourite (0, true); }, true },
        { "favourite again", [] (PresetManager& p) { p.setFavourite (0, true); }, false },
        { "load", [] (PresetManager& p) { p.loadPreset (1); }, true },
        { "load out of range", [] (PresetManager& p) { p.loadPreset (-1); }, false },
        { "init", [] (PresetManager& p) { p.loadInit(); }, true },
        { "default", [] (PresetManager& p) { p.loadDefault(); }, true },
        { "save", [] (PresetManager& p) { p.saveUserPreset ("Mine", {}); }, true },
        { "save as default", [] (PresetManager& p) { p.saveAsDefault(); }, false },
        { "clear default", [] (PresetManager& p) { p.clearDefault(); }, false },
        { "edit test", [] (PresetManager& p) { p.isEdited(); }, false },
        { "rename",
          [] (PresetManager& p) { p.renamePreset (PresetTestProduct::factoryPresetCount, "Yours"); },
          true },
        { "delete", [] (PresetManager& p) { p.deletePreset (PresetTestProduct::factoryPresetCount); }, true },
    };

    for (const auto& step : steps)
    {
        // Delivers anything still pending before the count is cleared, so a message from an
        // earlier step is not counted for this one.
        presets().dispatchPendingMessages();
        counter.count = 0;
        step.run (presets());
        presets().dispatchPendingMessages();
        EXPECT_EQ (counter.count, step.heard ? 1 : 0) << step.what;
    }

    // The broadcaster keeps a plain pointer to the listener, and the product outlives this local
    // counter, so it must be removed before the test returns.
    presets().removeChangeListener (&counter);
}

TEST_F (PresetOperations, EditedMeansMoreThanTheToleranceAwayFromThePreset)
{
    presets().loadPreset (indexOf ("Harsh Vocal"));
    const auto depth = product().parameter ("depth").getValue();

    struct Case
    {
        const char* id;
        // In normalised units, added to the value the preset gives.
        float offset;
        bool edited;
    };

    // The offsets lie just inside and just outside the tolerance, in both directions. Bypass moves
    // by its full range and still does not count as an edit.
    const Case cases[] = {
        { "depth", 4.0e-4f, false }, { "depth", 6.0e-4f, true },
        { "depth", -6.0e-4f, true }, { "sharpness", 6.0e-4f, true }, // unlisted: compared with its default
        { "bypass", 1.0f, false },
    };

    for (const auto& c : cases)
    {
        presets().loadPreset (indexOf ("Harsh Vocal"));
        auto& parameter = product().parameter (c.id);
        const auto base = c.id == juce::String ("depth") ? depth : parameter.getValue();
        product().setNormalised (c.id, base + c.offset);
        EXPECT_EQ (presets().isEdited(), c.edited) << c.id << " " << c.offset;
        // Puts the value back by hand, so no case depends on the next load resetting a parameter
        // it might leave alone.
        product().setNormalised (c.id, base);
    }

    // Init compares with the defaults; a factory preset that lists an ID twice uses the later value.
    presets().loadInit();
    EXPECT_FALSE (presets().isEdited());
    presets().loadPreset (indexOf ("Vocal Air"));
    EXPECT_FLOAT_EQ (product().plain ("depth"), 40.0f);
    // Loading and comparing must treat the doubled ID alike. If one used the earlier value, the
    // preset would count as edited right after its load.
    EXPECT_FALSE (presets().isEdited());
}

TEST_F (PresetOperations, SearchMatchesEveryTermInNameCategoryAndDescription)
{
    home.writePreset ("Smooth Keys", presetText ({}, "Soft and round"));

    // Turns the result indices into names, so the expected lists do not depend on positions and
    // still check the order of the results.
    const auto names = [this] (const juce::String& query)
    {
        juce::StringArray found;

        for (const auto index : presets().search (query))
            found.add (presets().entries[(size_t) index].name);

        return found;
    };

    using List = juce::StringArray;
    // Terms may match in any order and in different fields, whereas a quoted phrase must appear as
    // written: "smooth vocal" in quotes finds one preset, the reversed phrase none.
    EXPECT_EQ (names ("vocal smooth"), List ({ "Smooth Vocal Resonances", "Vocal Air" }));
    EXPECT_EQ (names ("\"smooth vocal\""), List ({ "Smooth Vocal Resonances" }));
    EXPECT_EQ (names ("\"vocal smooth\""), List());
    // Letter case and extra spaces do not matter. "user" matches the category and "soft" the
    // description.
    EXPECT_EQ (names ("  user  SOFT "), List ({ "Smooth Keys" }));
    EXPECT_EQ (names ("300 hz"), List ({ "Low Boom" }));
    EXPECT_EQ (names ("Factory"), List());
    // A blank query finds nothing here, while the browser rows in the next test treat it as no
    // filter and show every entry.
    EXPECT_EQ (names ("   "), List());
    EXPECT_EQ (names (""), List());
}

TEST_F (PresetOperations, BrowserRowsHaveSectionsOrCountsWithFavouritesFirst)
{
    home.writePreset ("Mine", presetText ({}));
    // Marks headers with "# " so that a plain string list can show the structure. It also checks
    // each row: headers have a negative index, and other rows point to the entry whose name they
    // show.
    const auto rowTexts = [this] (const juce::String& query)
    {
        juce::StringArray texts;

        for (const auto& row : presets().getBrowserRows (query))
        {
            texts.add ((row.isHeader ? "# " : "") + row.text);
            EXPECT_EQ (row.isHeader, row.entryIndex < 0);

            if (! row.isHeader)
            {
                EXPECT_EQ (presets().entries[(size_t) row.entryIndex].name, row.text);
            }
        }

        return texts;
    };

    const auto unfiltered = rowTexts (" ");
    EXPECT_EQ (unfiltered[0], "# Vocals");
    EXPECT_EQ (unfiltered.indexOf ("# Factory"), 6);
    EXPECT_EQ (unfiltered.size(), 7 + (int) presets().entries.size()); // headers: 6 categories and User

    using List = juce::StringArray;
    // With a query, one header with the number of matches replaces the sections, using the
    // singular for one match and its own text for none.
    EXPECT_EQ (rowTexts ("plain"), List ({ "# 2 presets", "Plain Start", "Second Plain" }));
    EXPECT_EQ (rowTexts ("keys"), List ({ "# No presets match" }));
    EXPECT_EQ (rowTexts ("mine"), List ({ "# 1 preset", "Mine" }));

    presets().setFavourite (indexOf ("Vocal Air"), true);
    presets().setFavourite (indexOf ("Mine"), true);
    // "Vocal Air" moves ahead of the other two matches because it is a favourite. "Mine" is one
    // too, but does not match the query and stays out.
    EXPECT_EQ (rowTexts ("vocal"),
               List ({ "# 3 presets", "Vocal Air", "Smooth Vocal Resonances", "Harsh Vocal" }));

    const auto withFavourites = rowTexts ({});
    EXPECT_EQ (List (withFavourites.begin(), 4), List ({ "# Favourites", "Vocal Air", "Mine", "# Vocals" }));
    // Two from the end means one row follows the "User" header: a favourite is shown in its own
    // section as well as at the top.
    EXPECT_EQ (withFavourites.indexOf ("# User"), withFavourites.size() - 2);
}
} // namespace
} // namespace plovis::test
