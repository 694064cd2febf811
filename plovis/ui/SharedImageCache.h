#pragma once

#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <list>
#include <unordered_map>

namespace plovis
{
/** Rendered images shared by every editor of the process (plates, textures, cached layers and
    their device copies), stored under a key that names everything the picture depends on, so a
    second editor finds what the first one rendered. It stays bounded rather than emptying when the
    last editor closes: hosts close and reopen editors all the time, and reopening should cost
    nothing. Past its byte budget it drops the least recently used images that no editor holds any
    more; images in use stay, so the budget bounds what is kept beyond them.

    Only pictures of what an editor at rest shows belong here, each under a key that names what it
    depends on: a picture that carries a value (a label's text that follows a parameter or the
    audio) would be stored once per value shown, and lives in a LabelSlot of its own instead.
    Message thread only. */
class SharedImageCache final : public juce::DeletedAtShutdown
{
public:
    static constexpr size_t defaultByteBudget = size_t (96) << 20;

    explicit SharedImageCache (size_t byteBudget = defaultByteBudget)
        : budget (byteBudget)
    {
    }
    ~SharedImageCache() override;

    /** The image stored under a key, made by make on a miss. */
    juce::Image get (const juce::String& key, const std::function<juce::Image()>& make);

    /** How many images were made since the process started (or the last clear). */
    int getRenders() const noexcept { return renders; }
    size_t getBytes() const noexcept { return bytes; }
    int size() const noexcept { return static_cast<int> (entries.size()); }

    /** Drops every image and resets the render count. */
    void clear();

    /** Drops the images nobody but the cache holds: what no open editor shows. */
    void dropUnused();

    /** Names a scale for a key exactly: images made at scales that differ at all are kept apart,
        since each is drawn back at the scale it was made at. */
    static juce::String keyOf (float scale);

    /** The bytes an image's pixels take, rows padded as JUCE's software images pad them. */
    static size_t bytesOf (const juce::Image& image);

    JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL (SharedImageCache)

private:
    struct Entry
    {
        juce::String key;
        juce::Image image;
        size_t bytes;
    };

    std::list<Entry> entries; // most recently used first
    std::unordered_map<juce::String, std::list<Entry>::iterator> index;
    size_t budget;
    size_t bytes = 0;
    int renders = 0;

    void trim();
    std::list<Entry>::iterator drop (std::list<Entry>::iterator entry);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SharedImageCache)
};
} // namespace plovis
