/*
 * Gives a test real folders to work in by pointing environment variables at a new temporary tree.
 * Variables are changed through two methods that first note the value found, and the destructor
 * writes those values back before it deletes the tree. The environment belongs to the whole
 * process, so the object must exist before the tested code looks up its folders. Where two objects
 * overlap, the later one must be destroyed first, since it has noted the values set by the earlier
 * one.
 */
#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace plovis::test
{
/** A home folder of its own for one test: HOME and the XDG folders point into a fresh temporary
    folder, with the documents folder named in user-dirs.dirs (as desktops write it) and an empty
    trash. Everything is put back and deleted afterwards. */
class TemporaryHome
{
public:
    TemporaryHome()
        : root (juce::File::getSpecialLocation (juce::File::tempDirectory)
                    .getNonexistentChildFile ("plovis-presets-home", {}, false))
        , home (root.getChildFile ("home"))
    {
        // Also creates the root and home folders above it, which are only paths until now.
        home.getChildFile (".config").createDirectory();
        setVariable ("HOME", home.getFullPathName());
        setVariable ("XDG_CONFIG_HOME", config().getFullPathName());
        setVariable ("XDG_DATA_HOME", home.getChildFile (".local/share").getFullPathName());
        // `$HOME` is written literally and stands for the folder set above, so the entry leads to
        // the same place as documents().
        config().getChildFile ("user-dirs.dirs").replaceWithText ("XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n");
        trashFiles().createDirectory();
        trashInfo().createDirectory();
    }

    ~TemporaryHome()
    {
        for (auto it = saved.rbegin(); it != saved.rend(); ++it)
        {
            // A variable that was not set is removed again, because an empty value is not the same
            // as none.
            if (it->value)
                ::setenv (it->name.c_str(), it->value->c_str(), 1);
            else
                ::unsetenv (it->name.c_str());
        }

        root.deleteRecursively();
    }

    TemporaryHome (const TemporaryHome&) = delete;
    TemporaryHome& operator= (const TemporaryHome&) = delete;

    void setVariable (const std::string& name, const juce::String& value)
    {
        remember (name);
        ::setenv (name.c_str(), value.toRawUTF8(), 1);
    }

    void unsetVariable (const std::string& name)
    {
        remember (name);
        ::unsetenv (name.c_str());
    }

    juce::File config() const { return home.getChildFile (".config"); }
    juce::File documents() const { return home.getChildFile ("Papers"); }
    juce::File productFolder() const { return documents().getChildFile ("Wendrake Engineering/Ostrel"); }
    juce::File presetFolder() const { return productFolder().getChildFile ("Presets"); }
    juce::File trashFiles() const { return home.getChildFile (".local/share/Trash/files"); }
    juce::File trashInfo() const { return home.getChildFile (".local/share/Trash/info"); }

    /** Writes a user preset file with the given text, creating the folder. */
    juce::File writePreset (const juce::String& name, const juce::String& text) const
    {
        presetFolder().createDirectory();
        auto file = presetFolder().getChildFile (name + ".plovispreset");
        file.replaceWithText (text);
        return file;
    }

    // Must stay declared before `home`, which is initialised from it.
    const juce::File root;
    const juce::File home;

private:
    struct SavedVariable
    {
        std::string name;
        std::optional<std::string> value;
    };

    void remember (const std::string& name)
    {
        // Only the first value noted is the one from before this object. When a test sets
        // XDG_DATA_HOME again after the constructor, the temporary path in it is not recorded.
        for (const auto& variable : saved)
            if (variable.name == name)
                return;

        // Copied into a string at once, since the pointer may no longer hold the old value after
        // the variable is changed.
        const auto* value = std::getenv (name.c_str());
        saved.push_back ({ name, value != nullptr ? std::optional<std::string> (value) : std::nullopt });
    }

    std::vector<SavedVariable> saved;
};
} // namespace plovis::test
