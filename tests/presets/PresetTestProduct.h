#pragma once

#include "plovis/core/ParameterFactories.h"
#include "plovis/core/PlovisProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace plovis::test
{
/** A product shaped like the shipping one for preset tests: thirteen parameters of the same
    IDs and kinds in the same order (floats, a choice, two switches with "release" and
    "autoRelease"), eleven factory presets that each set only some of them, and the short name
    "Ostrel". It does no DSP. */
class PresetTestProduct : public PlovisProcessor
{
public:
    static constexpr int parameterCount = 13;
    static constexpr int factoryPresetCount = 11;

    /** Another short name, and the two switches some products keep across loads, for the
        rules that depend on them. */
    explicit PresetTestProduct (const juce::String& pluginName = "Ostrel", bool withSessionSwitches = false)
        : PlovisProcessor (makeParameters (withSessionSwitches),
                           pluginName,
                           makeFactoryPresets(),
                           Options { true, false })
    {
    }

    static ParameterList makeParameters (bool withSessionSwitches)
    {
        ParameterList list;
        list.push_back (params::percent ("depth", "Depth", 0.0f, 100.0f, 30.0f));
        list.push_back (params::percent ("selectivity", "Selectivity", 0.0f, 100.0f, 50.0f));
        list.push_back (params::percent ("sharpness", "Sharpness", 0.0f, 100.0f, 50.0f));
        list.push_back (params::timeMs ("attack", "Attack", 2.0f, 200.0f, 15.0f));
        list.push_back (params::timeMs ("release", "Release", 20.0f, 1000.0f, 120.0f));
        list.push_back (params::frequency ("low", "Low", 20.0f, 20000.0f, 20.0f));
        list.push_back (params::frequency ("high", "High", 20.0f, 20000.0f, 20000.0f));
        list.push_back (params::percent ("mix", "Mix", 0.0f, 100.0f, 100.0f));
        list.push_back (params::percent ("link", "Link", 0.0f, 100.0f, 100.0f));
        list.push_back (std::make_unique<juce::AudioParameterChoice> (
            juce::ParameterID { "mode", 1 }, "Mode", juce::StringArray { "Stereo", "Mid / Side" }, 0));
        list.push_back (params::toggle ("externalSc", "Key", false));
        list.push_back (params::decibels ("output", "Output", -24.0f, 24.0f, 0.0f, 0.0f));
        list.push_back (params::toggle ("autoRelease", "Auto Release", false));

        if (withSessionSwitches)
        {
            list.push_back (params::toggle ("autoGain", "Auto Gain", false));
            list.push_back (params::toggle ("levelMatch", "Level Match", false));
        }

        return list;
    }

    // Names, categories and descriptions chosen for the list, search and browser tests: two
    // presets without a category (shown as "Factory"), categories that recur out of order.
    static std::vector<FactoryPreset> makeFactoryPresets()
    {
        return {
            { "Smooth Vocal Resonances",
              "Vocals",
              { { "depth", 45 }, { "low", 200 }, { "release", 150 } },
              {} },
            { "Harsh Vocal", "Vocals", { { "depth", 60 }, { "attack", 6 } }, {} },
            { "Bright Guitar", "Guitar", { { "sharpness", 55 }, { "high", 8000 } }, {} },
            { "Plain Start", {}, { { "depth", 20 } }, "A light touch for any source." },
            { "Low Boom",
              "Bass",
              { { "low", 60 }, { "high", 300 } },
              "Tames boomy notes between 60 and 300 Hz." },
            { "Gentle Bus", "Mix", { { "depth", 22 }, { "release", 250 } }, {} },
            { "Side Clean", "Mix", { { "mode", 1 }, { "link", 0 } }, "Mid and side are cleaned separately." },
            { "Automatic", "Mix", { { "autoRelease", 1 }, { "release", 400 } }, {} },
            { "Cymbal Wash", "Drums", { { "sharpness", 65 }, { "output", 0.5f } }, {} },
            { "Second Plain", {}, { { "selectivity", 70 } }, {} },
            { "Vocal Air",
              "Vocals",
              { { "high", 16000 }, { "depth", 35 }, { "depth", 40 } },
              "Smooth top end." },
        };
    }

    juce::RangedAudioParameter& parameter (const juce::String& id) { return *apvts.getParameter (id); }

    float plain (const juce::String& id)
    {
        auto& p = parameter (id);
        return p.convertFrom0to1 (p.getValue());
    }

    // As a control would: inside a gesture, so the change is its own undo step.
    void setPlain (const juce::String& id, float value)
    {
        setNormalised (id, parameter (id).convertTo0to1 (value));
    }

    void setNormalised (const juce::String& id, float normalised)
    {
        auto& p = parameter (id);
        p.beginChangeGesture();
        p.setValueNotifyingHost (normalised);
        p.endChangeGesture();
    }

    juce::AudioProcessorEditor* createEditor() override { return nullptr; }

protected:
    void prepareDsp (double, int) override {}
    void processDsp (juce::AudioBuffer<float>&, juce::AudioBuffer<float>*) override {}
};
} // namespace plovis::test
