/*
 * Keeps one list of factory and user presets, and loads, saves, renames, deletes and searches
 * them. Indices are positions in entries, so they hold only until the next rescan. The name stored
 * in the state tree identifies the current preset across rescans, and currentIndex is found again
 * from it. loadPreset, loadDefault and loadInit each open an undo transaction, capture the values
 * to keep, apply the new settings, put the kept values back and then announce the new name.
 * isEdited compares the live parameters with a cached reference, which is dropped when the list or
 * the default file changes.
 */
#include "plovis/core/PresetManager.h"

#include "plovis/core/DesktopFolders.h"
#include "plovis/core/DesktopTrash.h"
#include "plovis/core/FavouritesFile.h"
#include "plovis/core/ParameterSnapshot.h"
#include "plovis/core/PresetFile.h"
#include "plovis/core/PresetFolder.h"
#include "plovis/core/PresetNameRules.h"
#include "plovis/core/ScopedBulkChange.h"
#include "plovis/core/StateKeys.h"

#include <algorithm>
#include <cmath>

namespace plovis
{
namespace
{
const juce::String makerFolderName { "Wendrake Engineering" };
const juce::String userPresetFolderName { "Presets" };
const juce::String favouritesFileName { "Favourites.txt" };
const juce::String userCategory { "User" };
const juce::String factoryLabel { "Factory" };
const juce::String favouritesHeader { "Favourites" };
const juce::String noMatchesHeader { "No presets match" };
const juce::String factoryKeyPrefix { "F:" };
const juce::String userKeyPrefix { "U:" };

const juce::String loadPresetTransaction { "Load preset" };
const juce::String loadDefaultTransaction { "Load default" };
const juce::String loadInitTransaction { "Load init" };

// The products whose Mix is a setting of the session rather than of the sound.
const juce::StringArray productsKeepingMix { "Drulan", "Vennor" };
// Parameters whose present values survive loading a preset, the default or the initial settings.
const juce::StringArray alwaysKeptIds { "autoGain", "levelMatch" };
const juce::String mixId { "mix" };

// Normalised distance beyond which a parameter counts as moved away from its preset.
constexpr float editedTolerance = 5.0e-4f;

juce::String userKey (const juce::String& name) { return userKeyPrefix + name; }

// Spaces split terms, except inside double quotes; the quotes themselves are not searched for.
juce::StringArray splitSearchTerms (const juce::String& trimmedQuery)
{
    juce::StringArray terms;
    juce::String term;
    bool quoted = false;

    for (auto p = trimmedQuery.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();

        // A quote only switches the mode, so the query warm "big room" gives the two terms warm
        // and big room. A quote that is not closed runs to the end of the query.
        if (c == '"')
            quoted = ! quoted;
        else if (c == ' ' && ! quoted)
            terms.add (std::exchange (term, {}));
        else
            term << juce::String::charToString (c);
    }

    // The last term has no space after it to add it. Two spaces in a row leave an empty term in
    // the list, which matches any text and so does not narrow the search.
    terms.add (term);
    return terms;
}

juce::String countHeader (size_t count)
{
    if (count == 0)
        return noMatchesHeader;

    return juce::String ((juce::int64) count) + (count == 1 ? " preset" : " presets");
}
} // namespace

// Keeps a pointer to the state, which must therefore outlive the manager.
PresetManager::PresetManager (juce::AudioProcessorValueTreeState& stateToManage,
                              juce::String nameOfPlugin,
                              std::vector<FactoryPreset> presets)
    : state (&stateToManage)
    , pluginName (std::move (nameOfPlugin))
    , factoryPresets (std::move (presets))
{
    rescan();
    loadFavourites();

    if (hasDefault())
    {
        // Calls the inner loader directly, so nothing is kept from before and the stored name
        // stays as it is. Clearing the history afterwards means that undo cannot step back to the
        // settings from before construction.
        loadDefaultFile();

        if (auto* undo = state->undoManager)
            undo->clearUndoHistory();
    }
}

PresetManager::~PresetManager() = default;

//==============================================================================
void PresetManager::rescan()
{
    entries.clear();
    // The files may have changed under the same names, so the cached reference has to be read
    // again.
    referenceValid = false;

    // Factory presets come first, in the order given, and store their position so that their
    // values can be found in factoryPresets later. User presets follow with -1 and a file instead.
    for (size_t i = 0; i < factoryPresets.size(); ++i)
    {
        const auto& preset = factoryPresets[i];
        entries.push_back ({ preset.name, preset.category, true, (int) i, {}, preset.description });
    }

    for (const auto& file : PresetFolder::listPresetFiles (getUserPresetFolder()))
        entries.push_back ({ file.getFileNameWithoutExtension(),
                             userCategory,
                             false,
                             -1,
                             file,
                             PresetFile::readDescription (file) });

    // The old currentIndex pointed into the list just cleared, so it is looked up again by name.
    // This also sends the change message for the new list.
    followPresetName();
}

juce::File PresetManager::getRootFolder() const
{
    return DesktopFolders::documents().getChildFile (makerFolderName).getChildFile (pluginName);
}

juce::File PresetManager::getUserPresetFolder() const
{
    return getRootFolder().getChildFile (userPresetFolderName);
}

juce::File PresetManager::getDefaultFile() const
{
    return getRootFolder().getChildFile (PresetNameRules::defaultName + PresetFolder::extension);
}

juce::File PresetManager::getFavouritesFile() const
{
    return getRootFolder().getChildFile (favouritesFileName);
}

bool PresetManager::hasDefault() const { return getDefaultFile().existsAsFile(); }

//==============================================================================
void PresetManager::loadFavourites() { favourites = FavouritesFile::read (getFavouritesFile()); }

void PresetManager::saveFavourites()
{
    // The root folder may not exist yet, and the file cannot be written without it. If it cannot
    // be created, the favourites stay in memory only.
    if (getRootFolder().createDirectory().wasOk())
        FavouritesFile::write (getFavouritesFile(), favourites);
}

juce::String PresetManager::getFavouriteKey (int index) const
{
    if (! isValidIndex (index))
        return {};

    const auto& entry = entries[(size_t) index];
    // The prefix keeps a factory and a user preset of one name apart, as in F:Warm and U:Warm. A
    // key made from the name also stays right when a rescan shifts the indices.
    return (entry.isFactory ? factoryKeyPrefix : userKeyPrefix) + entry.name;
}

bool PresetManager::isFavourite (int index) const
{
    const auto key = getFavouriteKey (index);
    return key.isNotEmpty() && favourites.contains (key);
}

void PresetManager::setFavourite (int index, bool on)
{
    const auto key = getFavouriteKey (index);

    // Setting what is already set writes no file and sends no message.
    if (key.isEmpty() || on == isFavourite (index))
        return;

    if (on)
        favourites.add (key);
    else
        favourites.removeString (key);

    saveFavourites();
    sendChangeMessage();
}

juce::String PresetManager::getCategoryLabel (const Entry& entry)
{
    return entry.category.isEmpty() ? factoryLabel : entry.category;
}

//==============================================================================
void PresetManager::loadPreset (int index)
{
    if (! isValidIndex (index))
        return;

    // A copy, so that the entry stays usable even if something notified during the load rebuilds
    // entries.
    const auto entry = entries[(size_t) index];
    // Opened before the first parameter changes, so that the load starts an undo step of its own.
    beginTransaction (loadPresetTransaction);
    const ScopedBulkChange bulk (*state);
    // Captured before applyEntry overwrites the parameters and put back last, so neither the
    // preset nor the Auto release rule has the final say over a kept value.
    const auto kept = captureKeptValues (*state, pluginName, true);

    applyEntry (entry);
    applyAutoReleaseRule();
    restoreKeptValues (kept);

    // Also when the file no longer parses: the entry then stands as current with the settings
    // left as they were, so stepping through the list moves on past it.
    setCurrentPreset (index, entry);
}

void PresetManager::loadDefaultFile()
{
    // The reset comes before the file is read, so a missing or unreadable default file gives the
    // parameters' own defaults. applyEntry works the other way round for user presets and leaves
    // the settings alone when the file fails.
    resetToDefaults (*state);
    const auto document = PresetFile::readForState (getDefaultFile(), *state);

    if (document.isValid())
        applySnapshot (*state, document);
}

void PresetManager::loadDefault()
{
    loadWithoutPreset (loadDefaultTransaction, PresetNameRules::defaultName, [this] { loadDefaultFile(); });
}

void PresetManager::loadInit()
{
    loadWithoutPreset (loadInitTransaction, PresetNameRules::initName, [this] { resetToDefaults (*state); });
}

void PresetManager::loadWithoutPreset (const juce::String& transaction,
                                       const juce::String& name,
                                       const std::function<void()>& apply)
{
    beginTransaction (transaction);
    {
        // The inner scope ends the bulk change before the name is set and the message is sent.
        const ScopedBulkChange bulk (*state);
        // Mix is not kept here, whatever the product: only loadPreset asks for it.
        const auto kept = captureKeptValues (*state, pluginName, false);
        apply();
        restoreKeptValues (kept);
    }

    // Neither the default nor the initial settings are an entry of the list; stepPreset treats -1
    // as standing outside it.
    currentIndex = -1;
    setPresetName (name);
    sendChangeMessage();
}

void PresetManager::revert()
{
    // Goes by the stored name, not by currentIndex. A name that no entry has, the default's
    // included, ends in loadDefault.
    const auto name = getCurrentPresetName();

    if (name == PresetNameRules::initName)
    {
        loadInit();
        return;
    }

    const auto index = findFirstEntry (name);

    if (index >= 0)
        loadPreset (index);
    else
        loadDefault();
}

void PresetManager::stepPreset (int delta)
{
    const auto count = (int) entries.size();

    if (count == 0)
        return;

    // From outside the list, stepping back starts at the last preset and stepping forward at the
    // first. Otherwise the index wraps: with 5 presets, -1 from index 0 gives (5 + -1) % 5 = 4.
    // Adding count is needed because the remainder of a negative number is negative or zero in
    // C++.
    if (currentIndex < 0)
        loadPreset (delta <= 0 ? count - 1 : 0);
    else
        loadPreset ((count + (currentIndex + delta) % count) % count);
}

//==============================================================================
bool PresetManager::saveUserPreset (const juce::String& name, const juce::String& description)
{
    // Empty when the name is reserved or nothing legal is left of it, and then nothing is written.
    const auto legal = makeUserPresetName (name);
    const auto folder = getUserPresetFolder();

    if (legal.isEmpty() || ! folder.createDirectory().wasOk())
        return false;

    // Saving over a file whose name differs only in case replaces that file, as on Windows,
    // rather than leaving two presets that a Windows machine could not hold side by side.
    const auto fileName = legal + PresetFolder::extension;
    const auto existing = PresetFolder::findIgnoringCase (folder, fileName);
    const auto target = existing != juce::File() ? existing : folder.getChildFile (fileName);

    if (! PresetFolder::holdsDirectly (folder, target) || ! writeDocument (target, description))
        return false;

    // Set before rescan, which picks the current entry by this name. The spelling is taken from
    // the file on disk: saving "warm" over an existing "Warm" makes "Warm" the current name.
    setPresetName (target.getFileNameWithoutExtension());
    rescan();
    return true;
}

bool PresetManager::saveAsDefault()
{
    if (! getRootFolder().createDirectory().wasOk() || ! writeDocument (getDefaultFile(), {}))
        return false;

    // The default's name stays the same while its content changes, so comparing names in isEdited
    // would not notice that the cached reference is old.
    referenceValid = false;
    return true;
}

bool PresetManager::clearDefault()
{
    referenceValid = false;
    const auto file = getDefaultFile();

    // Having no default file already counts as cleared; otherwise the file goes to the trash, and
    // the result tells whether that worked.
    return ! file.existsAsFile() || DesktopTrash::moveToTrash (file);
}

bool PresetManager::renamePreset (int index, const juce::String& newName)
{
    if (! isUserEntryInFolder (index))
        return false;

    const auto entry = entries[(size_t) index];
    const auto legal = makeUserPresetName (newName);
    const auto folder = getUserPresetFolder();
    // The legal name may still be empty here, which would leave a bare extension. The condition
    // below refuses that before it touches any file.
    const auto target = folder.getChildFile (legal + PresetFolder::extension);

    // Names compare without letter case, as on Windows: a rename that changes only the case,
    // or that would sit beside a file differing only in case, is refused.
    if (legal.isEmpty() || ! PresetFolder::holdsDirectly (folder, target)
        || PresetFolder::findIgnoringCase (folder, target.getFileName()) != juce::File()
        || ! entry.file.moveFileTo (target))
        return false;

    // Favourites are stored by name, so the key has to move along with the file or the preset
    // would lose its mark.
    replaceFavouriteKey (userKey (entry.name), userKey (legal));

    // Done before rescan, so that the renamed entry is found as the current one again.
    if (getCurrentPresetName() == entry.name)
        setPresetName (legal);

    rescan();
    return true;
}

bool PresetManager::deletePreset (int index)
{
    if (! isValidIndex (index) || entries[(size_t) index].isFactory)
        return false;

    const auto entry = entries[(size_t) index];
    const auto moved = isUserEntryInFolder (index) && DesktopTrash::moveToTrash (entry.file);

    if (moved)
        removeFavouriteKey (userKey (entry.name));

    // Also runs when the deletion failed, so an entry whose file has vanished in the meantime
    // leaves the list. The state keeps the name of a deleted current preset, and currentIndex
    // becomes -1 unless another entry has the same name.
    rescan();
    return moved;
}

//==============================================================================
juce::String PresetManager::getCurrentPresetName() const
{
    return state->state.getProperty (keys::presetName, PresetNameRules::defaultName).toString();
}

void PresetManager::followPresetName()
{
    // The last entry of that name, as every scan has chosen it.
    const auto current = getCurrentPresetName();
    currentIndex = -1;

    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].name == current)
            currentIndex = (int) i;

    // Sent even when the index is the same as before, since the entries around it may have
    // changed.
    sendChangeMessage();
}

void PresetManager::setCurrentPreset (int index, const Entry& entry)
{
    currentIndex = index;
    setPresetName (entry.name);
    sendChangeMessage();
}

std::vector<PresetManager::KeptValue>
    PresetManager::captureKeptValues (juce::AudioProcessorValueTreeState& state,
                                      const juce::String& pluginName,
                                      bool withMix)
{
    auto ids = alwaysKeptIds;

    if (withMix && productsKeepingMix.contains (pluginName))
        ids.add (mixId);

    std::vector<KeptValue> kept;

    // Ids that this plug-in does not have are skipped, so one list serves products with different
    // parameters.
    for (const auto& id : ids)
        if (auto* parameter = state.getParameter (id))
            kept.emplace_back (parameter, parameter->getValue());

    return kept;
}

//==============================================================================
bool PresetManager::captureReference (const juce::String& name)
{
    referenceName = name;
    referenceValues.clear();
    referenceValid = false;

    // The empty reference is complete in this case: isEdited takes the parameter's default for
    // each id that is not in the map.
    if (name == PresetNameRules::initName)
        return referenceValid = true;

    if (name == PresetNameRules::defaultName)
    {
        // A missing or unreadable file adds no values, so the reference falls back to the
        // defaults, just as loadDefaultFile does.
        fillReference (PresetFile::readForState (getDefaultFile(), *state));
        return referenceValid = true;
    }

    // Entries may share a name. One whose file cannot be read is passed over and the next of that
    // name is tried.
    for (const auto& entry : entries)
        if (entry.name == name && captureEntryReference (entry))
            return referenceValid = true;

    return false;
}

bool PresetManager::captureEntryReference (const Entry& entry)
{
    if (entry.isFactory)
    {
        for (const auto& value : factoryPresets[(size_t) entry.factoryIndex].values)
            referenceValues[value.id] = value.value;

        return true;
    }

    const auto document = PresetFile::readForState (entry.file, *state);
    fillReference (document);
    return document.isValid();
}

void PresetManager::fillReference (const juce::ValueTree& document)
{
    // Values stay plain here and are normalised only when isEdited compares them. If an id occurs
    // twice, the last one counts.
    for (const auto& child : document)
        referenceValues[child[keys::id].toString()] = (float) (double) child[keys::value];
}

bool PresetManager::isEdited()
{
    const auto name = getCurrentPresetName();

    // The reference is built again only when the name changed or the cache was dropped, so
    // repeated calls do not read the preset file each time. A name without a readable entry counts
    // as not edited, and the next call tries again.
    if ((name != referenceName || ! referenceValid) && ! captureReference (name))
        return false;

    for (auto* parameter : state->processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);

        // Switching bypass does not make a preset count as edited.
        if (ranged == nullptr || ranged->paramID == keys::bypassId)
            continue;

        const auto found = referenceValues.find (ranged->paramID);
        // Both branches give a normalised value: the stored one is converted from its plain form,
        // while getDefaultValue is on the 0 to 1 scale already.
        const auto reference = found != referenceValues.end() ? ranged->convertTo0to1 (found->second)
                                                              : ranged->getDefaultValue();

        // With a reference of 0.5, a value of 0.5004 still counts as unchanged and 0.5006 counts
        // as edited. This absorbs small rounding differences from converting between plain and
        // normalised values.
        if (std::abs (reference - ranged->getValue()) > editedTolerance)
            return true;
    }

    return false;
}

//==============================================================================
std::vector<int> PresetManager::search (const juce::String& query) const
{
    const auto trimmed = query.trim();

    if (trimmed.isEmpty())
        return {};

    const auto terms = splitSearchTerms (trimmed);
    std::vector<int> results;

    for (size_t i = 0; i < entries.size(); ++i)
    {
        const auto& entry = entries[i];
        // Joining the fields lets each term match in a different one: warm user finds a user
        // preset with warm only in its description.
        const auto text = entry.name + " " + entry.category + " " + entry.description;
        const auto matchesAll =
            std::all_of (terms.begin(),
                         terms.end(),
                         [&text] (const juce::String& term) { return text.containsIgnoreCase (term); });

        if (matchesAll)
            results.push_back ((int) i);
    }

    return results;
}

std::vector<PresetManager::Row> PresetManager::getBrowserRows (const juce::String& query) const
{
    std::vector<Row> rows;

    if (query.trim().isEmpty())
    {
        appendSectionRows (rows);
        return rows;
    }

    auto results = search (query);
    // Moves favourites to the front while both groups keep their list order: results 0, 1, 2, 3
    // with 2 as a favourite become 2, 0, 1, 3.
    std::stable_partition (
        results.begin(), results.end(), [this] (int index) { return isFavourite (index); });

    // Header rows carry -1 in place of an entry index. With no results this row is the only one
    // and says so.
    rows.push_back ({ true, countHeader (results.size()), -1 });

    for (const auto index : results)
        rows.push_back ({ false, entries[(size_t) index].name, index });

    return rows;
}

void PresetManager::appendSectionRows (std::vector<Row>& rows) const
{
    std::vector<int> favouriteIndices;
    juce::StringArray labels;

    for (size_t i = 0; i < entries.size(); ++i)
    {
        if (isFavourite ((int) i))
            favouriteIndices.push_back ((int) i);

        // Labels keep the order in which they first occur. User files stand at the end of entries,
        // so their section comes after the factory ones, unless a factory preset uses the same
        // category.
        labels.addIfNotAlreadyThere (getCategoryLabel (entries[i]));
    }

    // A favourite is listed here in addition to its own category below, so two rows can carry the
    // same index.
    if (! favouriteIndices.empty())
    {
        rows.push_back ({ true, favouritesHeader, -1 });

        for (const auto index : favouriteIndices)
            rows.push_back ({ false, entries[(size_t) index].name, index });
    }

    for (const auto& label : labels)
    {
        rows.push_back ({ true, label, -1 });

        for (size_t i = 0; i < entries.size(); ++i)
            if (getCategoryLabel (entries[i]) == label)
                rows.push_back ({ false, entries[i].name, (int) i });
    }
}

//==============================================================================
bool PresetManager::isValidIndex (int index) const { return index >= 0 && index < (int) entries.size(); }

// Guards rename and delete: factory entries have no file, and a file outside the present user
// folder must not be touched.
bool PresetManager::isUserEntryInFolder (int index) const
{
    return isValidIndex (index) && ! entries[(size_t) index].isFactory
           && PresetFolder::holdsDirectly (getUserPresetFolder(), entries[(size_t) index].file);
}

juce::String PresetManager::makeUserPresetName (const juce::String& typedName) const
{
    // The reserved check is made on the cleaned name, since cleaning could turn a harmless entry
    // into a reserved one.
    const auto legal = PresetNameRules::makeLegal (typedName);
    return PresetNameRules::isReserved (legal, factoryPresets) ? juce::String() : legal;
}

int PresetManager::findFirstEntry (const juce::String& name) const
{
    const auto found = std::find_if (
        entries.begin(), entries.end(), [&name] (const Entry& entry) { return entry.name == name; });

    return found != entries.end() ? (int) std::distance (entries.begin(), found) : -1;
}

void PresetManager::beginTransaction (const juce::String& name)
{
    if (auto* undo = state->undoManager)
        undo->beginNewTransaction (name);
}

void PresetManager::setPresetName (const juce::String& name)
{
    // Written without the undo manager, so a change of name is not an undo step.
    state->state.setProperty (keys::presetName, name, nullptr);
}

bool PresetManager::applyEntry (const Entry& entry)
{
    if (entry.isFactory)
    {
        // A factory preset need not list each parameter. Without the reset, those it leaves out
        // would keep their values from the preset before.
        resetToDefaults (*state);

        for (const auto& value : factoryPresets[(size_t) entry.factoryIndex].values)
            if (auto* parameter = state->getParameter (value.id))
                setParameterInGesture (*parameter, parameter->convertTo0to1 (value.value));

        return true;
    }

    // Read before the reset, so that a file that does not parse leaves the present settings
    // untouched.
    const auto document = PresetFile::readForState (entry.file, *state);

    if (! document.isValid())
        return false;

    resetToDefaults (*state);
    applySnapshot (*state, document);
    return true;
}

// Runs after every preset load, also for factory presets, which set their values directly: a
// preset that turns automatic release on leaves no manual Release value behind.
void PresetManager::applyAutoReleaseRule()
{
    auto* autoRelease = state->getParameter (autoReleaseId);
    auto* release = state->getParameter (releaseId);

    // Both tests use normalised values, so 0.5 splits the switch into off and on, and 0 is the low
    // end of Release. A Release already within the tolerance is left alone and causes no
    // notification.
    if (autoRelease != nullptr && release != nullptr && autoRelease->getValue() >= 0.5f
        && release->getValue() > releaseAtMinimumTolerance)
        release->setValueNotifyingHost (0.0f);
}

void PresetManager::restoreKeptValues (const std::vector<KeptValue>& kept)
{
    for (const auto& [parameter, value] : kept)
    {
        // The host is told only about values that the load really moved.
        const auto now = parameter->getValue();

        if (now != value || std::isnan (now) || std::isnan (value))
            parameter->setValueNotifyingHost (value);
    }
}

bool PresetManager::writeDocument (const juce::File& target, const juce::String& description)
{
    auto snapshot = captureSnapshot (*state);
    PresetFile::addAttributes (snapshot, pluginName, description);
    return PresetFile::write (snapshot, target);
}

void PresetManager::replaceFavouriteKey (const juce::String& oldKey, const juce::String& newKey)
{
    const auto position = favourites.indexOf (oldKey);

    if (position < 0)
        return;

    // Replaced in place, so the renamed preset keeps its position among the favourites.
    favourites.set (position, newKey);
    saveFavourites();
}

void PresetManager::removeFavouriteKey (const juce::String& key)
{
    if (! favourites.contains (key))
        return;

    favourites.removeString (key);
    saveFavourites();
}
} // namespace plovis
