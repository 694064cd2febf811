#include "plovis/core/ABCompare.h"

namespace plovis
{
ABCompare::ABCompare (juce::AudioProcessorValueTreeState& stateToCompare)
    : state (&stateToCompare)
{
}

ABCompare::~ABCompare() = default;
} // namespace plovis
