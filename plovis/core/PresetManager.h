#pragma once

#include "plovis/core/FactoryPreset.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace plovis
{
/** The product's presets: factory presets, the user's preset files, favourites and the default
    preset, with the operations the editor calls. Message thread only.

    The loaded preset's name lives in the parameter state's "presetName" property, so it
    travels with the plug-in state. */
class PresetManager : public juce::ChangeBroadcaster
{
public:
    struct Entry
    {
        juce::String name;
        juce::String category;
        bool isFactory = false;
        int factoryIndex = -1;
        juce::File file;
        juce::String description;
    };

    /** One line of the preset browser: a section or count header, or a preset. */
    struct Row
    {
        bool isHeader = false;
        juce::String text;
        int entryIndex = -1;
    };

    /** A parameter a load leaves as it was, with its normalised value before the load. */
    using KeptValue = std::pair<juce::RangedAudioParameter*, float>;

    PresetManager (juce::AudioProcessorValueTreeState& state,
                   juce::String pluginName,
                   std::vector<FactoryPreset> factoryPresets);
    ~PresetManager() override;

    // The list, its folders and the favourites
    void rescan();
    juce::File getRootFolder() const;
    juce::File getUserPresetFolder() const;
    bool hasDefault() const;
    void loadFavourites();
    void saveFavourites();
    juce::String getFavouriteKey (int index) const;
    bool isFavourite (int index) const;
    void setFavourite (int index, bool on);
    static juce::String getCategoryLabel (const Entry& entry);

    // Loading
    void loadPreset (int index);
    void loadDefault();
    void loadDefaultFile();
    void loadInit();
    void revert();
    void stepPreset (int delta);

    // Files
    bool saveUserPreset (const juce::String& name, const juce::String& description);
    bool saveAsDefault();
    bool clearDefault();
    bool renamePreset (int index, const juce::String& newName);
    bool deletePreset (int index);

    juce::String getCurrentPresetName() const;

    /** Points currentIndex at the entry the state's "presetName" names, as a scan would, without
        reading the folder; called after the state was restored, so that stepping goes on from
        the restored preset. The name itself is left as it is. */
    void followPresetName();

    void setCurrentPreset (int index, const Entry& entry);
    static std::vector<KeptValue> captureKeptValues (juce::AudioProcessorValueTreeState& state,
                                                     const juce::String& pluginName,
                                                     bool withMix);

    // Edit detection, search and the browser's rows
    bool captureReference (const juce::String& name);
    bool isEdited();
    std::vector<int> search (const juce::String& query) const;
    std::vector<Row> getBrowserRows (const juce::String& query) const;

    /** Factory presets first, then user presets; rebuilt only by rescan. */
    std::vector<Entry> entries;

    /** Index into entries of the loaded preset, -1 when none. */
    int currentIndex = -1;

private:
    juce::AudioProcessorValueTreeState* state;
    juce::String pluginName;
    juce::String referenceName;
    bool referenceValid = false;
    std::map<juce::String, float> referenceValues;
    std::vector<FactoryPreset> factoryPresets;
    juce::StringArray favourites;

    bool isValidIndex (int index) const;
    bool isUserEntryInFolder (int index) const;
    juce::String makeUserPresetName (const juce::String& typedName) const;
    juce::File getDefaultFile() const;
    juce::File getFavouritesFile() const;
    void beginTransaction (const juce::String& name);
    void setPresetName (const juce::String& name);
    void loadWithoutPreset (const juce::String& transaction,
                            const juce::String& name,
                            const std::function<void()>& apply);
    bool applyEntry (const Entry& entry);
    void applyAutoReleaseRule();
    static void restoreKeptValues (const std::vector<KeptValue>& kept);
    bool writeDocument (const juce::File& target, const juce::String& description);
    void fillReference (const juce::ValueTree& document);
    bool captureEntryReference (const Entry& entry);
    int findFirstEntry (const juce::String& name) const;
    void replaceFavouriteKey (const juce::String& oldKey, const juce::String& newKey);
    void removeFavouriteKey (const juce::String& key);
    void appendSectionRows (std::vector<Row>& rows) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetManager)
};
} // namespace plovis
