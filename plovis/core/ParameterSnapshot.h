#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

namespace plovis
{
/** A product may declare "release" and a boolean "autoRelease" that mirrors whether "release"
    sits at its minimum; the snapshot and state rules for the pair run only when both exist. */
inline const juce::String releaseId { "release" };
inline const juce::String autoReleaseId { "autoRelease" };

/** Normalised distance under which a value counts as unchanged and is left alone. */
inline constexpr float unchangedTolerance = 1.0e-7f;

/** Normalised "release" values up to this one mean automatic release. */
inline constexpr float releaseAtMinimumTolerance = 1.0e-4f;

/** A "SNAPSHOT" tree of the live parameters: one "PARAM" child ("id", plain "value") per
    ranged parameter except "bypass", in the processor's parameter order. */
juce::ValueTree captureSnapshot (juce::AudioProcessorValueTreeState& state);

/** Sets the parameters a snapshot lists, each inside its own change gesture, skipping values
    within 1e-7 (normalised) of the current one; then applies the auto-release rule. A "value"
    that is not a finite number stands for the parameter's default. */
void applySnapshot (juce::AudioProcessorValueTreeState& state, const juce::ValueTree& snapshot);

/** Every ranged parameter except "bypass" back to its default, by the same gesture rule. */
void resetToDefaults (juce::AudioProcessorValueTreeState& state);

/** Moves a parameter to a normalised target inside one change gesture with host notification;
    does nothing when the target is within 1e-7 of the current value. Returns true when it set. */
bool setParameterInGesture (juce::RangedAudioParameter& parameter, float normalisedTarget);

/** The number a stored value stands for: a number as it is, a text by the number it starts
    with after any white space ("12 %" reads 12, as JUCE reads it), and nothing for a text that
    starts with no number or for any other kind of value. Preset files and state chunks both read
    their values by this one rule. */
std::optional<double> readStoredNumber (const juce::var& storedValue);

/** True when a stored value reads as a number that reaches the parameter as a finite float. */
bool isUsablePlainValue (const juce::var& storedValue);

/** A stored plain value made safe for the parameter: a void value reads as 0, and one that is
    not usable (no number, NaN, infinities, out of float range) gives the parameter's default. */
float sanitisedPlainValue (const juce::RangedAudioParameter& parameter, const juce::var& storedValue);

/** Rewrites the child's "value", when it has one, to the plain value the rule above reads from
    it, so that whatever reads the tree afterwards (JUCE's parameter state included) gets that
    number and no other. */
void settleStoredValue (const juce::RangedAudioParameter& parameter, juce::ValueTree& child);

/** A stored whole number (a slot index, a version) clamped to lo..hi; anything that is not a
    finite number reads as lo. Read through double, so a huge text never overflows an int. */
int readClampedInt (const juce::var& storedValue, int lo, int hi);

/** The parameter's default in its own units. */
float defaultPlainValue (const juce::RangedAudioParameter& parameter);

/** Sets "value" of every child whose "id" is "autoRelease" to 1 when the live "release" sits at
    its minimum, else 0; does nothing unless the state has both parameters. */
void writeAutoReleaseFlag (juce::AudioProcessorValueTreeState& state, juce::ValueTree& tree);
} // namespace plovis
