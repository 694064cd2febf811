/*
 * Forwards each editor request straight to the processor and keeps no state or cache of its own.
 * Copies of the surface therefore act on the same processor, and every call sees its values at
 * that moment. The const on these methods covers only the surface: many of them hand out
 * references through which the processor can be changed.
 */
#include "plovis/core/EditorSurface.h"

#include "plovis/core/PlovisProcessor.h"

namespace plovis
{
// Only binds the reference; nothing is read from the processor here.
EditorSurface::EditorSurface (PlovisProcessor& p) noexcept
    : processor (p)
{
}

juce::AudioProcessor& EditorSurface::getAudioProcessor() const noexcept { return processor; }

juce::AudioProcessorValueTreeState& EditorSurface::getParameterState() const noexcept
{
    return processor.apvts;
}

// These references point into the processor and must not outlive it.
juce::UndoManager& EditorSurface::getUndoManager() const noexcept { return processor.undoManager; }
PresetManager& EditorSurface::getPresetManager() const noexcept { return processor.presetManager; }
ABCompare& EditorSurface::getABCompare() const noexcept { return processor.abCompare; }

juce::RangedAudioParameter* EditorSurface::getBypassParameter() const noexcept
{
    // The cast gives null both for a missing parameter and for one that is not ranged, so callers
    // must check.
    return dynamic_cast<juce::RangedAudioParameter*> (processor.getBypassParameter());
}

LevelMeterSource& EditorSurface::getInputMeter() const noexcept { return processor.inputMeter; }
LevelMeterSource& EditorSurface::getOutputMeter() const noexcept { return processor.outputMeter; }
AnalyzerFifo& EditorSurface::getInputAnalyzerFifo() const noexcept { return processor.inputAnalyzerFifo; }
AnalyzerFifo& EditorSurface::getOutputAnalyzerFifo() const noexcept { return processor.outputAnalyzerFifo; }

bool EditorSurface::isDeltaOn() const noexcept { return processor.delta.load(); }
void EditorSurface::setDelta (bool on) noexcept { processor.delta.store (on); }

bool EditorSurface::isMatchOn() const noexcept { return processor.match.load(); }

void EditorSurface::setMatchByHand (bool on) noexcept
{
    // Cleared before match is stored, so the hand-made choice is not published while this flag
    // still stands from an earlier matched bypass.
    processor.matchedBypassActive.store (false);
    processor.match.store (on);
}

float EditorSurface::getMatchGainDb() const noexcept { return processor.matchGainDb.load(); }

bool EditorSurface::isMatchedBypassActive() const noexcept { return processor.matchedBypassActive.load(); }
bool EditorSurface::toggleMatchedBypass() { return processor.toggleMatchedBypass(); }

float EditorSurface::getUiScale() const { return processor.getUiScale(); }
void EditorSurface::setUiScale (float scale) { processor.setUiScale (scale); }

// A ValueTree is a handle to shared data: edits made through the returned tree change the
// processor's own state.
juce::ValueTree EditorSurface::getInstanceState() const { return processor.apvts.state; }

void EditorSurface::takeWaitingRestore() const { processor.getStateHandover().takeWaitingRestore(); }

void EditorSurface::addRestoreListener (StateHandover::Listener* listener) const
{
    // The surface keeps no list of listeners, so one added through this copy can be removed
    // through another.
    processor.getStateHandover().addListener (listener);
}

void EditorSurface::removeRestoreListener (StateHandover::Listener* listener) const
{
    processor.getStateHandover().removeListener (listener);
}

//==============================================================================
EditorSurface PlovisProcessor::getEditorSurface() { return EditorSurface (*this); }
} // namespace plovis
