#include "plovis/ui/widgets/RefreshAttachment.h"

#include "plovis/ui/XEventDrain.h"

namespace plovis
{
RefreshAttachment::RefreshAttachment (juce::Component& owner, std::function<void (double)> callback)
    : showing (owner)
    , onRefresh (std::move (callback))
    , attachment (&owner,
                  [this]
                  {
                      if (onRefresh)
                          onRefresh (now());
                      // Just after this step the window checks for finished shared-memory
                      // paints, which reads the X connection: what it leaves queued is
                      // dispatched as soon as the frame is done.
                      XEventDrain::afterXlibCall();
                  })
{
}

double RefreshAttachment::now() noexcept { return juce::Time::getMillisecondCounterHiRes() * 0.001; }

RefreshAttachment::ShowingState::ShowingState (juce::Component& c)
    : juce::ComponentMovementWatcher (&c)
    , owner (c)
{
    update();
}

void RefreshAttachment::ShowingState::update()
{
    // Asked only when something that decides it has changed; the answer may have read the X
    // connection (a window's minimised state).
    showing = owner.isShowing();
    XEventDrain::afterXlibCall();
}
} // namespace plovis
