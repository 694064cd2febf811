/*
 * Saves parameter values to a ValueTree and puts them back, leaving the bypass parameter out in
 * both directions. Snapshots hold plain values, not normalised ones; on the way in, each is
 * checked by sanitisedPlainValue(), converted to 0..1 and set through setParameterInGesture().
 * Where both "autoRelease" and Release exist, capturing derives the flag from Release, and
 * applying moves Release to its minimum if the flag is on. The number readers at the end also
 * accept values stored as text.
 */
#include "plovis/core/ParameterSnapshot.h"

#include "plovis/core/StateKeys.h"

#include <cmath>
#include <limits>

namespace plovis
{
namespace
{
template <typename Visitor>
void forEachSnapshotParameter (juce::AudioProcessorValueTreeState& state, Visitor&& visit)
{
    for (auto* parameter : state.processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            if (ranged->paramID != keys::bypassId)
                visit (*ranged);
}

bool releaseIsAtMinimum (const juce::RangedAudioParameter& release)
{
    return release.getValue() <= releaseAtMinimumTolerance;
}

// A product that processes Release at its minimum as automatic release must not be left with
// "autoRelease" on and a manual Release value: the two would disagree about what is heard.
void applyAutoReleaseRule (juce::AudioProcessorValueTreeState& state)
{
    auto* autoRelease = state.getParameter (autoReleaseId);
    auto* release = state.getParameter (releaseId);

    if (autoRelease == nullptr || release == nullptr)
        return;

    // The minimum is taken to a plain value and back, so the target is the position the range
    // itself gives for its lowest value.
    if (autoRelease->getValue() >= 0.5f && ! releaseIsAtMinimum (*release))
        setParameterInGesture (*release, release->convertTo0to1 (release->convertFrom0to1 (0.0f)));
}
} // namespace

juce::ValueTree captureSnapshot (juce::AudioProcessorValueTreeState& state)
{
    juce::ValueTree snapshot (keys::snapshot);

    forEachSnapshotParameter (
        state,
        [&snapshot] (juce::RangedAudioParameter& parameter)
        {
            juce::ValueTree child (keys::param);
            child.setProperty (keys::id, parameter.paramID, nullptr);
            child.setProperty (
                keys::value, static_cast<double> (parameter.convertFrom0to1 (parameter.getValue())), nullptr);
            snapshot.appendChild (child, nullptr);
        });

    // Runs after the children are added, because it overwrites the "autoRelease" value captured
    // among them.
    writeAutoReleaseFlag (state, snapshot);
    return snapshot;
}

void applySnapshot (juce::AudioProcessorValueTreeState& state, const juce::ValueTree& snapshot)
{
    for (const auto& child : snapshot)
    {
        const auto id = child[keys::id].toString();

        if (id == keys::bypassId)
            continue;

        // An ID this processor does not have is skipped, and parameters absent from the snapshot
        // keep their current value.
        if (auto* parameter = state.getParameter (id))
            setParameterInGesture (
                *parameter, parameter->convertTo0to1 (sanitisedPlainValue (*parameter, child[keys::value])));
    }

    // Waits until the loop is done, since the rule compares two parameters whose children may come
    // in either order.
    applyAutoReleaseRule (state);
}

void resetToDefaults (juce::AudioProcessorValueTreeState& state)
{
    forEachSnapshotParameter (
        state,
        [] (juce::RangedAudioParameter& parameter)
        { setParameterInGesture (parameter, parameter.convertTo0to1 (defaultPlainValue (parameter))); });
}

bool setParameterInGesture (juce::RangedAudioParameter& parameter, float normalisedTarget)
{
    // An unchanged parameter gets no gesture, so the host sees no empty edit; the result tells the
    // caller whether anything was sent.
    if (std::abs (normalisedTarget - parameter.getValue()) < unchangedTolerance)
        return false;

    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (normalisedTarget);
    parameter.endChangeGesture();
    return true;
}

std::optional<double> readStoredNumber (const juce::var& storedValue)
{
    if (storedValue.isInt() || storedValue.isInt64() || storedValue.isDouble() || storedValue.isBool())
        return static_cast<double> (storedValue);

    if (! storedValue.isString())
        return {};

    // Text needs a digit after an optional sign and point before it is parsed, so "abc" and "inf"
    // give no value instead of passing as a number. "-.5" gives -0.5. The check moves a copy, so
    // parsing still starts at the sign.
    const auto text = storedValue.toString();
    auto start = text.getCharPointer().findEndOfWhitespace();
    auto mantissa = start;

    if (*mantissa == '+' || *mantissa == '-')
        ++mantissa;

    if (! (mantissa.isDigit() || (*mantissa == '.' && (mantissa + 1).isDigit())))
        return {};

    return juce::CharacterFunctions::readDoubleValue (start);
}

bool isUsablePlainValue (const juce::var& storedValue)
{
    // The limit is float's, as the value is cast to float later: 1e300 is finite as a double but
    // is refused.
    const auto value = readStoredNumber (storedValue);
    return value.has_value() && std::isfinite (*value)
           && std::abs (*value) <= std::numeric_limits<float>::max();
}

float sanitisedPlainValue (const juce::RangedAudioParameter& parameter, const juce::var& storedValue)
{
    // A missing value reads as 0, whereas one that is present but unusable falls back to the
    // parameter's default.
    if (storedValue.isVoid())
        return 0.0f;

    return isUsablePlainValue (storedValue) ? static_cast<float> (*readStoredNumber (storedValue))
                                            : defaultPlainValue (parameter);
}

void settleStoredValue (const juce::RangedAudioParameter& parameter, juce::ValueTree& child)
{
    if (! child.hasProperty (keys::value))
        return;

    // Compares as double, so text such as "3.5" that already reads as the settled number stays
    // text, while 0.1 is rewritten with its nearest float value.
    const auto stored = child[keys::value];
    const auto settled = static_cast<double> (sanitisedPlainValue (parameter, stored));

    // NaN never equals itself, so a stored NaN is always rewritten.
    if (! (static_cast<double> (stored) == settled))
        child.setProperty (keys::value, settled, nullptr);
}

int readClampedInt (const juce::var& storedValue, int lo, int hi)
{
    // Clamped while still a double, because casting an out-of-range double to int is undefined.
    // Fractions are cut off (7.9 gives 7), and lo must not exceed hi.
    const auto value = static_cast<double> (storedValue);
    return std::isfinite (value) ? static_cast<int> (juce::jlimit ((double) lo, (double) hi, value)) : lo;
}

float defaultPlainValue (const juce::RangedAudioParameter& parameter)
{
    return parameter.convertFrom0to1 (parameter.getDefaultValue());
}

void writeAutoReleaseFlag (juce::AudioProcessorValueTreeState& state, juce::ValueTree& tree)
{
    auto* release = state.getParameter (releaseId);

    if (release == nullptr || state.getParameter (autoReleaseId) == nullptr)
        return;

    // The flag follows Release's position and not the current "autoRelease" value.
    const auto flag = releaseIsAtMinimum (*release) ? 1.0 : 0.0;

    // ValueTree copies share their node, so writing through `child` changes the caller's tree. A
    // tree without that child gets none added.
    for (auto child : tree)
        if (child[keys::id].toString() == autoReleaseId)
            child.setProperty (keys::value, flag, nullptr);
}
} // namespace plovis
