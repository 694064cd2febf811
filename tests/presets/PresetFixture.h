#pragma once

#include "presets/PresetTestProduct.h"
#include "presets/TemporaryHome.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <utility>

namespace plovis::test
{
/** A temporary home, and a product built in it on demand, so a test can lay out files before
    the preset manager first scans. */
class PresetFixture : public testing::Test
{
protected:
    PresetTestProduct& product()
    {
        if (productInstance == nullptr)
            productInstance = std::make_unique<PresetTestProduct>();

        return *productInstance;
    }

    void makeProduct (const juce::String& pluginName, bool withSessionSwitches)
    {
        productInstance = std::make_unique<PresetTestProduct> (pluginName, withSessionSwitches);
    }

    PresetManager& presets() { return product().presetManager; }

    int indexOf (const juce::String& name)
    {
        const auto& entries = presets().entries;

        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i].name == name)
                return (int) i;

        return -1;
    }

    juce::StringArray entryNames()
    {
        juce::StringArray names;

        for (const auto& entry : presets().entries)
            names.add (entry.name);

        return names;
    }

    /** A preset document as a user might have it: the given "id" and "value" texts. */
    static juce::String presetText (std::initializer_list<std::pair<const char*, const char*>> values,
                                    const juce::String& description = {})
    {
        juce::String text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SNAPSHOT plugin=\"Ostrel\"";

        if (description.isNotEmpty())
            text << " description=\"" << description << "\"";

        text << ">\n";

        for (const auto& [id, value] : values)
            text << "  <PARAM id=\"" << id << "\" value=\"" << value << "\"/>\n";

        return text + "</SNAPSHOT>\n";
    }

    TemporaryHome home;
    std::unique_ptr<PresetTestProduct> productInstance; // after home: gone before its folders
};
} // namespace plovis::test
