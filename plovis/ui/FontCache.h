#pragma once

#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>

#include <array>

namespace plovis
{
/** Turns the embedded font files into typefaces, once each per process, and keeps them until
    JUCE shuts down. Fonts made earlier hold their own references and outlive the cache. The faces
    are read from memory without JUCE's list of installed fonts, so the first one costs the same
    on any desktop, however many fonts it has. */
class FontCache final : public juce::DeletedAtShutdown
{
public:
    enum class Family
    {
        geist,        // Regular, Medium, SemiBold, Bold, ExtraBold
        geistTabular, // the same weights with tabular figures in place of the proportional ones
        label,        // Roboto Condensed Medium, Bold
        text,         // Inter Regular, Medium, SemiBold, Bold
        wordmark      // Sedgwick Ave, Sedgwick Ave Display
    };

    FontCache() = default;
    ~FontCache() override;

    /** The typeface of a family at an index, clamped to the family's range. */
    juce::Typeface::Ptr get (Family family, int index);

    /** The number of faces in a family. */
    static int size (Family family) noexcept;

    /** Every face of every family, one slot each. */
    static constexpr size_t slotCount = 18;

    JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL (FontCache)

private:
    std::array<juce::Typeface::Ptr, slotCount> slots;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FontCache)
};
} // namespace plovis
