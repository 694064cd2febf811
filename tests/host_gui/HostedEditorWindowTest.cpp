#include "host/HostedModule.h"
#include "support/AllocationGuard.h"
#include "uisupport/DesktopSession.h"
#include "uisupport/GestureCounter.h"
#include "uisupport/HostLoop.h"
#include "uisupport/InputLatencies.h"
#include "uisupport/UiTestSupport.h"
#include "uisupport/XTestUser.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

// The plug-in's editor as a host shows it: the built bundle loaded through JUCE's VST3 hosting,
// its view embedded in a window of the host's own on a real X display.
namespace plovis::test
{
namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;

// The product lays out its reduction screen at 100 % below the 52 px header, its graph 22 px in
// and 10 px down, 680 x 284. Low's default (20 Hz) sits on the graph's left edge; its rule stays
// 9 px inside it, its bead 42 % of the way down.
const juce::Rectangle<float> graph { 22.0f, 52.0f + 10.0f, 680.0f, 284.0f };
constexpr float ruleInset = 9.0f;
const juce::Point<int> lowBead { juce::roundToInt (graph.getX() + ruleInset),
                                 juce::roundToInt (graph.getY() + std::round (0.42f * graph.getHeight())) };

// The product's controls at 100 %: the footer's Bypass chip (acts on the release), the panel's
// Ext SC switch (acts on the press) and the header's preset field. Below the open browser's
// search, its list shows rows of presets for an empty search and none for one that matches
// nothing.
const juce::Point<int> bypassChip { 764, 545 };
const juce::Point<int> externalScSwitch { 84, 480 };
const juce::Point<int> presetField { 421, 25 };
const juce::Rectangle<int> browserRows { 255, 160, 320, 150 };
constexpr float rowTextBrightness = 0.5f;
constexpr int rowsShownPixels = 200, noRowsPixels = 20;

// Per kind of input and per condition (silence, music); a click held as a person holds one; how
// long the pointer rests on a control before its clicks.
constexpr int eventsPerCondition = 100;
constexpr int heldClickMs = 90;
constexpr int pointerRestMs = 330;
constexpr float musicLevel = 0.25f;
// Clicks per condition landing while the host is busy; how long a click may take to reach the
// plug-in's socket (through the window manager), and the plug-in's next frame to come due.
constexpr int busyHostClicks = 50;
constexpr int clickArrivalMs = 100;
constexpr int frameWaitMs = 1000;

// The Sarik skin's near-black, the header's ground.
const juce::Colour sarikBlack { 0xff050506 };

/** A thread of the host's own, running its loop until stopped, and stopped at the latest as it
    goes: declared last in its owner, it is joined before the owner's other members go. */
class HostThread
{
public:
    ~HostThread() { stop(); }

    void start (std::function<void (const std::atomic<bool>& running)> loop)
    {
        thread = std::thread ([this, loop = std::move (loop)] { loop (running); });
    }

    void stop()
    {
        running = false;
        if (thread.joinable())
            thread.join();
    }

private:
    std::atomic<bool> running { true };
    std::thread thread;
};

/** A host's audio thread: a tone over soft noise through the VST3 process call, block by block in
    real time (at level 0, digital silence). After the first blocks it watches its own allocations
    until stopped. */
class HostedAudioThread
{
public:
    explicit HostedAudioThread (juce::AudioPluginInstance& instanceToRun, float levelToPlay = 0.25f)
        : instance (instanceToRun)
        , level (levelToPlay)
    {
        buffer.setSize (
            juce::jmax (instance.getTotalNumInputChannels(), instance.getTotalNumOutputChannels()),
            blockSize);
        midi.ensureSize (256);
        thread.start ([this] (const std::atomic<bool>& running) { run (running); });
    }

    void stop() { thread.stop(); }

    int watchedBlocks() const { return blocks.load(); }
    std::size_t allocations() const { return allocationCount.load(); }
    std::size_t deallocations() const { return deallocationCount.load(); }

private:
    void run (const std::atomic<bool>& running)
    {
        // JUCE's hosting side fills its per-bus pointer lists on the first call.
        processBlock (0);

        AllocationGuard guard;
        for (int block = 1; running; ++block)
        {
            processBlock (block);
            ++blocks;
            std::this_thread::sleep_for (std::chrono::microseconds ((int) (1.0e6 * blockSize / rate)));
        }
        guard.disarm();
        allocationCount = guard.allocations();
        deallocationCount = guard.deallocations();
    }

    void processBlock (int block)
    {
        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        {
            auto* samples = buffer.getWritePointer (channel);
            for (int i = 0; i < blockSize; ++i)
                samples[i] = level
                             * (std::sin (0.05f * (float) (block * blockSize + i))
                                + 0.2f * (noise.nextFloat() - 0.5f));
        }
        instance.processBlock (buffer, midi);
        midi.clear();
    }

    juce::AudioPluginInstance& instance;
    const float level;
    juce::Random noise { 7 };
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    std::atomic<int> blocks { 0 };
    std::atomic<std::size_t> allocationCount { 0 }, deallocationCount { 0 };
    HostThread thread;
};

juce::AudioProcessorParameter* parameterNamed (juce::AudioPluginInstance& instance, const juce::String& name)
{
    for (auto* parameter : instance.getParameters())
        if (parameter->getName (100) == name)
            return parameter;
    return nullptr;
}

/** Pixels of the shot that differ from the skin's near-black. */
int litPixels (const juce::Image& shot)
{
    int lit = 0;
    for (int y = 0; y < shot.getHeight(); y += 2)
        for (int x = 0; x < shot.getWidth(); x += 2)
            if (! near (shot.getPixelAt (x, y), sarikBlack, 12))
                ++lit;
    return lit;
}

// The pixel of a logical point in a shot taken at a scale.
juce::Colour pixelAt (const juce::Image& shot, float scale, juce::Point<int> logical, int dx = 0, int dy = 0)
{
    const auto p = (logical.toFloat() * scale).roundToInt();
    return shot.getPixelAt (p.x + dx, p.y + dy);
}

// Low's bead, light on the dark screen, where the product's geometry puts it.
float lowBeadBrightness (const juce::Image& shot, float scale)
{
    float bead = 0.0f;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            bead = std::max (bead, pixelAt (shot, scale, lowBead, dx, dy).getBrightness());
    return bead;
}

constexpr float lightBead = 0.6f;

// The screen, the plate and the strip draw far more than a blank window would.
int fewestLitPixels (const juce::Image& shot) { return shot.getWidth() * shot.getHeight() / 40; }

/** What a shot is waited for: the plug-in's view draws in its own time after the window opens. */
bool productDrawn (const juce::Image& shot, float scale)
{
    return shot.isValid() && lowBeadBrightness (shot, scale) > lightBead
           && litPixels (shot) > fewestLitPixels (shot);
}

juce::Image screenshotOfProduct (const juce::Component& window, const juce::String& name, float scale)
{
    return screenshotShowing (
        window, name, [scale] (const juce::Image& shot) { return productDrawn (shot, scale); });
}

void expectProductDrawn (const juce::Image& shot, float scale)
{
    ASSERT_TRUE (shot.isValid());

    // The header's ground, left of the preset field and between its groups.
    for (const auto ground : { juce::Point<int> { 6, 4 }, juce::Point<int> { 410, 48 } })
    {
        const auto pixel = pixelAt (shot, scale, ground);
        EXPECT_TRUE (near (pixel, sarikBlack, 12)) << pixel.toDisplayString (true);
    }

    EXPECT_GT (lowBeadBrightness (shot, scale), lightBead);
    EXPECT_GT (litPixels (shot), fewestLitPixels (shot));
}

/** The plug-in's state saved and restored through its VST3 interfaces directly, as a host does
    that saves on a thread of its own (an autosave, a project loaded in the background): JUCE's
    own host would otherwise hold its message thread's lock around every state call. */
class PresetCall final : public juce::ExtensionsVisitor
{
public:
    explicit PresetCall (std::function<void (const VST3Client&)> callToMake)
        : call (std::move (callToMake))
    {
    }

    void visitVST3Client (const VST3Client& client) override { call (client); }

private:
    std::function<void (const VST3Client&)> call;
};

juce::MemoryBlock savePreset (const juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock preset;
    PresetCall save ([&] (const auto& client) { preset = client.getPreset(); });
    instance.getExtensions (save);
    return preset;
}

bool loadPreset (const juce::AudioPluginInstance& instance, const juce::MemoryBlock& preset)
{
    auto loaded = false;
    PresetCall load ([&] (const auto& client) { loaded = client.setPreset (preset); });
    instance.getExtensions (load);
    return loaded;
}

/** The Sarik finish a saved state holds, read from the plug-in's XML inside it (-1: none). */
int savedFinish (const juce::MemoryBlock& saved)
{
    const std::string_view bytes (static_cast<const char*> (saved.getData()), saved.getSize());
    for (const auto finish : { 0, 1 })
        if (bytes.find ("sarikFinish=\"" + std::to_string (finish) + "\"") != std::string_view::npos)
            return finish;
    return -1;
}

/** A host's own thread, restoring the presets given in turn and saving the state after each,
    round after round until stopped, 5 ms apart: far more often than any host, and seldom enough
    that the message thread, which shows every restore, still gets round to opening windows. */
class HostStateThread
{
public:
    HostStateThread (const juce::AudioPluginInstance& instanceToCall,
                     std::vector<juce::MemoryBlock> presetsToLoad)
        : instance (instanceToCall)
        , presets (std::move (presetsToLoad))
    {
        thread.start ([this] (const std::atomic<bool>& running) { run (running); });
    }

    void stop() { thread.stop(); }

    int rounds() const { return roundCount.load(); }
    int failedLoads() const { return failedCount.load(); }
    /** Saves made right after a restore that did not hold the state restored. */
    int staleSaves() const { return staleCount.load(); }
    /** The preset restored last; read once stopped. */
    size_t lastRestored() const { return last; }

private:
    void run (const std::atomic<bool>& running)
    {
        for (size_t i = 0; running; ++i)
        {
            last = i % presets.size();
            if (! loadPreset (instance, presets[last]))
                ++failedCount;
            if (savedFinish (savePreset (instance)) != savedFinish (presets[last]))
                ++staleCount;
            ++roundCount;
            std::this_thread::sleep_for (std::chrono::milliseconds (5));
        }
    }

    const juce::AudioPluginInstance& instance;
    const std::vector<juce::MemoryBlock> presets;
    std::atomic<int> roundCount { 0 }, failedCount { 0 }, staleCount { 0 };
    size_t last = 0;
    HostThread thread;
};

// The plate's glass around the Mode dropdown at 100 %, blue in the purple finish and grey in the
// black one: its blue exceeds its red by about 20/255 in purple and 3 in black.
const juce::Rectangle<int> modeGlass { 40, 400, 70, 50 };
constexpr float purpleBlueness = 10.0f;

/** The finish the shot shows (0 black, 1 purple), from the blue of the plate's glass. */
int finishShown (const juce::Image& shot)
{
    double blueness = 0.0;
    for (int y = modeGlass.getY(); y < modeGlass.getBottom(); ++y)
        for (int x = modeGlass.getX(); x < modeGlass.getRight(); ++x)
        {
            const auto pixel = shot.getPixelAt (x, y);
            blueness += (double) pixel.getBlue() - (double) pixel.getRed();
        }
    return blueness / (modeGlass.getWidth() * modeGlass.getHeight()) > purpleBlueness ? 1 : 0;
}

struct HostedEditorFixture : testing::Test
{
    HostedEditorFixture()
    {
        juce::String error;
        instance = HostedModule::createPrepared (rate, blockSize, error);
        EXPECT_NE (instance, nullptr) << error;
    }

    ~HostedEditorFixture() override
    {
        releaseButtons();
        close();
        if (instance != nullptr)
            instance->releaseResources();
    }

    /** Opens the instance's editor in a window of its own, as a host does: managed by the window
        manager unless asked otherwise. */
    juce::AudioProcessorEditor& open (int windowStyle = juce::ComponentPeer::windowHasTitleBar)
    {
        editor.reset (instance->createEditorIfNeeded());
        editor->setTopLeftPosition (40, 40);
        editor->addToDesktop (windowStyle);
        editor->setVisible (true);
        EXPECT_TRUE (runMessagesUntil ([this] { return editor->isShowing(); }));
        EXPECT_TRUE (waitForWindow (*editor));
        return *editor;
    }

    // The host's window is deleted as a host deletes it; it tells the instance itself.
    void close() { editor.reset(); }

    std::unique_ptr<juce::AudioPluginInstance> instance;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
};

/** Until the host's audio thread has run a block that began after now. The host hands a
    parameter's change from the plug-in's view to the plug-in's processor in its next block, and a
    block that began before the change may still hand it the value from before: the view shows that
    value until the next block, and a click meanwhile toggles from it. No person's second click
    follows the first within a block, so the next click waits for this. */
void waitForANewBlock (const HostedAudioThread& audio)
{
    const auto blocks = audio.watchedBlocks();
    ASSERT_TRUE (runMessagesUntil ([&] { return audio.watchedBlocks() >= blocks + 2; }));
}

/** A click on a control of the plug-in's view with the pointer still, the parameter it flips
    waited for: from the press for a control that acts on it, else from the release. A quick
    click sends both at once. */
void clickAndWait (XTestUser& user,
                   InputLatencies& latencies,
                   const HostedAudioThread& audio,
                   const juce::AudioProcessorParameter& parameter,
                   bool actsOnPress,
                   bool held)
{
    waitForANewBlock (audio);
    const auto before = parameter.getValue();
    const auto flipped = [&] { return std::abs (parameter.getValue() - before) > 0.5f; };
    latencies.pauseBeforeNextEvent();
    user.button (true);
    if (held)
    {
        if (actsOnPress)
            latencies.waitForEffect (InputLatencies::nowMs(), flipped);
        runMessages (heldClickMs);
    }
    user.button (false);
    if (! (held && actsOnPress))
        latencies.waitForEffect (InputLatencies::nowMs(), flipped);
}

TEST_F (HostedEditorFixture, OpensAtTheBaseSize)
{
    ASSERT_TRUE (hasDisplay());
    ASSERT_NE (instance, nullptr);
    ASSERT_TRUE (instance->hasEditor());

    auto& ed = open();
    EXPECT_EQ (ed.getWidth(), 820);
    EXPECT_EQ (ed.getHeight(), 560);

    const auto shot = screenshotOfProduct (ed, "hosted-editor-100", 1.0f);
    EXPECT_EQ (shot.getWidth(), 820);
    EXPECT_EQ (shot.getHeight(), 560);
    expectProductDrawn (shot, 1.0f);
}

TEST_F (HostedEditorFixture, OpensAtTheScaleItsStateSaved)
{
    ASSERT_TRUE (hasDisplay());
    ASSERT_NE (instance, nullptr);

    const auto chunk = HostedModule::hostChunkWithProperty (*instance, "uiScale", 1.5);
    ASSERT_FALSE (chunk.isEmpty());
    instance->setStateInformation (chunk.getData(), (int) chunk.getSize());

    auto& ed = open();
    EXPECT_EQ (ed.getWidth(), 1230);
    EXPECT_EQ (ed.getHeight(), 840);

    const auto shot = screenshotOfProduct (ed, "hosted-editor-150", 1.5f);
    EXPECT_EQ (shot.getWidth(), 1230);
    EXPECT_EQ (shot.getHeight(), 840);
    expectProductDrawn (shot, 1.5f);
}

TEST_F (HostedEditorFixture, DraggingTheLowBeadMovesLow)
{
    ASSERT_TRUE (hasDisplay());
    ASSERT_NE (instance, nullptr);
    auto* low = parameterNamed (*instance, "Low");
    ASSERT_NE (low, nullptr);
    ASSERT_NEAR (low->getValue(), 0.0f, 1.0e-6f);

    // The pointer goes in once the plug-in's view is up and drawn, or its events go past it.
    auto& ed = open();
    ASSERT_TRUE (productDrawn (screenshotOfProduct (ed, "hosted-editor-drag", 1.0f), 1.0f));
    // The plug-in's own copy of JUCE takes the pointer's events: the host hears of them as the
    // gesture and the values the plug-in reports, and waits for those.
    GestureCounter gestures (*low);
    ASSERT_TRUE (movePointer (ed, lowBead));
    ASSERT_TRUE (xdotool ({ "mousedown", "1" }));
    ASSERT_TRUE (runMessagesUntil ([&] { return gestures.begins == 1; }))
        << "the press never reached the bead";

    // Low's range and the graph share one logarithmic axis: each step of 20 px moves it 20 / 680.
    constexpr int step = 20;
    for (int i = 1; i <= 6; ++i)
    {
        ASSERT_TRUE (xdotool ({ "mousemove_relative", "--", juce::String (step), "0" }));
        const auto expected = (float) (i * step) / graph.getWidth();
        ASSERT_TRUE (runMessagesUntil (
            [&] { return std::abs (low->getValue() - expected) < 2.0f / graph.getWidth(); }))
            << "step " << i << ": Low at " << low->getValue();
    }
    ASSERT_TRUE (xdotool ({ "mouseup", "1" }));
    ASSERT_TRUE (runMessagesUntil ([&] { return gestures.ends == 1; }))
        << "the release never reached the bead";

    EXPECT_NEAR (low->getValue(), 6.0f * step / graph.getWidth(), 2.0f / graph.getWidth());
    EXPECT_NEAR (parameterNamed (*instance, "High")->getValue(), 1.0f, 1.0e-6f);
}

TEST_F (HostedEditorFixture, SavesAndRestoresOnAHostThreadWhileTheEditorOpensAndCloses)
{
    ASSERT_TRUE (hasDisplay());
    ASSERT_NE (instance, nullptr);

    // The same settings in both finishes, as the host's own thread will restore them.
    std::vector<juce::MemoryBlock> presets;
    for (const auto finish : { 0, 1 })
    {
        const auto chunk = HostedModule::hostChunkWithProperty (*instance, "sarikFinish", finish);
        ASSERT_FALSE (chunk.isEmpty());
        instance->setStateInformation (chunk.getData(), (int) chunk.getSize());
        presets.push_back (savePreset (*instance));
        ASSERT_EQ (savedFinish (presets.back()), finish);
    }

    HostStateThread host (*instance, presets);
    for (int i = 0; i < 50; ++i)
    {
        open();
        runMessages (i % 10 == 0 ? 100 : 10);
        close();
    }
    auto& ed = open();
    runMessages (100);
    host.stop();

    std::printf ("the host thread restored and saved %d times; last restored finish %d\n",
                 host.rounds(),
                 savedFinish (presets[host.lastRestored()]));
    EXPECT_GT (host.rounds(), 50);
    EXPECT_EQ (host.failedLoads(), 0);
    EXPECT_EQ (host.staleSaves(), 0) << "of " << host.rounds() << " saves made right after a restore";

    // The open editor shows the state restored last, in its finish.
    const auto finish = savedFinish (presets[host.lastRestored()]);
    const auto shot = screenshotShowing (ed,
                                         "hosted-editor-restored-on-host-thread",
                                         [finish] (const juce::Image& s)
                                         { return productDrawn (s, 1.0f) && finishShown (s) == finish; });
    expectProductDrawn (shot, 1.0f);
    EXPECT_EQ (finishShown (shot), finish);
}

TEST_F (HostedEditorFixture, OpeningAndClosingWhileAudioRunsIsClean)
{
    ASSERT_TRUE (hasDisplay());
    ASSERT_NE (instance, nullptr);

    HostedAudioThread audio (*instance);
    for (int i = 0; i < 50; ++i)
    {
        open();
        runMessages (i % 10 == 0 ? 100 : 10);
        close();
    }
    runMessages (100);
    const auto blocksWhileOpening = audio.watchedBlocks();
    audio.stop();

    EXPECT_GT (blocksWhileOpening, 50);
    EXPECT_EQ (audio.allocations(), 0u);
    EXPECT_EQ (audio.deallocations(), 0u);
    EXPECT_EQ (instance->getActiveEditor(), nullptr);

    // The instance still plays: a tone in, a tone out, nothing but finite samples.
    const auto output =
        HostedModule::render (*instance,
                              blockSize,
                              4 * juce::jmax (blockSize, instance->getLatencySamples()),
                              [] (std::int64_t t, int) { return 0.3f * std::sin (0.01f * (float) t); });
    float peak = 0.0f;
    for (auto sample : output)
    {
        ASSERT_TRUE (std::isfinite (sample));
        peak = std::max (peak, std::abs (sample));
    }
    EXPECT_GT (peak, 0.01f);
}
} // namespace
} // namespace plovis::test

namespace plovis::test
{
namespace
{
/** Input made as a person's, through XTest, and timed until it takes effect. */
struct TimedInputFixture : HostedEditorFixture
{
    void SetUp() override
    {
#if defined(__SANITIZE_THREAD__)
        GTEST_SKIP() << "timed input: under ThreadSanitizer the instrumented editor sets another pace";
#endif
        ASSERT_TRUE (hasDisplay());
        ASSERT_NE (instance, nullptr);
        ASSERT_TRUE (user.isOpen());
    }

    XTestUser user;
};

TEST_F (TimedInputFixture, ClicksOnAChipAndASwitchTakeEffectAtOnce)
{
    auto* bypass = parameterNamed (*instance, "Bypass");
    auto* externalSc = parameterNamed (*instance, "External Sidechain");
    ASSERT_NE (bypass, nullptr);
    ASSERT_NE (externalSc, nullptr);

    auto& ed = open();
    ASSERT_TRUE (productDrawn (screenshotOfProduct (ed, "hosted-editor-clicks", 1.0f), 1.0f));

    struct Target
    {
        std::string name;
        juce::Point<int> at;
        const juce::AudioProcessorParameter& parameter;
        bool actsOnPress;
    };
    const Target targets[] = { { "Bypass chip", bypassChip, *bypass, false },
                               { "Ext SC switch", externalScSwitch, *externalSc, true } };

    std::map<std::string, InputLatencies> kinds;
    for (const auto level : { 0.0f, musicLevel })
    {
        HostedAudioThread audio (*instance, level);
        for (const auto& target : targets)
        {
            ASSERT_TRUE (movePointer (ed, target.at));
            runMessages (pointerRestMs);
            for (const auto held : { false, true })
            {
                const auto kind = target.name + (held ? ", held clicks" : ", quick clicks");
                auto& latencies = kinds.try_emplace (kind, kind).first->second;
                for (int i = 0; i < eventsPerCondition; ++i)
                    clickAndWait (user, latencies, audio, target.parameter, target.actsOnPress, held);
            }
        }
    }
    expectAllTakenAtOnce (kinds, 2 * eventsPerCondition);
}

// A host is often busy with work of its own while input arrives. A click that lands after the
// host's loop looked at the sockets, and before it runs the plug-in's frame, is on the plug-in's
// socket when the frame's own X calls read the connection: they may take it off the socket into
// Xlib's queue, and the loop, which looked before it came, does not look again.
TEST_F (TimedInputFixture, AClickThatLandsWhileTheHostIsBusyTakesEffectAtOnce)
{
    auto* bypass = parameterNamed (*instance, "Bypass");
    ASSERT_NE (bypass, nullptr);

    // A window the window manager leaves alone: a managed one's clicks pass through the manager,
    // whose own traffic afterwards would wake the loop for a click left in the queue.
    HostLoop loop;
    auto& ed = open (juce::ComponentPeer::windowIsTemporary);
    ASSERT_TRUE (productDrawn (screenshotOfProduct (ed, "hosted-editor-busy-host", 1.0f), 1.0f));
    ASSERT_TRUE (loop.findPluginSockets());

    std::map<std::string, InputLatencies> kinds;
    for (const auto level : { 0.0f, musicLevel })
    {
        HostedAudioThread audio (*instance, level);
        ASSERT_TRUE (movePointer (ed, bypassChip));
        runMessages (pointerRestMs);
        const auto kind = std::string ("Bypass clicks landing while the host is busy")
                          + (level > 0.0f ? ", music" : ", silence");
        auto& latencies = kinds.try_emplace (kind, kind).first->second;
        for (int i = 0; i < busyHostClicks; ++i)
        {
            waitForANewBlock (audio);
            const auto before = bypass->getValue();
            latencies.pauseBeforeNextEvent();
            auto sent = 0.0;
            ASSERT_TRUE (loop.runTurnWithWorkBeforeCallbacks (
                [&]
                {
                    sent = InputLatencies::nowMs();
                    user.button (true);
                    user.button (false);
                    loop.waitForInputOnPluginConnection (clickArrivalMs);
                },
                frameWaitMs));
            latencies.waitForEffect (sent, [&] { return std::abs (bypass->getValue() - before) > 0.5f; });
        }
    }
    expectAllTakenAtOnce (kinds, busyHostClicks);
}

TEST_F (TimedInputFixture, KeysTypedIntoThePresetSearchTakeEffectAtOnce)
{
    auto& ed = open();
    ASSERT_TRUE (productDrawn (screenshotOfProduct (ed, "hosted-editor-keys", 1.0f), 1.0f));
    const auto rows = browserRows + ed.getScreenPosition();
    const auto rowPixels = [&]
    {
        return user.brightPixels (
            rows.getX(), rows.getY(), rows.getWidth(), rows.getHeight(), rowTextBrightness);
    };

    // The browser opens with its search in the keyboard focus.
    ASSERT_TRUE (movePointer (ed, presetField));
    user.button (true);
    user.button (false);
    ASSERT_TRUE (runMessagesUntil ([&] { return rowPixels() > rowsShownPixels; })) << rowPixels();

    // A letter no preset's name has, then its removal: the list empties and fills again.
    std::map<std::string, InputLatencies> kinds;
    auto& latencies =
        kinds.try_emplace ("Keys in the preset search", "Keys in the preset search").first->second;
    for (const auto level : { 0.0f, musicLevel })
    {
        HostedAudioThread audio (*instance, level);
        runMessages (pointerRestMs);
        for (int i = 0; i < eventsPerCondition; ++i)
        {
            const auto typing = i % 2 == 0;
            latencies.pauseBeforeNextEvent();
            user.key (typing ? "q" : "BackSpace");
            latencies.waitForEffect (InputLatencies::nowMs(),
                                     [&]
                                     {
                                         const auto shown = rowPixels();
                                         return typing ? shown >= 0 && shown < noRowsPixels
                                                       : shown > rowsShownPixels;
                                     });
        }
    }
    expectAllTakenAtOnce (kinds, 2 * eventsPerCondition);
}
} // namespace
} // namespace plovis::test
