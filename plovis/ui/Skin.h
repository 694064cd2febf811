#pragma once

namespace plovis
{
/** The three looks of an editor. The values are stored as ints in the palettes. */
enum class Skin : int
{
    instrument = 0, // light, hardware-like; the default
    studio = 1,     // dark
    sarik = 2       // glass on near-black; only a product can impose it
};
} // namespace plovis
