#include "ostrel/processor/OstrelProcessor.h"
#include "ostrel/processor/ParamIDs.h"
#include "ostrel/ui/OstrelEditor.h"
#include "plovis/ui/SkinOverride.h"
#include "plovis/ui/widgets/PresetBrowser.h"
#include "uisupport/DesktopSession.h"
#include "uisupport/InputLatencies.h"
#include "uisupport/RealTimeAudio.h"
#include "uisupport/XTestUser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>

// Clicks and keys with the pointer held still, in the product's editor in a real window while
// audio runs at real-time pace: each takes effect when it is made, with nothing else (a move of
// the pointer, a later event) needed to fetch it.
namespace ostrel
{
namespace
{
using plovis::test::expectAllTakenAtOnce;
using plovis::test::InputLatencies;

constexpr double rate = 48000.0;
constexpr int blockSize = 512;
// Per kind of input and per condition; two conditions make each kind's count.
constexpr int eventsPerCondition = 100;
// A click held as a person holds one.
constexpr int heldClickMs = 90;
// How long the pointer rests on a control before its clicks, as a person's does.
constexpr int pointerRestMs = 330;

enum class Sound
{
    silence,
    music
};

const char* nameOf (Sound sound) { return sound == Sound::silence ? "silence" : "music"; }

/** A tone over soft noise, the display moving; or digital silence. */
plovis::test::RealTimeAudio::Source sourceFor (Sound sound)
{
    if (sound == Sound::silence)
        return {};
    return
        [phase = 0.0, random = juce::Random (7)] (juce::AudioBuffer<float>& buffer, double sampleRate) mutable
    {
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const auto tone = 0.4f * (float) std::sin (phase);
            phase = std::fmod (phase + juce::MathConstants<double>::twoPi * 440.0 / sampleRate,
                               juce::MathConstants<double>::twoPi);
            for (int c = 0; c < buffer.getNumChannels(); ++c)
                buffer.setSample (c, i, tone + 0.1f * (random.nextFloat() - 0.5f));
        }
    };
}

class ClickAndKeyWindowTest : public testing::Test
{
protected:
    ClickAndKeyWindowTest()
    {
        processor.setRateAndBufferSizeDetails (rate, blockSize);
        processor.prepareToPlay (rate, blockSize);
    }

    ~ClickAndKeyWindowTest() override
    {
        input.button (false);
        plovis::test::releaseButtons();
        if (editor != nullptr)
            processor.editorBeingDeleted (editor.get());
        editor.reset();
        plovis::getSkinOverride() = savedSkin;
    }

    OstrelEditor& open()
    {
        editor.reset (dynamic_cast<OstrelEditor*> (processor.createEditor()));
        editor->setTopLeftPosition (40, 40);
        editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        editor->setVisible (true);
        EXPECT_TRUE (plovis::test::runMessagesUntil ([this] { return editor->isShowing(); }));
        EXPECT_TRUE (plovis::test::waitForWindow (*editor));
        return *editor;
    }

    float valueOf (const juce::String& id) const { return processor.apvts.getParameter (id)->getValue(); }

    static bool buttonIsDown() { return juce::Desktop::getInstance().getMainMouseSource().isDragging(); }

    /** The pointer onto the control's centre, then still. */
    bool restPointerOn (juce::Component& control)
    {
        if (! plovis::test::movePointer (control, control.getLocalBounds().getCentre()))
            return false;
        plovis::test::runMessages (pointerRestMs);
        return true;
    }

    /** Clicks the control with the pointer still and waits for each event's effect: the press
        reaches JUCE (and, for a control that acts on the press, the value flips), the release
        likewise. A quick click sends both at once and waits for the click's whole effect. */
    void click (InputLatencies& latencies, const juce::String& id, bool actsOnPress, bool held)
    {
        const auto before = valueOf (id);
        const auto flipped = [this, id, before] { return std::abs (valueOf (id) - before) > 0.5f; };
        latencies.pauseBeforeNextEvent();

        if (held)
        {
            input.button (true);
            latencies.waitForEffect (InputLatencies::nowMs(),
                                     [&] { return buttonIsDown() && (! actsOnPress || flipped()); });
            plovis::test::runMessages (heldClickMs);
            input.button (false);
        }
        else
        {
            input.button (true);
            input.button (false);
        }
        latencies.waitForEffect (InputLatencies::nowMs(), [&] { return ! buttonIsDown() && flipped(); });
    }

    const plovis::SkinOverride savedSkin = plovis::getSkinOverride();
    OstrelProcessor processor;
    std::unique_ptr<OstrelEditor> editor;
    plovis::test::XTestUser input;
};

TEST_F (ClickAndKeyWindowTest, ClicksOnAChipAndASwitchTakeEffectAtOnce)
{
    ASSERT_TRUE (plovis::test::hasDisplay());
    ASSERT_TRUE (input.isOpen());
    plovis::test::RealTimeAudio audio (processor, blockSize, rate);
    auto& ed = open();

    struct Target
    {
        std::string name;
        juce::Component& control;
        juce::String id;
        bool actsOnPress;
    };
    const Target targets[] = {
        { "Bypass chip", ed.getBypassChip(), "bypass", false },
        { "Ext SC switch", ed.getPlate().getExternalScSwitch(), ParamIDs::externalSc, true }
    };

    std::map<std::string, InputLatencies> kinds;
    for (const auto sound : { Sound::silence, Sound::music })
    {
        audio.setSource (sourceFor (sound));
        for (const auto& target : targets)
        {
            ASSERT_TRUE (restPointerOn (target.control)) << target.name << " in " << nameOf (sound);
            for (const auto held : { false, true })
            {
                const auto kind = target.name + (held ? ", held clicks" : ", quick clicks");
                auto& latencies = kinds.try_emplace (kind, kind).first->second;
                for (int i = 0; i < eventsPerCondition; ++i)
                    click (latencies, target.id, target.actsOnPress, held);
            }
        }
    }
    expectAllTakenAtOnce (kinds, 2 * eventsPerCondition);
}

TEST_F (ClickAndKeyWindowTest, KeysTypedIntoThePresetSearchTakeEffectAtOnce)
{
    ASSERT_TRUE (plovis::test::hasDisplay());
    ASSERT_TRUE (input.isOpen());
    plovis::test::RealTimeAudio audio (processor, blockSize, rate);
    auto& ed = open();

    auto& field = ed.getHeader().getPresetField();
    ASSERT_TRUE (plovis::test::movePointer (field, field.getLocalBounds().getCentre()));
    ASSERT_TRUE (plovis::test::click());
    ASSERT_TRUE (plovis::test::runMessagesUntil ([&] { return ed.getHeader().getBrowser() != nullptr; }));
    auto& search = ed.getHeader().getBrowser()->getSearchBox();
    ASSERT_TRUE (plovis::test::runMessagesUntil ([&] { return search.hasKeyboardFocus (true); }));
    // A letter, then its removal: each key changes the text, and the list stays short.
    std::map<std::string, InputLatencies> kinds;
    auto& latencies =
        kinds.try_emplace ("Keys in the preset search", "Keys in the preset search").first->second;
    for (const auto sound : { Sound::silence, Sound::music })
    {
        audio.setSource (sourceFor (sound));
        plovis::test::runMessages (pointerRestMs);
        for (int i = 0; i < eventsPerCondition; ++i)
        {
            const auto typing = i % 2 == 0;
            latencies.pauseBeforeNextEvent();
            input.key (typing ? "q" : "BackSpace");
            latencies.waitForEffect (InputLatencies::nowMs(),
                                     [&] { return search.getText() == (typing ? "q" : ""); });
        }
    }
    expectAllTakenAtOnce (kinds, 2 * eventsPerCondition);
}
} // namespace
} // namespace ostrel
