// The transitions of the VideoCompose effect: one table of number, name and description
// that the effects processor, its tests and the README read.
//
// A transition goes from a first picture (input 1) to a second (input 2) as its progress
// p runs from 0 to 1: at p = 0 it shows the first picture and at p = 1 the second, byte
// for byte, alpha included. Number 0 is no transition: the output is input 0 itself.
#pragma once

#include <cstdint>
#include <span>
#include <string>

// How a transition is drawn: the family of pictures it makes.
enum class TransitionShape : int32_t {
    None,        // the output is input 0
    Fade,        // the whole picture mixed by one weight
    FadeThrough, // through a plain colour
    FadeGrays,   // through the grey pictures
    Distance,    // a fade in which pixels jump whole, the most different first
    Dissolve,    // each pixel at a random moment
    Wipe,        // a straight edge crosses the picture
    SmoothWipe,  // a wide soft edge crosses the picture
    Slices,      // ten slices filled by a passing wave
    Wind,        // a soft edge, ragged per row or column
    CornerWipe,  // the first picture shrinks into a corner
    Diagonal,    // the first picture withdraws into a corner, soft-edged
    BarsOpen,    // a band through the middle widens
    BarsClose,   // the edges close in on the middle
    CircleOpen,  // a circle grows from the middle
    CircleClose, // a circle shrinks to the middle
    CircleCrop,  // a circular window closes over black, then opens
    RectCrop,    // a rectangular window closes over black, then opens
    Radial,      // a clock hand sweeps around the middle
    Slide,       // both pictures move
    Cover,       // the second picture moves in over the first
    Reveal,      // the first picture moves away from over the second
    Squeeze,     // the first picture is squeezed to a line
    Zoom,        // the first picture is magnified to one colour, which fades into the second
    Pixelize,    // blocks grow and shrink while the pictures mix
    Blur,        // a horizontal blur grows and fades while the pictures mix
};

// The parameter of a shape: the way an edge or a movement goes, the corner it starts
// from, the axis, the colour passed through or the pace of a fade.
enum class TransitionVariant : int32_t {
    None,
    Left,  // moves toward the left: the second picture comes from the right
    Right, // moves toward the right
    Up,    // moves up: the second picture comes from the bottom
    Down,  // moves down
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight,
    Vertical,   // a vertical band, or squeezed toward the vertical middle line
    Horizontal, // a horizontal band, or squeezed toward the horizontal middle line
    Black,
    White,
    Linear, // weight p
    Fast,   // share 1 - (1 - p)^(1 + ln(1 + d)), d a byte's difference over 255
    Slow,   // share 1 - (1 - p)^(1 + ln(2 - d))
};

struct TransitionKind {
    int32_t m_nNumber;
    const char* m_sName;
    const char* m_sDescription;
    TransitionShape m_nShape;
    TransitionVariant m_nVariant;
};

// Every transition, by number from 0 without gaps.
std::span<const TransitionKind> TransitionCatalogue() noexcept;

// The transition of that number, or null.
const TransitionKind* FindTransition(int32_t number) noexcept;

// The table as Markdown: a header row, then one row per transition (number, name,
// description).
std::string TransitionTableMarkdown();
