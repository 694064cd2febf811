#include "ostrel/ui/BandEdges.h"

#include <cmath>

namespace ostrel
{
BandEdges::BandEdges (juce::RangedAudioParameter& low,
                      juce::RangedAudioParameter& high,
                      juce::UndoManager* undoManager,
                      std::function<void()> changed)
    : lowParam (low)
    , highParam (high)
    , onChange (std::move (changed))
    , lowAttachment (
          low,
          [this] (float hz)
          {
              lowHz = hz;
              if (onChange)
                  onChange();
          },
          undoManager)
    , highAttachment (
          high,
          [this] (float hz)
          {
              highHz = hz;
              if (onChange)
                  onChange();
          },
          undoManager)
{
}

// Gone with the screen that follows the drags: the host still sees the gesture end, the screen no
// longer hears of it.
BandEdges::~BandEdges() { endDrag(); }

void BandEdges::sendInitialUpdate()
{
    lowAttachment.sendInitialUpdate();
    highAttachment.sendInitialUpdate();
}

juce::ParameterAttachment& BandEdges::attachmentOf (int handle) noexcept
{
    return handle == 1 ? lowAttachment : highAttachment;
}

juce::RangedAudioParameter& BandEdges::parameterOf (int handle) noexcept
{
    return handle == 1 ? lowParam : highParam;
}

void BandEdges::beginDrag (int handle, float mouseX, const ScreenGeometry& geometry)
{
    if (handle != 1 && handle != 2)
        return;

    endDrag();
    dragHandle = handle;
    dragX = geometry.frequencyToX (handle == 1 ? lowHz : highHz);
    lastMouseX = mouseX;
    attachmentOf (handle).beginGesture();
}

void BandEdges::dragTo (float mouseX, bool fine, const ScreenGeometry& geometry)
{
    if (dragHandle == 0)
        return;

    dragX += (mouseX - lastMouseX) * (fine ? fineFactor : 1.0f);
    lastMouseX = mouseX;

    const auto& range = parameterOf (dragHandle).getNormalisableRange();
    const auto hz = geometry.xToFrequency (dragX);
    if (! std::isfinite (hz))
        return;

    const auto clamped = juce::jlimit (range.start, range.end, hz);
    const auto value = dragHandle == 1 ? juce::jmin (highHz, clamped) : juce::jmax (lowHz, clamped);
    attachmentOf (dragHandle).setValueAsPartOfGesture (value);
}

void BandEdges::endDrag()
{
    if (dragHandle == 0)
        return;

    attachmentOf (dragHandle).endGesture();
    dragHandle = 0;
}

void BandEdges::resetToDefault (int handle)
{
    if (handle != 1 && handle != 2)
        return;

    auto& parameter = parameterOf (handle);
    attachmentOf (handle).setValueAsCompleteGesture (parameter.convertFrom0to1 (parameter.getDefaultValue()));
}
} // namespace ostrel
