#pragma once

#include "ostrel/processor/OstrelProcessor.h"
#include "ostrel/ui/OstrelScreen.h"
#include "plovis/ui/SharedImageCache.h"
#include "uisupport/GestureCounter.h"
#include "uisupport/PaintCounter.h"

#include <gtest/gtest.h>

#include <memory>

namespace ostrel::test
{
using plovis::test::GestureCounter;

/** A reduction screen on the real processor prepared at 48 kHz, laid out as the editor lays it
    out at its base size, with synthetic mouse events. */
struct ScreenFixture : testing::Test
{
    static constexpr double frame = 1.0 / 60.0;

    ScreenFixture()
    {
        // Start from an empty cache: what earlier tests drew under another skin must be drawn
        // again, here and in the fixtures that force the product's skin on this one.
        plovis::SharedImageCache::getInstance()->clear();
        processor.setRateAndBufferSizeDetails (48000.0, 512);
        processor.prepareToPlay (48000.0, 512);
        screen = std::make_unique<OstrelScreen> (processor);
        screen->setBounds (0, 0, 820, 476);
        screen->setGraphBounds ({ 22.0f, 10.0f, 680.0f, 284.0f });
    }

    juce::RangedAudioParameter& param (const juce::String& id) { return *processor.apvts.getParameter (id); }

    void set (const juce::String& id, float plain)
    {
        auto& p = param (id);
        p.setValueNotifyingHost (p.convertTo0to1 (plain));
    }

    float get (const juce::String& id) { return param (id).convertFrom0to1 (param (id).getValue()); }

    void setEngine (float db)
    {
        for (auto& band : processor.reducer.displayReductionDb)
            band.store (db);
    }

    /** Runs display refreshes for a stretch of time, each painted when a display is attached. */
    void refreshFor (double seconds)
    {
        for (double t = 0.0; t < seconds; t += frame)
        {
            screen->updateCurve (clock += frame);
            if (display != nullptr)
                display->paintAsked();
        }
    }

    plovis::test::PaintCounter* display = nullptr;

    juce::MouseEvent event (juce::Point<float> p, juce::ModifierKeys mods = {}, int clicks = 1)
    {
        return { juce::Desktop::getInstance().getMainMouseSource(),
                 p,
                 mods,
                 juce::MouseInputSource::defaultPressure,
                 0.0f,
                 0.0f,
                 0.0f,
                 0.0f,
                 screen.get(),
                 screen.get(),
                 juce::Time::getCurrentTime(),
                 downAt,
                 juce::Time::getCurrentTime(),
                 clicks,
                 false };
    }

    void press (juce::Point<float> p, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        downAt = p;
        screen->mouseDown (event (p, mods));
    }
    void drag (juce::Point<float> p, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        screen->mouseDrag (event (p, mods));
    }
    void release (juce::Point<float> p) { screen->mouseUp (event (p)); }
    void move (juce::Point<float> p) { screen->mouseMove (event (p)); }

    juce::Point<float> bead (int handle) const
    {
        return { screen->getRuleX (handle), screen->getGeometry().getBeadY() };
    }

    OstrelProcessor processor;
    std::unique_ptr<OstrelScreen> screen;
    juce::Point<float> downAt;
    double clock = 100.0;
};
} // namespace ostrel::test
