#include "plovis/ui/SharedImageCache.h"

namespace plovis
{
namespace
{
size_t bytesOf (const juce::Image& image)
{
    constexpr size_t bytesPerPixel = 4;
    return image.isValid() ? (size_t) image.getWidth() * (size_t) image.getHeight() * bytesPerPixel : 0;
}
} // namespace

JUCE_IMPLEMENT_SINGLETON (SharedImageCache)

SharedImageCache::~SharedImageCache() { clearSingletonInstance(); }

juce::Image SharedImageCache::get (const juce::String& key, const std::function<juce::Image()>& make)
{
    if (const auto found = index.find (key); found != index.end())
    {
        entries.splice (entries.begin(), entries, found->second);
        return found->second->image;
    }

    ++renders;
    auto image = make();
    const auto size = bytesOf (image);
    entries.push_front ({ key, image, size });
    index.emplace (key, entries.begin());
    bytes += size;
    trim();
    return image;
}

void SharedImageCache::trim()
{
    // Oldest first, and only images nobody else holds: dropping one in use would free nothing, and
    // the static surfaces of an open editor must outlive the stream of labels rendered meanwhile.
    for (auto it = entries.end(); bytes > budget && it != entries.begin();)
    {
        --it;
        if (it->image.getReferenceCount() > 1)
            continue;

        bytes -= it->bytes;
        index.erase (it->key);
        it = entries.erase (it);
    }
}

void SharedImageCache::clear()
{
    entries.clear();
    index.clear();
    bytes = 0;
    renders = 0;
}
} // namespace plovis
