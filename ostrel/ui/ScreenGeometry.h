#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace ostrel
{
class ReductionCurve;

/** The reduction screen's axes and the places of everything it draws, for one graph rectangle,
    one display range of its analyser and one pair of band edges. Pure values: the screen builds
    one whenever it needs to map, so nothing here can fall out of step with the screen. */
struct ScreenGeometry
{
    juce::Rectangle<float> graph;
    float minHz = 20.0f, maxHz = 20000.0f;
    float bottomDb = -69.4f, topDb = 11.7f;
    /** The analyser's range setting: 0 for its own range, else the span below topDb. */
    float rangeDb = 0.0f;
    float lowHz = 20.0f, highHz = 20000.0f;

    /** The 0 dB line of the curve, below the graph's top. */
    static constexpr float curveTop = 12.0f;
    /** Depth of the curve at a reduction of 15 display units (26 dB and more). */
    static constexpr float curveDepth = 82.17857f;
    /** Height of the band the curve, its peak label and the hover readout live in. */
    static constexpr float curveBandHeight = curveTop + curveDepth + 30.0f;
    /** The curve's glow and line. Curved joints and round caps reach half a stroke's width past
        a point; the caps at both ends of the line stand past the graph's sides by that much. */
    static constexpr float curveGlowWidth = 3.2f, curveLineWidth = 1.4f;
    static constexpr int curveOverhang = (int) (0.5f * curveGlowWidth) + 1; // whole pixels touched
    /** The handle rules stay this far inside the graph's sides. */
    static constexpr float ruleInset = 9.0f;
    static constexpr float peakLabelHeight = 18.0f;
    static constexpr float readoutWidth = 60.0f, readoutHeight = 17.0f;

    struct DbLine
    {
        int db;
        float y;
    };

    /** Logarithmic frequency axis, not clamped. */
    float frequencyToX (float hz) const noexcept;
    /** The inverse of frequencyToX; minHz while the graph has no width. */
    float xToFrequency (float x) const noexcept;

    /** A handle's rule (1 Low, 2 High), rounded and kept ruleInset inside the graph; in the middle
        of a graph too narrow for that. */
    float getRuleX (int handle) const noexcept;
    float getBeadY() const noexcept;

    /** The curve's y for a reduction in dB: linear to 12 dB, 12 to 26 dB squeezed into 3 units. */
    float reductionToY (float db) const noexcept;

    /** What the screen repaints for the curve, the peak label and the hover readout. */
    juce::Rectangle<int> getCurveBand() const noexcept;
    /** The band and the ends of the curve's glow, whose round caps reach past the graph's sides:
        what a change of the curve repaints. */
    juce::Rectangle<int> getCurveArea() const noexcept;
    /** The graph extended 10 px up: what the screen repaints for the handles. */
    juce::Rectangle<int> getHandleArea() const noexcept;

    /** The handle at a point: 0 none, 1 Low, 2 High. Beads first, Low before High, then the
        nearer rule within 6 px anywhere along the graph's height. */
    int findHandleAt (juce::Point<float> p) const noexcept;

    /** The level of a dB value on the analyser's scale, with its range setting applied. */
    float dbToY (float db) const noexcept;
    /** The dB grid lines at -24, -36, -48 and -60 that fall between the curve zone and the
        frequency labels. */
    std::vector<DbLine> getDbGridLines() const;
    float getDbScaleX() const noexcept;
    float getReductionScaleX() const noexcept;

    /** Where a handle's label of text width w goes: beside its rule above the bead, or below the
        bead where it would cover a scale label. */
    juce::Rectangle<float> getHandleLabelBounds (int handle, float w, bool placeRight) const noexcept;

    /** The peak label of width labelWidth (text width + 4) for the labelled peak, 6 px below the
        curve wherever the curve runs under it, and never below the curve band. */
    juce::Rectangle<float> getPeakLabelBounds (float peakHz,
                                               float peakDb,
                                               float labelWidth,
                                               const ReductionCurve& curve) const noexcept;
    /** The hover readout box for a reduction r at a mouse x, never below the curve band. */
    juce::Rectangle<float> getReadoutBounds (float hoverX, float reductionDb) const noexcept;

    /** Label text of a frequency: "120 Hz", "2.50 kHz", "12.5 kHz". */
    static juce::String frequencyText (float hz);

private:
    float bandBottom() const noexcept;
};
} // namespace ostrel
