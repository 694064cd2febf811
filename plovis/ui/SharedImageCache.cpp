#include "plovis/ui/SharedImageCache.h"

#include <charconv>

namespace plovis
{
namespace
{
// Held by the cache alone: no editor draws it any more.
bool unused (const juce::Image& image) { return image.getReferenceCount() <= 1; }
} // namespace

JUCE_IMPLEMENT_SINGLETON (SharedImageCache)

SharedImageCache::~SharedImageCache() { clearSingletonInstance(); }

size_t SharedImageCache::bytesOf (const juce::Image& image)
{
    if (! image.isValid())
        return 0;

    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    return (size_t) pixels.lineStride * (size_t) image.getHeight();
}

juce::String SharedImageCache::keyOf (float scale)
{
    // The shortest text that reads back as the same float.
    char text[32];
    const auto end = std::to_chars (std::begin (text), std::end (text), scale).ptr;
    return juce::String (text, (size_t) (end - text));
}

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

std::list<SharedImageCache::Entry>::iterator SharedImageCache::drop (std::list<Entry>::iterator entry)
{
    bytes -= entry->bytes;
    index.erase (entry->key);
    return entries.erase (entry);
}

void SharedImageCache::trim()
{
    // Oldest first, and only images nobody else holds: dropping one in use would free nothing, and
    // the static surfaces of an open editor must outlive whatever is rendered meanwhile.
    for (auto it = entries.end(); bytes > budget && it != entries.begin();)
    {
        --it;
        if (unused (it->image))
            it = drop (it);
    }
}

void SharedImageCache::dropUnused()
{
    for (auto it = entries.begin(); it != entries.end();)
        it = unused (it->image) ? drop (it) : std::next (it);
}

void SharedImageCache::clear()
{
    entries.clear();
    index.clear();
    bytes = 0;
    renders = 0;
}
} // namespace plovis
