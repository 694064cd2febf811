#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

namespace plovis
{
/** Where a line through points was last drawn, to tell what of it visibly moved since: a display
    compares the y at which it would draw each point now with the y it last drew it at, so that
    a value creeping where it cannot be seen, or by a fraction of a pixel, asks for no repaint. */
class DrawnPoints
{
public:
    /** A run of moved points (half-open), and the y span their old and new positions and those of
        the points beside them cover: the segments to the run's neighbours move with it. bend is
        the sharpest turn among those points, old or new, as the largest second difference of y
        between neighbours (past its ends the line is taken to go on level): how far a mitred
        joint there may reach past its point. */
    struct Run
    {
        juce::Range<int> points;
        juce::Range<float> y;
        float bend = 0.0f;
    };

    /** Movement below this fraction of a device pixel cannot be seen. */
    static constexpr float visibleStepPixels = 1.0f / 8.0f;

    /** Moved points this close to each other are taken as one run: fewer, slightly wider
        repaints. */
    static constexpr int joinedGap = 8;

    /** Runs are cut after longestRunPoints points, so that each carries the span of its own part of the
        line: a line that moves everywhere is repainted along itself, not over all it spans. */
    explicit DrawnPoints (int longestRunPoints = std::numeric_limits<int>::max()) noexcept
        : longestRun (std::max (longestRunPoints, 1))
    {
    }

    /** The line through the points is stroked with mitred joints, the points this far apart in x
        (in the units of y). A joint at the mitre's limit is mitred on one side of it and bevelled
        on the other, so that a move far below a step may cut off or grow its tip by pixels: a
        point whose joint changes between the two counts as moved. */
    void setMitredJoints (float pointSpacing) noexcept { mitreSpacing = pointSpacing; }

    /** Seconds with an unchanged position after which a point is at rest: longer than a
        measurement holds its value between two updates (2,048 samples at 48 kHz is 43 ms), at any
        display rate. */
    static constexpr double restSeconds = 0.1;

    /** Device pixels per component pixel at which a component is drawn now: its transforms,
        its window's and the display's scale. */
    static float pixelScaleOf (const juce::Component& component);

    /** Takes every position as drawn, as after a repaint of the whole line, which is then
        expected as expectWholePaint() expects it. */
    void markDrawn (const std::vector<float>& y);

    /** A repaint of the whole line has been asked for: until it is painted, every position counts
        as drawn wherever it goes, and none moves. */
    void expectWholePaint() noexcept { wholePending = true; }

    /** The line was painted at its present positions. A repaint asked for comes when the window
        can take one, which may be a refresh or two later on a busy display, and it draws the
        positions of that moment: until then a point taken follows its position (so that it counts
        as drawn where the paint draws it), and moves again only by a step from where it was taken,
        which is what its repaint covers. */
    void markPainted() noexcept;

    /** The runs of points now at y, at a display refresh's time stamp in seconds, that moved by
        more than step from where they were drawn, or that came to rest (the same y for
        restSeconds) after any change since they were last taken, even one that returned exactly
        to where they were drawn: another paint may have drawn them mid-excursion. A value that
        lands is thereby drawn exactly where it rests, so a line at rest is pixel for pixel the
        line that never moved, while one that keeps trembling by less than a step asks for
        nothing. Those points count as drawn at their new positions from then on. A line of
        another length than the one drawn moved everywhere. */
    const std::vector<Run>& takeMoved (const std::vector<float>& y, float step, double nowSeconds);

private:
    Run take (const std::vector<float>& y, int first, int last);
    bool isMitred (const std::vector<float>& y, int i) const noexcept;

    int longestRun;
    std::vector<float> drawn;      // where each point is on the screen, or will be at the next paint
    std::vector<float> taken;      // where a point awaiting its repaint was when it was taken
    std::vector<float> previous;   // the positions at the previous call, to tell which are at rest
    std::vector<double> changedAt; // when each point last took a new position
    // Flags in bytes rather than bits: each is read and written for every point at every refresh.
    std::vector<std::uint8_t> unsettled;     // a point changed since it was last taken, and has to land
    std::vector<std::uint8_t> awaitingPaint; // a point taken since the last paint
    std::vector<std::uint8_t> mitred;        // how each joint was drawn, when the joints are mitred
    float mitreSpacing = 0.0f;
    bool anyAwaitingPaint = false;
    bool wholePending = false;
    std::vector<Run> runs;
};
} // namespace plovis
