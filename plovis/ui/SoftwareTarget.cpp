/*
 * Reaches through a Graphics to the software renderer's image and clip, and draws images straight
 * into those pixels. SoftwareTarget::of captures the state in force, or returns nothing when the
 * renderer, image format or kind of clip doesn't suit, and the caller then has to draw through the
 * Graphics itself. blit cuts the source to the image, picks a row copy or a blend by format and
 * opacity, and repeats it for each clip rectangle.
 */
#include "plovis/ui/SoftwareTarget.h"

#include <atomic>
#include <cstring>

namespace plovis
{
namespace
{
using SavedState = juce::RenderingHelpers::SoftwareRendererSavedState;
using RectangleListRegion = juce::RenderingHelpers::ClipRegions<SavedState>::RectangleListRegion;
namespace Fillers = juce::RenderingHelpers::EdgeTableFillers;

/** The software renderer's present state: its stack of states is protected, and reached as a
    class derived from it may reach it. Never constructed. */
struct SoftwareRendererAccess final : juce::LowLevelGraphicsSoftwareRenderer
{
    // A pointer to a member named through the derived class still has the base's type, so it
    // applies to a plain renderer without a cast. Dereferencing the stack gives its current state.
    static SavedState& stateOf (juce::LowLevelGraphicsSoftwareRenderer& renderer)
    {
        return *(renderer.*(&SoftwareRendererAccess::stack));
    }
};

// Has static lifetime because a target keeps only a pointer to its clip.
const juce::RectangleList<int> nothing;
std::atomic<bool> targetsReached { true };

// Single-channel images are refused: the blits below know only these two pixel types.
bool isDrawable (juce::Image::PixelFormat format) noexcept
{
    return format == juce::Image::ARGB || format == juce::Image::RGB;
}

/** Draws the source placed at topLeft, within area (the part of it on the image). */
template <typename DestPixel, typename SourcePixel>
void blitThrough (const juce::RectangleList<int>& clip,
                  const juce::Image::BitmapData& dest,
                  const juce::Image::BitmapData& source,
                  juce::Point<int> topLeft,
                  juce::Rectangle<int> area,
                  int opacity)
{
    // The false turns off tiling, so the filler must only be asked for pixels the source covers;
    // intersecting with area ensures that.
    Fillers::ImageFill<DestPixel, SourcePixel, false> filler (dest, source, opacity, topLeft.x, topLeft.y);
    for (const auto& rectangle : clip)
        if (const auto part = rectangle.getIntersection (area); ! part.isEmpty())
            filler.handleEdgeTableRectangleFull (part.getX(), part.getY(), part.getWidth(), part.getHeight());
}

/** Copies rows of an opaque source of the destination's format: what blending them would give. */
void copyThrough (const juce::RectangleList<int>& clip,
                  const juce::Image::BitmapData& dest,
                  const juce::Image::BitmapData& source,
                  juce::Point<int> topLeft,
                  juce::Rectangle<int> area)
{
    // With topLeft at (10, 20), a part starting at (12, 25) reads from source pixel (2, 5). The
    // destination's stride sizes the copy for both, which is why the formats must match.
    for (const auto& rectangle : clip)
        if (const auto part = rectangle.getIntersection (area); ! part.isEmpty())
            for (auto y = part.getY(); y < part.getBottom(); ++y)
                std::memcpy (dest.getPixelPointer (part.getX(), y),
                             source.getPixelPointer (part.getX() - topLeft.x, y - topLeft.y),
                             (size_t) (part.getWidth() * dest.pixelStride));
}

// The destination's type is already chosen by blit; this chooses the source's. Whatever is not
// ARGB is RGB here, as blit has turned other formats away.
template <typename DestPixel>
void blitFrom (const juce::RectangleList<int>& clip,
               const juce::Image::BitmapData& dest,
               const juce::Image::BitmapData& source,
               juce::Point<int> topLeft,
               juce::Rectangle<int> area,
               int opacity)
{
    if (source.pixelFormat == juce::Image::ARGB)
        blitThrough<DestPixel, juce::PixelARGB> (clip, dest, source, topLeft, area, opacity);
    else
        blitThrough<DestPixel, juce::PixelRGB> (clip, dest, source, topLeft, area, opacity);
}
} // namespace

void SoftwareTarget::setEnabled (bool shouldReach) noexcept { targetsReached = shouldReach; }

bool SoftwareTarget::isEnabled() noexcept { return targetsReached.load(); }

// The target points into the renderer's own clip, so use it before the context's clip or saved
// state changes, and don't keep it beyond the paint call.
std::optional<SoftwareTarget> SoftwareTarget::of (juce::Graphics& g)
{
    if (! isEnabled())
        return {};

    auto* software = dynamic_cast<juce::LowLevelGraphicsSoftwareRenderer*> (&g.getInternalContext());
    if (software == nullptr)
        return {};

    auto& state = SoftwareRendererAccess::stateOf (*software);
    if (! isDrawable (state.image.getFormat()))
        return {};

    const auto transform = state.transform.getTransform();
    // Images are drawn at the opacity of the context's colour, as JUCE draws them.
    const auto opacity = state.fillType.colour.getAlpha();
    // No clip means everything is clipped away. An empty list still yields a target, one that
    // draws nothing, so the caller doesn't fall back to slower calls.
    if (state.clip == nullptr)
        return SoftwareTarget (state.image, transform, nothing, opacity);

    // Other clip shapes, such as edge tables with partial coverage, can't be given as whole
    // rectangles.
    if (const auto* region = dynamic_cast<const RectangleListRegion*> (state.clip.get()))
        return SoftwareTarget (state.image, transform, region->clip, opacity);
    return {};
}

// topLeft is in image pixels and the transform is not applied here, so callers map their
// coordinates first.
void SoftwareTarget::blit (const juce::Image& source, juce::Point<int> topLeft, bool sourceIsOpaque) const
{
    // Keeps raw pixel access inside both bitmaps: a source 50 wide placed at x = -10 leaves
    // columns 0 to 39 of the image, read from source column 10 on.
    const auto area = juce::Rectangle<int> (topLeft.x, topLeft.y, source.getWidth(), source.getHeight())
                          .getIntersection (image.getBounds());
    if (area.isEmpty() || imageOpacity == 0 || ! clip->intersects (area) || ! isDrawable (source.getFormat()))
        return;

    // Blending reads what is already there, hence readWrite. The image shares its pixels with the
    // context's, so this draws into the real target.
    const juce::Image::BitmapData dest (image, juce::Image::BitmapData::readWrite);
    const juce::Image::BitmapData pixels (source, juce::Image::BitmapData::readOnly);
    // A plain copy equals a blend only at full opacity with every source pixel opaque;
    // sourceIsOpaque is the caller's promise and is not checked.
    if (sourceIsOpaque && imageOpacity == 255 && dest.pixelFormat == juce::Image::ARGB
        && pixels.pixelFormat == juce::Image::ARGB)
        copyThrough (*clip, dest, pixels, topLeft, area);
    else if (dest.pixelFormat == juce::Image::ARGB)
        blitFrom<juce::PixelARGB> (*clip, dest, pixels, topLeft, area, imageOpacity);
    else
        blitFrom<juce::PixelRGB> (*clip, dest, pixels, topLeft, area, imageOpacity);
}
} // namespace plovis
