/*
 * Draws a label from its kept picture, calling render only when that picture is stale.
 */
#include "plovis/ui/LabelSlot.h"

namespace plovis
{
void LabelSlot::draw (juce::Graphics& g,
                      const juce::Component& component,
                      const juce::String& key,
                      float scale,
                      juce::Point<float> topLeft,
                      const std::function<juce::Image()>& render)
{
    // An invalid image is rendered again even under an unchanged key and scale.
    if (key != shownKey || scale != shownScale || ! image.isValid())
    {
        image = render();
        shownKey = key;
        shownScale = scale;
        ++renders;
    }

    device.drawSnapped (g, component, image, key, topLeft, scale);
}
} // namespace plovis
