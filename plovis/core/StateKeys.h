#pragma once

#include <juce_data_structures/juce_data_structures.h>

// The value-tree names the state, the snapshots and the presets share, made once at load.
namespace plovis::keys
{
inline const juce::Identifier param { "PARAM" };
inline const juce::Identifier id { "id" };
inline const juce::Identifier value { "value" };
inline const juce::Identifier snapshot { "SNAPSHOT" };
inline const juce::Identifier abCompare { "AB_COMPARE" };
inline const juce::Identifier active { "active" };
inline const juce::Identifier presetName { "presetName" };
inline const juce::Identifier uiScale { "uiScale" };
inline const juce::Identifier sarikFinish { "sarikFinish" };
inline const juce::Identifier stateVersion { "stateVersion" };
inline const juce::Identifier savedBy { "savedBy" };

/** The parameter state's type: the root tag of the state chunk's XML. */
inline const juce::Identifier stateType { "PLOVIS_STATE" };

/** The framework's own parameter, always the last one. */
inline const juce::String bypassId { "bypass" };
} // namespace plovis::keys
