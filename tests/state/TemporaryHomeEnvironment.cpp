#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cstdlib>

namespace
{
// Products built by these tests scan their preset folder and read their favourites from the
// user's documents; the whole suite runs in a home folder of its own so no real file is read
// or written.
class TemporaryHomeEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        root = juce::File::getSpecialLocation (juce::File::tempDirectory)
                   .getNonexistentChildFile ("plovis-state-home", {}, false);
        root.getChildFile (".config").createDirectory();
        ::setenv ("HOME", root.getFullPathName().toRawUTF8(), 1);
        ::setenv ("XDG_CONFIG_HOME", root.getChildFile (".config").getFullPathName().toRawUTF8(), 1);
        ::setenv ("XDG_DATA_HOME", root.getChildFile (".local/share").getFullPathName().toRawUTF8(), 1);
    }

    void TearDown() override { root.deleteRecursively(); }

private:
    juce::File root;
};

[[maybe_unused]] const auto* const environment =
    testing::AddGlobalTestEnvironment (new TemporaryHomeEnvironment);
} // namespace
