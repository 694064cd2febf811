#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace plovis
{
/** Marks a bulk parameter operation (a preset, default or Init load, an A/B switch) that has
    opened its own named undo transaction and now changes parameters one gesture at a time.
    While one is alive for a processor, that processor's gesture listener records gestures
    without starting new transactions, so the whole operation stays one undo step.
    Message thread only; scopes nest. */
class ScopedBulkChange
{
public:
    explicit ScopedBulkChange (juce::AudioProcessorValueTreeState& state)
        : processor (&state.processor)
        , outer (innermost)
    {
        innermost = this;
    }

    ~ScopedBulkChange() { innermost = outer; }

    ScopedBulkChange (const ScopedBulkChange&) = delete;
    ScopedBulkChange& operator= (const ScopedBulkChange&) = delete;

    static bool isActiveFor (const juce::AudioProcessor& candidate)
    {
        for (auto* scope = innermost; scope != nullptr; scope = scope->outer)
            if (scope->processor == &candidate)
                return true;

        return false;
    }

private:
    const juce::AudioProcessor* processor;
    ScopedBulkChange* outer;

    static inline thread_local ScopedBulkChange* innermost = nullptr;
};
} // namespace plovis
