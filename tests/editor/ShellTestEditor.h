#pragma once

#include "core/TestProduct.h"
#include "plovis/ui/DrawingHelpers.h"
#include "plovis/ui/Palette.h"
#include "plovis/ui/SettingsFile.h"
#include "plovis/ui/SharedImageCache.h"
#include "plovis/ui/SkinOverride.h"
#include "plovis/ui/editor/PlovisEditor.h"
#include "plovis/ui/widgets/HelpText.h"

#include <memory>

namespace plovis::test
{
/** A stand-in control: a disc with a help text and a child of its own without one. */
struct HelpedControl final : juce::Component
{
    explicit HelpedControl (const juce::String& help)
    {
        setHelp (*this, help);
        addAndMakeVisible (inner);
    }

    void resized() override { inner.setBounds (getLocalBounds().reduced (getWidth() / 4)); }

    void paint (juce::Graphics& g) override
    {
        // As a cached painter does: this is what turns a window resize into a live resize.
        lastRenderScale = getRenderScale (g, *this, 1.0f, 4.0f);
        g.setColour (getPalette().accent.primary);
        g.fillEllipse (getLocalBounds().toFloat().reduced (2.0f));
    }

    struct Inner final : juce::Component
    {
        void paint (juce::Graphics& g) override
        {
            g.setColour (getPalette().text);
            g.fillEllipse (getLocalBounds().toFloat());
        }
    };

    Inner inner;
    float lastRenderScale = 0.0f;
};

/** A product editor on the shell: two controls with help and a plain panel without. */
class ShellTestEditor final : public PlovisEditor
{
public:
    static constexpr int width = 820;
    static constexpr int height = 560;
    static inline const Accent testAccent { juce::Colour { 0xff7ee8c6 },
                                            juce::Colour { 0xff5aa9ff },
                                            juce::Colour { 0xff2bb39a },
                                            juce::Colour { 0xff9fcbc0 } };

    explicit ShellTestEditor (PlovisProcessor& product, int w = width, int h = height)
        : PlovisEditor (product, "Ostrel", testAccent, w, h)
    {
        for (auto* c : std::initializer_list<juce::Component*> { &panel, &gain, &amount })
            content.addAndMakeVisible (c);
        finishSetup();
    }

    void layoutBody (juce::Rectangle<int> body) override
    {
        ++bodyLayouts;
        panel.setBounds (body.reduced (20));
        gain.setBounds (body.getCentreX() - 140, body.getCentreY() - 50, 100, 100);
        amount.setBounds (body.getCentreX() + 40, body.getCentreY() - 50, 100, 100);
    }

    /** The header's direct child with an accessible title, or none. */
    juce::Component* findHeaderChild (const juce::String& title)
    {
        for (auto* child : header.getChildren())
            if (child->getTitle() == title)
                return child;
        return nullptr;
    }

    juce::Component panel;
    HelpedControl gain { "Gain: level of the test signal" };
    HelpedControl amount { "Amount: how much of it" };
    int bodyLayouts = 0;
};

/** The test product with the shell's editor in place of JUCE's generic one. */
class ShellTestProduct final : public TestProduct
{
public:
    juce::AudioProcessorEditor* createEditor() override { return new ShellTestEditor (*this); }
};

/** Sets the skin for the editors a test opens, and puts the previous override back after it. */
struct ScopedSkin
{
    explicit ScopedSkin (Skin skin)
        : saved (getSkinOverride())
    {
        getSkinOverride() = { skin, true };
        // Start from an empty cache: what earlier tests drew under another skin must be drawn again.
        SharedImageCache::getInstance()->clear();
    }
    ~ScopedSkin() { getSkinOverride() = saved; }

    SkinOverride saved;
};
} // namespace plovis::test
