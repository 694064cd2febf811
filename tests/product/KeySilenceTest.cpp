#include "ProductUnderTest.h"

#include "ostrel/processor/ParamIDs.h"

#include <gtest/gtest.h>

#include <limits>

using ostrel::test::ProductUnderTest;
namespace id = ostrel::ParamIDs;

namespace
{
constexpr double rate = 44100.0;
constexpr int blocksInHalfASecond = 22050 / ProductUnderTest::blockSize; // 43 blocks: 22016 samples

float tone (std::int64_t t, int) { return 0.25f * std::sin (0.03f * (float) t); }
float faintKey (std::int64_t, int) { return 2.0e-5f; }
float belowThreshold (std::int64_t, int) { return 0.5e-5f; }

struct ExternalKey : ProductUnderTest
{
    explicit ExternalKey (bool sidechainBus)
    {
        set (id::externalSc, 1.0f);
        start (rate, sidechainBus);
    }

    bool silent() const { return keySilent.load(); }
};
} // namespace

// Without a side-chain bus the engine detects on its input, and after more than half a second
// without a key the editor is asked to warn.
TEST (KeySilence, WithoutAKeyBusDetectionUsesTheInputAndWarnsAfterHalfASecond)
{
    ExternalKey product (false);

    for (int block = 0; block < blocksInHalfASecond; ++block)
    {
        product.process (tone);
        ASSERT_FALSE (product.silent()) << block;
    }
    EXPECT_FALSE (product.reducer.params.sidechain);

    product.process (tone);
    EXPECT_TRUE (product.silent());
}

TEST (KeySilence, KeySignalClearsTheWarningAtOnce)
{
    ExternalKey product (true);
    product.run (0.6, tone, belowThreshold);
    ASSERT_TRUE (product.silent()) << "a key below 1e-5 is silence";
    EXPECT_TRUE (product.reducer.params.sidechain);

    product.process (tone, faintKey);
    EXPECT_FALSE (product.silent());

    product.run (0.4, tone);
    EXPECT_FALSE (product.silent()) << "the count started again with the key signal";
}

// The count runs while External Sidechain is off, so switching it on after a silent stretch
// warns at once; switching it off clears the warning.
TEST (KeySilence, SwitchFollowsAtTheNextBlock)
{
    ExternalKey product (false);
    product.set (id::externalSc, 0.0f);
    product.run (1.0, tone);
    EXPECT_FALSE (product.silent());

    product.set (id::externalSc, 1.0f);
    product.process (tone);
    EXPECT_TRUE (product.silent());

    product.set (id::externalSc, 0.0f);
    product.process (tone);
    EXPECT_FALSE (product.silent());
}

TEST (KeySilence, NeverWarnsWhileBypassed)
{
    ExternalKey product (false);
    product.run (1.0, tone);
    ASSERT_TRUE (product.silent());

    product.set ("bypass", 1.0f);
    product.run (0.05, tone); // past the 30 ms crossfade
    EXPECT_FALSE (product.silent());
    product.run (1.0, tone);
    EXPECT_FALSE (product.silent());
}

// Hours without a key must not wrap the count round to "the key just went quiet".
TEST (KeySilence, CountHoldsInsteadOfOverflowing)
{
    using Product = ostrel::OstrelProcessor;
    constexpr auto largest = std::numeric_limits<int>::max();

    EXPECT_EQ (Product::addSilentSamples (22016, 512), 22528);
    EXPECT_EQ (Product::addSilentSamples (largest - 100, 512), largest);
    EXPECT_EQ (Product::addSilentSamples (largest, 4096), largest);
}
