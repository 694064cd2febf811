#pragma once

#include "plovis/ui/Skin.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

#include <memory>

namespace plovis
{
/** Owns the per-user settings file. It is released with JUCE's other shutdown objects, so the file
    saves its pending changes while JUCE is still alive; a plain function-local static would be
    destroyed after JUCE has shut down. The next request after a release opens the file afresh. */
class SettingsFile final : public juce::DeletedAtShutdown
{
public:
    SettingsFile();
    ~SettingsFile() override;

    juce::PropertiesFile& getFile() noexcept { return *file; }

    /** The options the file is opened with. */
    static juce::PropertiesFile::Options getOptions();

    /** "settings.xml" in the maker's folder under the user's application-data folder. */
    static juce::File getLocation();

    JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL (SettingsFile)

private:
    static constexpr juce::int64 maxFileBytes = 1024 * 1024;

    static juce::File refuseHostileFile (const juce::File& location);

    std::unique_ptr<juce::PropertiesFile> file;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsFile)
};

/** The settings file of the user; opened on first use. */
juce::PropertiesFile& getSettingsFile();

/** The skin an editor opens in: the user's choice from the settings file, unless a product forces
    its own. */
Skin readEffectiveSkin();

/** Remembers the user's choice of skin, saving the file at once when the value changed. */
void writeSkinChoice (Skin skin);
} // namespace plovis
