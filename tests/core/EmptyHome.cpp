#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cstdlib>

namespace
{
/** Every processor made here builds a preset manager, which loads the user's default preset
    when there is one. The core tests run in an empty home folder of their own, so nothing the
    user (or another suite) saved can change a processor's starting values. */
class EmptyHome : public testing::Environment
{
public:
    void SetUp() override
    {
        folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                     .getNonexistentChildFile ("plovis-core-home", {}, false);
        folder.createDirectory();
        ::setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
        ::unsetenv ("XDG_CONFIG_HOME");
        ::unsetenv ("XDG_DOCUMENTS_DIR");
    }

    void TearDown() override { folder.deleteRecursively(); }

private:
    juce::File folder;
};

const auto* const emptyHome = testing::AddGlobalTestEnvironment (new EmptyHome);
} // namespace
