#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cstdlib>

namespace
{
// Every processor builds a preset manager that scans the user's documents and loads a saved
// default preset, and the editor code reads its settings file. Each suite runs in an empty home
// folder of its own, so nothing a user (or another suite) saved can change a result and no test
// writes into the real home folder.
class SuiteHome : public testing::Environment
{
public:
    void SetUp() override
    {
        root = juce::File::getSpecialLocation (juce::File::tempDirectory)
                   .getNonexistentChildFile ("plovis-test-home", {}, false);
        root.getChildFile (".config").createDirectory();
        ::setenv ("HOME", root.getFullPathName().toRawUTF8(), 1);
        ::setenv ("XDG_CONFIG_HOME", root.getChildFile (".config").getFullPathName().toRawUTF8(), 1);
        ::setenv ("XDG_DATA_HOME", root.getChildFile (".local/share").getFullPathName().toRawUTF8(), 1);
        ::unsetenv ("XDG_DOCUMENTS_DIR");
    }

    void TearDown() override { root.deleteRecursively(); }

private:
    juce::File root;
};

[[maybe_unused]] const auto* const suiteHome = testing::AddGlobalTestEnvironment (new SuiteHome);
} // namespace
