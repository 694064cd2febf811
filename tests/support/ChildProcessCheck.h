#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>

#include <unistd.h>

namespace plovis::test
{
/** Runs `check` in a child process and expects it to return true there. Input that once
    crashed the process is tried this way, so a regression fails the one test instead of ending
    the whole suite, and one that once hung is stopped after `timeoutSeconds`. The child is a
    fresh start of the test executable that runs the same test up to this point (the
    "threadsafe" style of death tests), which works beside the threads JUCE and the sanitizers
    run. Whatever the check prints to stderr is shown on failure. */
inline void expectInChildProcess (const std::function<bool()>& check, unsigned int timeoutSeconds = 60)
{
    GTEST_FLAG_SET (death_test_style, "threadsafe");

    EXPECT_EXIT (
        {
            ::alarm (timeoutSeconds);
            const bool passed = check();
            std::fflush (nullptr);
            std::_Exit (passed ? 0 : 1);
        },
        testing::ExitedWithCode (0),
        "");
}
} // namespace plovis::test
