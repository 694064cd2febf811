#include "plovis/ui/SettingsFile.h"

#include "plovis/core/SafeXmlReader.h"
#include "plovis/ui/SkinOverride.h"

namespace plovis
{
namespace
{
const juce::String skinKey { "skin" };
const juce::String darkValue { "dark" };
const juce::String instrumentValue { "instrument" };
} // namespace

JUCE_IMPLEMENT_SINGLETON (SettingsFile)

SettingsFile::SettingsFile()
    : file (std::make_unique<juce::PropertiesFile> (refuseHostileFile (getLocation()), getOptions()))
{
}

juce::File SettingsFile::refuseHostileFile (const juce::File& location)
{
    // The properties file is read by JUCE's XML reader, which a document type can crash. Nothing
    // here writes one, so such a file (or one far larger than settings are) is dropped, as one
    // that does not parse would be replaced at the next save.
    if (location.existsAsFile()
        && (location.getSize() > maxFileBytes || ! SafeXmlReader::isSafe (location.loadFileAsString())))
        location.deleteFile();

    return location;
}

SettingsFile::~SettingsFile() { clearSingletonInstance(); }

juce::PropertiesFile::Options SettingsFile::getOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "settings";
    options.filenameSuffix = ".xml";
    options.folderName = "Wendrake Engineering";
    options.osxLibrarySubFolder = "Application Support";
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    options.millisecondsBeforeSaving = 3000;
    return options;
}

juce::File SettingsFile::getLocation()
{
    const auto options = getOptions();
#if JUCE_LINUX || JUCE_BSD
    // JUCE's Linux default is a folder directly in the home folder; the user's application-data
    // folder (XDG_CONFIG_HOME, else ~/.config) is where the maker's folder lives on every system.
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile (options.folderName)
        .getChildFile (options.applicationName + options.filenameSuffix);
#else
    return options.getDefaultFile();
#endif
}

juce::PropertiesFile& getSettingsFile() { return SettingsFile::getInstance()->getFile(); }

Skin readEffectiveSkin()
{
    const auto& skinOverride = getSkinOverride();
    if (skinOverride.forced)
        return skinOverride.skin;

    const auto stored = getSettingsFile().getValue (skinKey, instrumentValue);
    return stored == darkValue ? Skin::studio : Skin::instrument;
}

void writeSkinChoice (Skin skin)
{
    // The file marks itself as needing a save only when the value actually changes.
    auto& settings = getSettingsFile();
    settings.setValue (skinKey, skin == Skin::studio ? darkValue : instrumentValue);
    settings.saveIfNeeded();
}
} // namespace plovis
