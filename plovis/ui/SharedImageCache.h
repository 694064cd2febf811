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

    Pictures of a passing state (a lit handle, a label's text while a drag changes it) are made
    momentary: kept only while something holds them, so that however many values a drag shows,
    the cache holds the one shown now. Message thread only. */
class SharedImageCache final : public juce::DeletedAtShutdown
{
public:
    static constexpr size_t defaultByteBudget = size_t (96) << 20;

    /** While one lives, the images the cache makes are momentary; the first time one is asked for
        again with none alive, it is kept like any other. */
    class ScopedMomentary
    {
    public:
        ScopedMomentary (SharedImageCache& c, bool momentary)
            : cache (c)
            , counted (momentary)
        {
            cache.momentaryScopes += counted ? 1 : 0;
        }
        ~ScopedMomentary() { cache.momentaryScopes -= counted ? 1 : 0; }

    private:
        SharedImageCache& cache;
        const bool counted;

        JUCE_DECLARE_NON_COPYABLE (ScopedMomentary)
    };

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

    /** Drops the momentary images nobody but the cache holds, as every image made does first. */
    void dropUnusedMomentary();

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
        bool momentary;
    };

    std::list<Entry> entries; // most recently used first
    std::unordered_map<juce::String, std::list<Entry>::iterator> index;
    size_t budget;
    size_t bytes = 0;
    int renders = 0;
    int momentaryScopes = 0;

    void trim();
    std::list<Entry>::iterator drop (std::list<Entry>::iterator entry);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SharedImageCache)
};
} // namespace plovis
