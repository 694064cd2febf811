/*
 * Points the home folder at a temporary directory, then checks how the stored skin choice is read,
 * overridden, saved and dropped. Two routes reach the same XML file: the product's shared settings
 * instance, and short-lived properties files that the fixture opens itself to plant or inspect a
 * value. The shared instance keeps values in memory and saves pending ones when released, so the
 * tests release it before judging what reading did to the disk.
 */
#include "plovis/ui/SettingsFile.h"
#include "plovis/ui/SkinOverride.h"
#include "support/ChildProcessCheck.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
// Each test opens the settings file afresh under its own temporary home folder.
class SettingsFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        previousHome = juce::SystemStats::getEnvironmentVariable ("HOME", {});
        previousConfig = juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {});
        // This only picks an unused name; the folder exists once createDirectory has run. If that
        // fails, the test body is skipped but TearDown still runs.
        home = juce::File::createTempFile ("home");
        ASSERT_TRUE (home.createDirectory());
        setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
        unsetenv ("XDG_CONFIG_HOME");
        // An instance opened earlier would still point into the previous home, so it goes once
        // HOME has changed and the next use opens a new one.
        plovis::SettingsFile::deleteInstance();
        plovis::getSkinOverride() = {};
    }

    void TearDown() override
    {
        // Releasing can save pending values, so it comes before the folder is deleted; afterwards
        // it could put the file back.
        plovis::SettingsFile::deleteInstance();
        plovis::getSkinOverride() = {};
        setenv ("HOME", previousHome.toRawUTF8(), 1);
        if (previousConfig.isNotEmpty())
            setenv ("XDG_CONFIG_HOME", previousConfig.toRawUTF8(), 1);
        home.deleteRecursively();
    }

    juce::File settingsXml() const { return home.getChildFile (".config/Wendrake Engineering/settings.xml"); }

    // Writes past the shared instance, which does not notice if it is already open. A failed save
    // ends only this helper, not the calling test.
    void writeStoredSkin (const juce::String& value) const
    {
        juce::PropertiesFile file (settingsXml(), plovis::SettingsFile::getOptions());
        file.setValue ("skin", value);
        ASSERT_TRUE (file.save());
    }

    // Reads the disk afresh, so values still pending in the shared instance do not show. The
    // fallback tells a missing entry from a stored one.
    juce::String storedSkin() const
    {
        juce::PropertiesFile file (settingsXml(), plovis::SettingsFile::getOptions());
        return file.getValue ("skin", "<none>");
    }

    juce::File home;
    juce::String previousHome, previousConfig;
};
} // namespace

TEST_F (SettingsFileTest, LivesInTheMakersFolderUnderTheApplicationDataFolder)
{
    EXPECT_EQ (plovis::getSettingsFile().getFile(), settingsXml());
}

TEST_F (SettingsFileTest, WithoutAFileTheSkinIsInstrumentAndNothingIsWritten)
{
    EXPECT_EQ (plovis::readEffectiveSkin(), plovis::Skin::instrument);
    // Had the read set a default value, this release would save it and the file would appear.
    plovis::SettingsFile::deleteInstance();
    EXPECT_FALSE (settingsXml().exists());
}

TEST_F (SettingsFileTest, OnlyExactlyDarkSelectsTheStudioSkin)
{
    const std::array<std::pair<const char*, plovis::Skin>, 4> cases {
        { { "dark", plovis::Skin::studio },
          { "Dark", plovis::Skin::instrument },
          { "instrument", plovis::Skin::instrument },
          { "glass", plovis::Skin::instrument } }
    };
    for (const auto& [stored, expected] : cases)
    {
        SCOPED_TRACE (stored);
        writeStoredSkin (stored);
        plovis::SettingsFile::deleteInstance();
        EXPECT_EQ (plovis::readEffectiveSkin(), expected);
        plovis::SettingsFile::deleteInstance();
        EXPECT_EQ (storedSkin(), stored) << "reading leaves the file as it was";
    }
}

TEST_F (SettingsFileTest, AForcedSkinWinsAndLeavesTheFileAlone)
{
    writeStoredSkin ("dark");
    // The stored "dark" alone would give studio, so getting sarik shows that the override decided.
    plovis::getSkinOverride() = { plovis::Skin::sarik, true };
    EXPECT_EQ (plovis::readEffectiveSkin(), plovis::Skin::sarik);
    plovis::SettingsFile::deleteInstance();
    EXPECT_EQ (storedSkin(), "dark");
}

TEST_F (SettingsFileTest, PickingASkinSavesAtOnceAndOnlyWhenItChanged)
{
    plovis::writeSkinChoice (plovis::Skin::studio);
    // No release comes before this read, so the value must already be on disk.
    EXPECT_EQ (storedSkin(), "dark");
    EXPECT_EQ (plovis::readEffectiveSkin(), plovis::Skin::studio);

    plovis::writeSkinChoice (plovis::Skin::sarik);
    EXPECT_EQ (storedSkin(), "instrument");

    // The same choice again does not touch the file.
    ASSERT_TRUE (settingsXml().deleteFile());
    // Sarik was stored as "instrument", so choosing instrument changes nothing. With the file
    // deleted, any write would show as its return.
    plovis::writeSkinChoice (plovis::Skin::instrument);
    EXPECT_FALSE (settingsXml().exists());
}

TEST_F (SettingsFileTest, ReleasingTheFileSavesPendingChanges)
{
    plovis::getSettingsFile().setValue ("skin", "dark");
    EXPECT_FALSE (settingsXml().exists());
    plovis::SettingsFile::deleteInstance();
    EXPECT_EQ (storedSkin(), "dark");
}

// A settings file whose entity contains itself crashed JUCE's reader as the editor opened.
TEST_F (SettingsFileTest, AFileDeclaringADocumentTypeIsDroppedUnread)
{
    ASSERT_TRUE (settingsXml().getParentDirectory().createDirectory());
    ASSERT_TRUE (settingsXml().replaceWithText ("<!DOCTYPE PROPERTIES [<!ENTITY a \"x&a;\">]><PROPERTIES>"
                                                "<VALUE name=\"skin\" val=\"dark&a;\"/></PROPERTIES>"));

    // The check goes to a child process because endless expansion could bring down the whole test
    // run.
    plovis::test::expectInChildProcess (
        [this]
        { return plovis::readEffectiveSkin() == plovis::Skin::instrument && ! settingsXml().exists(); });
}
