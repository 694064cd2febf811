#include "ostrel/processor/OstrelProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter() { return new ostrel::OstrelProcessor(); }
