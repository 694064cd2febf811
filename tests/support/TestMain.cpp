#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

// JUCE stays initialised for the whole run, as it is inside a host: value trees, message
// manager checks, timers and fonts all expect it.
int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
