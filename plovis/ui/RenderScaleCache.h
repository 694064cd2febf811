#pragma once

namespace plovis
{
/** The render scale an editor keeps for its widgets' cached layers. getRenderScale finds the
    nearest ancestor holding one; during a live resize it keeps returning the scale seen when the
    resize began, so layers are not re-rendered at every intermediate size. */
struct RenderScaleCache
{
    virtual ~RenderScaleCache() = default;

    bool liveResize = false;
    float cachedRenderScale = 0.0f;
};
} // namespace plovis
