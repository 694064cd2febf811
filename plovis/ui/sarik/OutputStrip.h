#pragma once

#include "plovis/core/LevelMeterSource.h"
#include "plovis/ui/DeviceCopy.h"
#include "plovis/ui/sarik/Finish.h"
#include "plovis/ui/sarik/PlateCache.h"
#include "plovis/ui/widgets/FrameClock.h"
#include "plovis/ui/widgets/RefreshAttachment.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <vector>

namespace plovis
{
class Knob;
}

namespace plovis::sarik
{
/** The narrow glass column at the side of a Sarik panel: a title, the "max" readout, two clip
    lamps, a two-channel peak meter with its dB scale, and the knobs it is given stacked below.
    It drains its level meter source at every display refresh (instant rise, 15 dB/s fall, 1.5 s
    peak hold, latched clip lamps, running maximum) and repaints the meter region only when
    something on it changed. A click anywhere resets the holds, the lamps and the maximum. */
class OutputStrip : public juce::Component
{
public:
    /** The ballistic state of one meter column; levels in dB full scale, -120 for silence. */
    struct ChannelMeter
    {
        float levelDb = silenceDb;
        float holdDb = silenceDb;
        double holdTime = 0.0;
        bool clip = false;
    };

    static constexpr float silenceDb = -120.0f;

    /** The knobs are not owned; they become visible children, top to bottom under the meter. */
    OutputStrip (LevelMeterSource& source, std::vector<Knob*> knobsToStack, const juce::String& title);
    ~OutputStrip() override;

    /** The plate and well finish; empty means purple. */
    std::function<Finish()> getFinish;
    /** An optional component placed under the knob at extraIndex. */
    juce::Component* extraComponent = nullptr;
    int extraIndex = -1;
    /** When set, supplies the max readout in dB in place of the running maximum. */
    std::function<float()> maxFunction;
    /** Called after a click reset. */
    std::function<void()> onReset;

    /** One display refresh at a time stamp in seconds; true when it asked for a repaint. */
    bool updateMeters (double nowSeconds);

    /** The meter scale: 0 dB 4.8 px below the well's top, -24 dB at 62 % of the usable height,
        -60 dB and below 4.8 px above its bottom. */
    float dbToY (float db) const noexcept;

    /** The readout of a maximum: one decimal with a real minus sign, or "-" at -100 dB and below. */
    static juce::String readoutText (float db);

    /** The scale marks (dB below full scale) a meter well of this height shows. */
    static std::vector<int> scaleMarksFor (float meterHeight);

    const ChannelMeter& getChannel (int index) const noexcept { return channels[(size_t) (index & 1)]; }
    float getMaxDb() const noexcept { return maxDb; }
    juce::Rectangle<float> getMeterArea() const noexcept { return meterArea; }
    juce::Rectangle<float> getReadoutArea() const noexcept { return readoutArea; }
    /** What a meter change repaints: both wells with a margin, up to the top edge. */
    juce::Rectangle<int> getMeterRegion() const noexcept;

    /** How often the static panel behind the meter was painted, so tests can see that meter
        frames only copy it. */
    int getPanelRenders() const noexcept { return panelCopy.getRenders(); }

    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void paintPanel (juce::Graphics& g, Finish finish);
    const juce::String& panelKey (Finish finish) const;
    juce::ColourGradient makeMeterGradient (float alpha) const;
    juce::ColourGradient makeColumnGloss (float x, float w) const;
    static void drawClipLamp (juce::Graphics& g, juce::Point<float> centre, float r);
    static void drawLamp (juce::Graphics& g, juce::Point<float> centre, float r);
    void updateChannel (ChannelMeter& meter, const LevelMeterSource::Reading& reading, float dt);

    /** What the strip shows of its meters, at the device's pixel rows: only a change here is
        worth a repaint. Rows are -1 for a bar or tick that is not drawn. */
    struct DrawnMeters
    {
        std::array<int, 2> barRow { -1, -1 }, holdRow { -1, -1 };
        std::array<bool, 2> holdRed {}, clip {};
        juce::String readout;
        bool readoutRed = false;
    };
    DrawnMeters drawnNow() const;
    const juce::String& readoutOf (float db) const;
    juce::RectangleList<int> changedAreas (const DrawnMeters& before, const DrawnMeters& now) const;
    juce::Rectangle<float> columnSpan (size_t c, std::initializer_list<int> rows) const;
    void layoutKnobs();

    LevelMeterSource& meterSource;
    std::vector<Knob*> knobs;
    juce::String label;
    std::array<ChannelMeter, 2> channels;
    float maxDb = silenceDb;
    double clock = 0.0;
    juce::Rectangle<float> meterArea;
    juce::Rectangle<float> readoutArea;
    PlateCache plateCache;
    DeviceCopy panelCopy;
    FrameClock frameClock;
    DrawnMeters drawn;
    /** The readout last formatted, and the maximum it shows. */
    struct Readout
    {
        float db = 0.0f;
        juce::String text;
    };
    mutable Readout readout;
    /** What the panel's key was last made from, and the key. */
    struct PanelFrom
    {
        Finish finish {};
        float scale = 0.0f;
        juce::Rectangle<float> meterArea, readoutArea;
        juce::String palette;

        bool operator== (const PanelFrom&) const = default;
    };
    struct PanelKey
    {
        PanelFrom from;
        juce::String key;
    };
    mutable PanelKey panel;
    RefreshAttachment vblank;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OutputStrip)
};
} // namespace plovis::sarik
