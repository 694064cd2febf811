#include "ostrel/ui/OstrelEditor.h"
#include "ostrel/processor/OstrelProcessor.h"
#include "ostrel/processor/ParamIDs.h"
#include "plovis/core/PluginState.h"
#include "plovis/core/StateKeys.h"
#include "plovis/ui/SharedImageCache.h"
#include "plovis/ui/SkinOverride.h"
#include "plovis/ui/sarik/Finish.h"
#include "plovis/ui/widgets/HelpText.h"
#include "uisupport/SyntheticEvents.h"
#include "uisupport/UiTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <ostream>

namespace ostrel
{
namespace
{
struct EditorFixture : testing::Test
{
    EditorFixture()
    {
        // Start from an empty cache: what earlier tests drew under another skin must be drawn again.
        plovis::SharedImageCache::getInstance()->clear();
        processor.setRateAndBufferSizeDetails (48000.0, 512);
        processor.prepareToPlay (48000.0, 512);
        editor.reset (dynamic_cast<OstrelEditor*> (processor.createEditor()));
    }

    ~EditorFixture() override
    {
        processor.editorBeingDeleted (editor.get());
        editor.reset();
        plovis::getSkinOverride() = savedSkin; // the product forces its skin for good; other tests follow
    }

    juce::Component* headerChild (const juce::String& title)
    {
        for (auto* child : editor->getHeader().getChildren())
            if (child->getTitle() == title)
                return child;
        return nullptr;
    }

    static juce::StringArray itemsOf (const juce::PopupMenu& menu)
    {
        juce::StringArray names;
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (! it.getItem().isSeparator)
                names.add (it.getItem().text);
        return names;
    }

    static const juce::PopupMenu* subMenu (const juce::PopupMenu& menu, const juce::String& name)
    {
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (it.getItem().text == name)
                return it.getItem().subMenu.get();
        return nullptr;
    }

    const plovis::SkinOverride savedSkin = plovis::getSkinOverride();
    OstrelProcessor processor;
    std::unique_ptr<OstrelEditor> editor;
};

TEST_F (EditorFixture, OpensAtTheBaseSizeInTheForcedSarikSkin)
{
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getWidth(), 820);
    EXPECT_EQ (editor->getHeight(), 560);
    EXPECT_EQ (plovis::getSkinOverride().skin, plovis::Skin::sarik);
    EXPECT_TRUE (plovis::getSkinOverride().forced);
}

TEST_F (EditorFixture, BodyHoldsScreenPlateAndStrip)
{
    const auto body = editor->getBodyBounds();
    ASSERT_EQ (body, juce::Rectangle<int> (0, 52, 820, 476));

    auto& screen = editor->getScreen();
    auto& plate = editor->getPlate();
    EXPECT_EQ (screen.getBounds(), body);
    EXPECT_EQ (plate.getBounds(), body);
    EXPECT_EQ (screen.getGraphBounds(), juce::Rectangle<float> (22.0f, 10.0f, 680.0f, 284.0f));
    EXPECT_EQ (screen.getAnalyzer().getBounds(), juce::Rectangle<int> (22, 10, 680, 284));
    EXPECT_EQ (plate.getPanelBounds(), juce::Rectangle<int> (22, 308, 680, 150));
    EXPECT_EQ (editor->getOutputStrip().getBounds() - body.getPosition(),
               juce::Rectangle<int> (722, 18, 76, 440));

    // Stacked screen, plate, strip; the strip places the Output knob itself.
    auto& content = editor->getContent();
    EXPECT_LT (content.getIndexOfChildComponent (&screen), content.getIndexOfChildComponent (&plate));
    EXPECT_LT (content.getIndexOfChildComponent (&plate),
               content.getIndexOfChildComponent (&editor->getOutputStrip()));
    EXPECT_EQ (editor->getOutputKnob().getParentComponent(), &editor->getOutputStrip());
    EXPECT_EQ (editor->getOutputKnob().getStyle(), plovis::Knob::Style::bipolar);
    EXPECT_EQ (editor->getOutputKnob().getParameter().getParameterID(), ParamIDs::output);
}

TEST_F (EditorFixture, ClicksOutsideThePanelReachTheScreen)
{
    auto& content = editor->getContent();
    const auto origin = editor->getBodyBounds().getPosition();
    EXPECT_EQ (content.getComponentAt (origin + juce::Point<int> (300, 100)), &editor->getScreen());
    EXPECT_EQ (content.getComponentAt (origin + juce::Point<int> (300, 300)),
               &editor->getScreen()); // below the graph
    EXPECT_EQ (content.getComponentAt (origin + juce::Point<int> (28, 320)), &editor->getPlate());
}

TEST_F (EditorFixture, PresetNavigationMovesIntoTheProductsArrangement)
{
    auto* previous = headerChild ("Previous preset");
    auto* next = headerChild ("Next preset");
    auto* save = headerChild ("Save");
    auto* undo = headerChild ("Undo");
    ASSERT_TRUE (previous != nullptr && next != nullptr && save != nullptr && undo != nullptr);

    EXPECT_EQ (previous->getX(), 290);
    EXPECT_EQ (next->getX(), 524);
    EXPECT_EQ (save->getX(), 552);
    EXPECT_EQ (undo->getX(), 596);
    EXPECT_EQ (editor->getHeader().getPresetField().getX(), 322);
    EXPECT_EQ (editor->getHeader().getPresetField().getWidth(), 198);

    editor->relayoutHeader(); // a second pass finds them in place and changes nothing
    EXPECT_EQ (previous->getX(), 290);
    EXPECT_EQ (editor->getHeader().getPresetField().getWidth(), 198);
}

TEST_F (EditorFixture, PresetFieldIsTheLastChildBetweenPreviousAndNext)
{
    auto& header = editor->getHeader();
    header.resized(); // the header's own arrangement again
    auto& field = header.getPresetField();
    const auto fieldBefore = field.getBounds();

    juce::Component extra;
    extra.setBounds (fieldBefore.reduced (10, 0));
    header.addAndMakeVisible (extra);
    editor->relayoutHeader();

    EXPECT_EQ (extra.getX(), 322);
    EXPECT_EQ (extra.getWidth(), 198);
    EXPECT_EQ (field.getBounds(), fieldBefore);
    header.removeChildComponent (&extra);
}

TEST_F (EditorFixture, NarrowHeaderKeepsItsOwnArrangement)
{
    auto& header = editor->getHeader();
    header.setSize (560, header.getHeight()); // lays itself out for the narrower width
    auto* previous = headerChild ("Previous preset");
    auto* undo = headerChild ("Undo");
    ASSERT_TRUE (previous != nullptr && undo != nullptr);
    ASSERT_LT (undo->getX() - 16 - juce::jmax (previous->getX(), 290), 4 * previous->getWidth() + 80);

    const auto before = previous->getX();
    const auto fieldBefore = header.getPresetField().getBounds();
    editor->relayoutHeader();
    EXPECT_EQ (previous->getX(), before);
    EXPECT_EQ (header.getPresetField().getBounds(), fieldBefore);
}

TEST_F (EditorFixture, SettingsMenuOffersColourAndSpectrum)
{
    juce::PopupMenu menu;
    editor->addSettingsMenuItems (menu);

    const auto* colour = subMenu (menu, "Colour");
    ASSERT_NE (colour, nullptr);
    EXPECT_EQ (itemsOf (*colour), juce::StringArray ({ "Purple", "Black" }));

    const auto* spectrum = subMenu (menu, "Spectrum");
    ASSERT_NE (spectrum, nullptr);
    const auto items = itemsOf (*spectrum);
    for (const auto* item : { "Show pre + post",
                              "Show post only",
                              "Show pre only",
                              "Off",
                              "Freeze",
                              "Speed: slow",
                              "Speed: medium (default)",
                              "Speed: fast",
                              "Range: default",
                              "Range: 60 dB",
                              "Range: 120 dB",
                              "Slope: 4.5 dB/oct (default)",
                              "Reset analyzer" })
        EXPECT_TRUE (items.contains (item)) << item;
}

// The settings menu opened, then a host restores another state under it, then a finish is
// picked: it goes to the state in force, which the host saves.
TEST_F (EditorFixture, AFinishPickedFromAMenuOpenedBeforeARestoreReachesTheRestoredState)
{
    juce::PopupMenu menu;
    editor->addSettingsMenuItems (menu);
    const auto* colour = subMenu (menu, "Colour");
    ASSERT_NE (colour, nullptr);

    OstrelProcessor other;
    juce::MemoryBlock chunk;
    other.getStateInformation (chunk);
    processor.setStateInformation (chunk.getData(), (int) chunk.getSize());
    ASSERT_EQ (plovis::sarik::getFinish (processor.apvts.state), plovis::sarik::Finish::purple);

    for (juce::PopupMenu::MenuItemIterator it (*colour); it.next();)
        if (it.getItem().text == "Black")
            it.getItem().action();

    EXPECT_EQ (plovis::sarik::getFinish (processor.apvts.state), plovis::sarik::Finish::black);
    processor.getStateInformation (chunk);
    const auto xml = plovis::PluginState::parseChunk (chunk.getData(), (int) chunk.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getIntAttribute ("sarikFinish", -1), 0);
}

TEST_F (EditorFixture, HelpTextsAndAutoRelease)
{
    EXPECT_EQ (plovis::getHelp (editor->getOutputKnob()),
               "Output: level after the suppressor and the mix (0 dB = as before)");

    processor.apvts.getParameter (ParamIDs::release)->setValueNotifyingHost (0.0f);
    EXPECT_EQ (editor->getPlate().getKnobs()[4]->getDisplayText(), "Auto");
}

TEST_F (EditorFixture, ASecondEditorRendersNothingAndAMovingFrameOnlyBlits)
{
    auto& cache = *plovis::SharedImageCache::getInstance();
    for (const auto scale : { 1.0f, 1.5f })
        plovis::test::renderComponent ("open-first", *editor, scale);
    const auto rendered = cache.getRenders();
    EXPECT_GT (rendered, 0);

    processor.editorBeingDeleted (editor.get());
    editor.reset (dynamic_cast<OstrelEditor*> (processor.createEditor()));
    for (const auto scale : { 1.0f, 1.5f })
        plovis::test::renderComponent ("open-second", *editor, scale);

    // The layers every editor shares render nothing; each band-edge label, a picture of a value,
    // renders the one slot it owns, once for both scales.
    EXPECT_EQ (cache.getRenders(), rendered);
    const auto& layers = editor->getScreen().getLayerRenders();
    EXPECT_EQ (layers.grid + layers.scales, 0);
    EXPECT_EQ (layers.handles, 2);

    // Meter bars moving over the strip's panel: the panel, plate and screen stay as they were.
    auto& strip = editor->getOutputStrip();
    juce::AudioBuffer<float> block (2, 512);
    for (int frame = 1; frame <= 3; ++frame)
    {
        block.clear();
        block.setSample (0, 0, 0.5f / (float) frame);
        block.setSample (1, 0, 0.25f);
        processor.outputMeter.push (block);
        strip.updateMeters (frame / 60.0);
        plovis::test::renderComponent ("meter-frame", *editor, 1.5f);
    }
    EXPECT_GT (strip.getChannel (0).levelDb, -10.0f);
    EXPECT_EQ (cache.getRenders(), rendered);
}

TEST_F (EditorFixture, ALiveResizeLeavesOnlyTheImagesOfItsLastSize)
{
    auto& cache = *plovis::SharedImageCache::getInstance();
    const auto draw = [&] (const char* name) { plovis::test::renderComponent (name, *editor, 1.0f); };
    const auto reopenAndDraw = [&]
    {
        processor.editorBeingDeleted (editor.get());
        editor.reset (dynamic_cast<OstrelEditor*> (processor.createEditor()));
        draw ("resize-reopened");
    };

    // The corner dragged from 60 % to 210 % through 31 sizes, until the watch finds it settled
    // and the editor paints itself at the size and scale it settled at (its layers are rendered
    // at twice the size and more, so at a new scale); then it is closed.
    editor->setInterfaceScale (0.6f);
    editor->checkAspect();
    draw ("resize-start");
    constexpr int steps = 32;
    for (int i = 1; i <= steps; ++i)
    {
        editor->setInterfaceScale (0.6f + 1.5f * (float) i / (float) steps);
        draw ("resize-step");
    }
    ASSERT_TRUE (editor->liveResize);
    editor->checkAspect();
    ASSERT_FALSE (editor->liveResize);
    draw ("resize-settled");
    processor.editorBeingDeleted (editor.get());
    editor.reset();
    const auto leftBytes = cache.getBytes();
    const auto leftImages = cache.size();

    // What an editor opened at that size holds, drawn from the images left: nothing to render.
    const auto renders = cache.getRenders();
    reopenAndDraw();
    EXPECT_EQ (cache.getRenders(), renders);

    cache.clear();
    reopenAndDraw();
    EXPECT_LE (leftBytes, cache.getBytes());
    EXPECT_LE (leftImages, cache.size());
}

// What the cache holds once the editor has closed, against an editor opened at the same size and
// state from an empty cache and closed again: the same images and bytes, however many values the
// labels showed meanwhile. (A label's picture lives in a slot of its own, outside the cache.)
struct WorkingSet
{
    int images;
    size_t bytes;

    static WorkingSet of (const plovis::SharedImageCache& cache)
    {
        return { cache.size(), cache.getBytes() };
    }
    bool operator== (const WorkingSet& other) const { return images == other.images && bytes == other.bytes; }
    bool operator<(const WorkingSet& other) const { return bytes < other.bytes; }
};

void PrintTo (const WorkingSet& set, std::ostream* out)
{
    *out << set.images << " images, " << set.bytes << " bytes";
}

struct EditorCacheFixture : EditorFixture
{
    EditorCacheFixture()
    {
        editor->setInterfaceScale (1.5f); // kept by the processor for every editor opened below
        close();
        cache.clear();
        open();
    }

    /** The whole editor painted, as its window would be, into a picture nobody keeps. */
    void draw (const char*)
    {
        if (picture.getWidth() != editor->getWidth() || picture.getHeight() != editor->getHeight())
            picture = juce::Image (juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true);
        juce::Graphics g (picture);
        editor->paintEntireComponent (g, true);
    }

    void close()
    {
        processor.editorBeingDeleted (editor.get());
        editor.reset();
    }

    void open()
    {
        editor.reset (dynamic_cast<OstrelEditor*> (processor.createEditor()));
        draw ("cache-open");
    }

    /** Closes the editor and checks what the cache keeps: reopening renders nothing, and one
        editor opened from an empty cache leaves the same. */
    void expectClosedToAFreshWorkingSet()
    {
        close();
        const auto left = WorkingSet::of (cache);

        const auto renders = cache.getRenders();
        open();
        EXPECT_EQ (cache.getRenders(), renders) << "reopening rendered again";
        close();

        cache.clear();
        open();
        close();
        const auto fresh = WorkingSet::of (cache);
        std::printf ("the cache keeps %d images, %zu bytes; an editor opened afresh leaves %d, %zu\n",
                     left.images,
                     left.bytes,
                     fresh.images,
                     fresh.bytes);
        EXPECT_EQ (left, fresh);
    }

    plovis::SharedImageCache& cache = *plovis::SharedImageCache::getInstance();
    juce::Image picture;
};

// The Low bead dragged at 150 % out across the graph and back, every value painted: let go a
// quarter of the way along and left by the pointer, or the editor closed with the drag still held
// where it began, or closed while held elsewhere, six times over.
TEST_F (EditorCacheFixture, ADragLeavesOnlyTheImagesOfWhatTheEditorShowsAtRest)
{
    struct Case
    {
        const char* name;
        bool letGo;
        float endsAcross; // of the graph's width, from where the drag began
        int cycles;
    };
    const Case cases[] = { { "let go, then closed", true, 0.25f, 1 },
                           { "closed while dragging, back where it began", false, 0.0f, 1 },
                           { "closed six times while dragging, away from where it began", false, 0.6f, 6 } };
    const juce::ModifierKeys held (juce::ModifierKeys::leftButtonModifier);
    constexpr int steps = 80;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        close();
        cache.clear();
        open();
        const auto atRest = WorkingSet::of (cache);

        for (int cycle = 0; cycle < c.cycles; ++cycle)
        {
            if (cycle > 0)
                open();

            auto& screen = editor->getScreen();
            const auto width = screen.getGraphBounds().getWidth();
            const juce::Point<float> start (screen.getRuleX (1), screen.getGeometry().getBeadY());
            const auto at = [&] (float across, juce::ModifierKeys mods) {
                return plovis::test::mouseEvent (
                    screen, start.translated (across * width, 0.0f), mods, start);
            };

            screen.mouseMove (plovis::test::mouseAt (screen, start));
            screen.mouseDown (at (0.0f, held));
            auto most = atRest;
            for (int i = 1; i <= 2 * steps; ++i)
            {
                const auto t = (float) i / (float) steps;
                screen.mouseDrag (at (t <= 1.0f ? t : 1.0f - (1.0f - c.endsAcross) * (t - 1.0f), held));
                draw ("drag-step");
                most = std::max (most, WorkingSet::of (cache));
            }
            EXPECT_EQ (most, atRest) << "the most the cache held during the drag";
            if (c.letGo)
            {
                screen.mouseUp (at (c.endsAcross, {}));
                draw ("drag-released");
                screen.mouseExit (at (c.endsAcross, {}));
                draw ("drag-left");
            }
            if (cycle + 1 < c.cycles)
                close();
        }

        expectClosedToAFreshWorkingSet();
    }
}

// What the host does under the open editor at 150 %, without the user's hands on it: Low and High
// moved through the parameters themselves (as its automation and its parameter editor move them),
// presets stepped, A/B toggled, an undo.
TEST_F (EditorCacheFixture, WhatTheHostChangesUnderTheEditorLeavesOnlyWhatAnEditorAtRestShows)
{
    const auto atRest = WorkingSet::of (cache);
    const auto expectNothingAdded = [&] (const juce::String& what)
    { EXPECT_EQ (WorkingSet::of (cache), atRest) << what << " added to the cache"; };

    constexpr int values = 160;
    for (const auto& id : { ParamIDs::low, ParamIDs::high })
    {
        auto* edge = processor.apvts.getParameter (id);
        for (int i = 0; i < values; ++i)
        {
            edge->setValueNotifyingHost (0.1f + 0.8f * (float) i / (float) (values - 1));
            draw ("host-automation");
        }
        expectNothingAdded (id + " automated");
    }

    for (int i = 0; i < 6; ++i)
    {
        processor.presetManager.stepPreset (1);
        draw ("host-preset");
    }
    expectNothingAdded ("stepping presets");

    processor.abCompare.switchTo (1);
    draw ("host-b");
    processor.abCompare.switchTo (0);
    draw ("host-a");
    ASSERT_TRUE (processor.undoManager.undo());
    draw ("host-undo");
    expectNothingAdded ("A/B and undo");

    expectClosedToAFreshWorkingSet();
}

TEST_F (EditorFixture, ClosedWhileResizingItLeavesNothingNoEditorShows)
{
    auto& cache = *plovis::SharedImageCache::getInstance();
    for (const auto scale : { 1.0f, 1.1f, 1.2f })
    {
        editor->setInterfaceScale (scale);
        plovis::test::renderComponent ("resize-step", *editor, 1.0f);
    }
    ASSERT_TRUE (editor->liveResize);
    ASSERT_GT (cache.size(), 0);

    // Nothing but the shell's 128 x 128 noise texture, which its Content holds to the last.
    processor.editorBeingDeleted (editor.get());
    editor.reset();
    EXPECT_LE (cache.size(), 1);
    EXPECT_LE (cache.getBytes(), 128u * 128u * 4u);
}

TEST_F (EditorFixture, ReferenceImagesInBothFinishes)
{
    for (const auto* finish : { "purple", "black" })
    {
        processor.apvts.state.setProperty (
            plovis::keys::sarikFinish, juce::String (finish) == "black" ? 0 : 1, nullptr);
        for (const auto scale : { 1.0f, 2.0f })
        {
            const auto name = "editor-" + juce::String (finish) + "-" + juce::String ((int) scale) + "x";
            EXPECT_TRUE (plovis::test::matchesReference (
                name, plovis::test::renderComponent (name, *editor, scale), 3, 40));
        }
    }
}
} // namespace
} // namespace ostrel
