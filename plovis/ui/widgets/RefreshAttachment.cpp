#include "plovis/ui/widgets/RefreshAttachment.h"

namespace plovis
{
RefreshAttachment::RefreshAttachment (juce::Component& owner, std::function<void (double)> callback)
    : onRefresh (std::move (callback))
    , attachment (&owner,
                  [this]
                  {
                      if (onRefresh)
                          onRefresh (now());
                  })
{
}

double RefreshAttachment::now() noexcept { return juce::Time::getMillisecondCounterHiRes() * 0.001; }
} // namespace plovis
