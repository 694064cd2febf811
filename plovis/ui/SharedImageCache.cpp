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
    // The newest image stays even when it alone is over the budget.
    while (bytes > budget && entries.size() > 1)
    {
        const auto& oldest = entries.back();
        bytes -= oldest.bytes;
        index.erase (oldest.key);
        entries.pop_back();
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
