#pragma once

#include "ostrel/ui/ScreenGeometry.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

namespace ostrel
{
/** The two band edges Low and High as the screen's handles drag them: one change gesture per drag
    through each parameter's attachment, Low never above High nor High below Low, a fine mode and
    a reset to the default. A drag still open when this goes away is closed, so a host never sees
    a gesture that does not end. */
class BandEdges
{
public:
    /** onChange follows every value the attachments deliver (message thread). */
    BandEdges (juce::RangedAudioParameter& low,
               juce::RangedAudioParameter& high,
               juce::UndoManager* undoManager,
               std::function<void()> onChange);
    ~BandEdges();

    /** Reads both parameters' present values. */
    void sendInitialUpdate();

    float getLowHz() const noexcept { return lowHz; }
    float getHighHz() const noexcept { return highHz; }
    int getDragHandle() const noexcept { return dragHandle; }

    /** Starts dragging a handle (1 Low, 2 High) from its true position on the axis. */
    void beginDrag (int handle, float mouseX, const ScreenGeometry& geometry);
    /** Follows the mouse; fine moves a fifth of the distance. */
    void dragTo (float mouseX, bool fine, const ScreenGeometry& geometry);
    /** Ends a drag that is open. */
    void endDrag();

    /** Sets a handle's parameter to its default as one complete gesture. */
    void resetToDefault (int handle);

    static constexpr float fineFactor = 0.2f;

private:
    juce::RangedAudioParameter& lowParam;
    juce::RangedAudioParameter& highParam;
    std::function<void()> onChange;
    juce::ParameterAttachment lowAttachment;
    juce::ParameterAttachment highAttachment;
    float lowHz = 20.0f, highHz = 20000.0f;
    int dragHandle = 0;
    float dragX = 0.0f;
    float lastMouseX = 0.0f;

    juce::ParameterAttachment& attachmentOf (int handle) noexcept;
    juce::RangedAudioParameter& parameterOf (int handle) noexcept;

    JUCE_DECLARE_NON_COPYABLE (BandEdges)
};
} // namespace ostrel
