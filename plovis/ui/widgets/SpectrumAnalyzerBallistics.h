#pragma once

namespace plovis
{
/** How a spectrum trace moves, chosen per frame from the analyser's speed setting. */
struct SpectrumAnalyzerBallistics
{
    /** Time constant of the per-bin power average. */
    float averagingMs = 50.0f;
    /** Time constant of a display point moving up. */
    float riseMs = 20.0f;
    /** Time constant of a display point moving down. */
    float fallMs = 300.0f;
    /** Tilt added to every point, 0 dB at 1 kHz. */
    float slopeDbPerOctave = 4.5f;
    /** Width of the frequency smoothing band. */
    float smoothingOctaves = 1.0f / 12.0f;
};
} // namespace plovis
