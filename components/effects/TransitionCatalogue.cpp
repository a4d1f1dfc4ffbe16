/*
 * Holds the constant table of transitions and the three ways to read it: as a whole, by number,
 * and as Markdown text. A transition's number is also its position in the table, which lets a
 * lookup be a range check and an index instead of a search. A compile-time check guards that rule.
 * The table is never written at run time, so the readers share no changing state and can be called
 * in any order.
 */
#include "TransitionCatalogue.h"

#include <cstddef>

namespace {

using S = TransitionShape;
using V = TransitionVariant;

// Shape and variant together tell the rows apart: numbers 1, 45 and 46 share the shape Fade and
// differ only in Linear, Fast and Slow, so code that draws must look at both. For edges and
// movements the variant names the direction of travel, not the side the second picture enters
// from: number 2 is Left and starts at the right side. For Diagonal and CornerWipe it names the
// corner the first picture shrinks into. Numbers also arrive from outside as effectid, so
// renumbering a row changes what existing descriptions show; new rows belong at the end.
constexpr TransitionKind kKinds[] = {
    {0, "none", "No transition: the output is the overlay frame (input 0) itself.", S::None, V::None},
    {1, "fade", "The first picture fades into the second.", S::Fade, V::Linear},
    {2, "wipeleft", "A vertical edge sweeps from the right side to the left, the second picture behind it.", S::Wipe, V::Left},
    {3, "wiperight", "A vertical edge sweeps from the left side to the right, the second picture behind it.", S::Wipe, V::Right},
    {4, "wipeup", "A horizontal edge sweeps from the bottom to the top, the second picture behind it.", S::Wipe, V::Up},
    {5, "wipedown", "A horizontal edge sweeps from the top to the bottom, the second picture behind it.", S::Wipe, V::Down},
    {6, "slideleft", "Both pictures slide left: the first leaves on the left as the second enters from the right.", S::Slide, V::Left},
    {7, "slideright", "Both pictures slide right: the first leaves on the right as the second enters from the left.", S::Slide, V::Right},
    {8, "slideup", "Both pictures slide up: the first leaves at the top as the second enters from the bottom.", S::Slide, V::Up},
    {9, "slidedown", "Both pictures slide down: the first leaves at the bottom as the second enters from the top.", S::Slide, V::Down},
    {10, "circlecrop", "A circular window on the first picture closes on the middle over black, fast at first, then opens on the second.", S::CircleCrop, V::Black},
    {11, "rectcrop", "A rectangular window on the first picture closes on the middle over black, then opens on the second.", S::RectCrop, V::Black},
    {12, "distance", "The pictures fade evenly while the second takes pixels whole in the order of how much they differ there, the most different first.", S::Distance, V::None},
    {13, "fadeblack", "The first picture fades quickly to black (gone by a fifth of the way), out of which the second grows until the end.", S::FadeThrough, V::Black},
    {14, "fadewhite", "The first picture fades quickly to white (gone by a fifth of the way), out of which the second grows until the end.", S::FadeThrough, V::White},
    {15, "radial", "A soft clock hand sweeps once around the middle, clockwise from twelve, the second picture behind it.", S::Radial, V::None},
    {16, "smoothleft", "A soft edge as wide as the picture moves from the right side to the left, the second picture behind it.", S::SmoothWipe, V::Left},
    {17, "smoothright", "A soft edge as wide as the picture moves from the left side to the right, the second picture behind it.", S::SmoothWipe, V::Right},
    {18, "smoothup", "A soft edge as wide as the picture moves from the bottom to the top, the second picture behind it.", S::SmoothWipe, V::Up},
    {19, "smoothdown", "A soft edge as wide as the picture moves from the top to the bottom, the second picture behind it.", S::SmoothWipe, V::Down},
    {20, "circleopen", "The second picture appears in a soft-edged circle that grows from the middle.", S::CircleOpen, V::None},
    {21, "circleclose", "The first picture shrinks into a soft-edged circle closing on the middle, the second around it.", S::CircleClose, V::None},
    {22, "vertopen", "The second picture appears in a soft-edged vertical band through the middle that widens to both sides.", S::BarsOpen, V::Vertical},
    {23, "vertclose", "The second picture closes in with soft edges from the left and right sides onto the vertical middle line.", S::BarsClose, V::Vertical},
    {24, "horzopen", "The second picture appears in a soft-edged horizontal band through the middle that widens up and down.", S::BarsOpen, V::Horizontal},
    {25, "horzclose", "The second picture closes in with soft edges from the top and bottom onto the horizontal middle line.", S::BarsClose, V::Horizontal},
    {26, "dissolve", "Every pixel changes over at its own random moment.", S::Dissolve, V::None},
    {27, "pixelize", "The pictures break into blocks that grow in steps until halfway and shrink again while they fade into each other.", S::Pixelize, V::None},
    {28, "diagtl", "The first picture withdraws into the top-left corner behind a soft curved edge that comes from the bottom-right one, the second picture behind it.", S::Diagonal, V::TopLeft},
    {29, "diagtr", "The first picture withdraws into the top-right corner behind a soft curved edge that comes from the bottom-left one, the second picture behind it.", S::Diagonal, V::TopRight},
    {30, "diagbl", "The first picture withdraws into the bottom-left corner behind a soft curved edge that comes from the top-right one, the second picture behind it.", S::Diagonal, V::BottomLeft},
    {31, "diagbr", "The first picture withdraws into the bottom-right corner behind a soft curved edge that comes from the top-left one, the second picture behind it.", S::Diagonal, V::BottomRight},
    {32, "hlslice", "A wave runs leftward from the right side over ten vertical slices, each filling with the second picture from its left edge, hard-edged.", S::Slices, V::Left},
    {33, "hrslice", "A wave runs rightward from the left side over ten vertical slices, each filling with the second picture from its right edge, hard-edged.", S::Slices, V::Right},
    {34, "vuslice", "A wave runs upward from the bottom over ten horizontal slices, each filling with the second picture from its top edge, hard-edged.", S::Slices, V::Up},
    {35, "vdslice", "A wave runs downward from the top over ten horizontal slices, each filling with the second picture from its bottom edge, hard-edged.", S::Slices, V::Down},
    {36, "hblur", "Both pictures smear toward the left, most halfway, while the first fades into the second.", S::Blur, V::Horizontal},
    {37, "fadegrays", "The first picture turns grey quickly as it fades out; the second fades in grey and slowly takes on its colours.", S::FadeGrays, V::None},
    {38, "wipetl", "The first picture shrinks into the top-left corner as a rectangle, the second picture around it.", S::CornerWipe, V::TopLeft},
    {39, "wipetr", "The first picture shrinks into the top-right corner as a rectangle, the second picture around it.", S::CornerWipe, V::TopRight},
    {40, "wipebl", "The first picture shrinks into the bottom-left corner as a rectangle, the second picture around it.", S::CornerWipe, V::BottomLeft},
    {41, "wipebr", "The first picture shrinks into the bottom-right corner as a rectangle, the second picture around it.", S::CornerWipe, V::BottomRight},
    {42, "squeezeh", "The first picture is squeezed upright onto the horizontal middle line, uncovering the second.", S::Squeeze, V::Horizontal},
    {43, "squeezev", "The first picture is squeezed sideways onto the vertical middle line, uncovering the second.", S::Squeeze, V::Vertical},
    {44, "zoomin", "The first picture is magnified into its middle until it is one flat colour halfway, which then fades into the second.", S::Zoom, V::None},
    {45, "fadefast", "A fade paced by each colour\'s difference: ahead of an even fade, the more so where the pictures differ more.", S::Fade, V::Fast},
    {46, "fadeslow", "A fade paced by each colour\'s difference: ahead of an even fade where the pictures are alike, even where they differ most.", S::Fade, V::Slow},
    {47, "hlwind", "A soft edge moves from the right side to the left, each row at its own pace, like streaks in the wind.", S::Wind, V::Left},
    {48, "hrwind", "A soft edge moves from the left side to the right, each row at its own pace, like streaks in the wind.", S::Wind, V::Right},
    {49, "vuwind", "A soft edge moves from the bottom to the top, each column at its own pace, like streaks in the wind.", S::Wind, V::Up},
    {50, "vdwind", "A soft edge moves from the top to the bottom, each column at its own pace, like streaks in the wind.", S::Wind, V::Down},
    {51, "coverleft", "The second picture slides in from the right over the first, which stays still.", S::Cover, V::Left},
    {52, "coverright", "The second picture slides in from the left over the first, which stays still.", S::Cover, V::Right},
    {53, "coverup", "The second picture slides in from the bottom over the first, which stays still.", S::Cover, V::Up},
    {54, "coverdown", "The second picture slides in from the top over the first, which stays still.", S::Cover, V::Down},
    {55, "revealleft", "The first picture slides out to the left, uncovering the second, which stays still.", S::Reveal, V::Left},
    {56, "revealright", "The first picture slides out to the right, uncovering the second, which stays still.", S::Reveal, V::Right},
    {57, "revealup", "The first picture slides out at the top, uncovering the second, which stays still.", S::Reveal, V::Up},
    {58, "revealdown", "The first picture slides out at the bottom, uncovering the second, which stays still.", S::Reveal, V::Down},
};

// True when each row's number equals its index, which rules out gaps, duplicates and swapped rows
// in one pass. If number 10 were removed, index 10 would hold number 11 and the result would be
// false. A row added at the end with the next number passes, and so does removing the last row,
// since the rest keep their places. Names, shapes and variants are not compared.
constexpr bool NumberedInOrder() noexcept
{
    for (std::size_t i = 0; i < std::size(kKinds); ++i)
        if (kKinds[i].m_nNumber != static_cast<int32_t>(i))
            return false;
    return true;
}
// Stops the build when a row is out of place. FindTransition relies on this, since it returns the
// row at an index without looking at the number stored there.
static_assert(NumberedInOrder(), "the table is indexed by number");

} // namespace

// The span views the table itself without copying it, so it stays valid for the whole run of the
// program. It includes row 0, which a caller that wants only real transitions has to skip.
std::span<const TransitionKind> TransitionCatalogue() noexcept { return kKinds; }

// Returns a pointer into the static table, which the caller must not free. Number 0 gives the row
// "none" and not null, so a VideoCompose element with effectid 0 passes the check in ReadCompose.
const TransitionKind* FindTransition(int32_t number) noexcept
{
    // The negative test comes first so that the cast to an unsigned type keeps the value. The
    // table runs from 0 to 58: 58 finds the last row, while 59 and -1 give null.
    if (number < 0 || static_cast<std::size_t>(number) >= std::size(kKinds))
        return nullptr;
    return &kKinds[number];
}

// Builds the text anew on each call and may throw when memory runs out, unlike the two noexcept
// readers above.
std::string TransitionTableMarkdown()
{
    // The second line sets the number column to the right and leaves the other two at the default.
    // Its three columns must match the three cells written for each row below.
    std::string table = "| effectid | name | what it looks like |\n|---:|---|---|\n";
    // Names and descriptions go in unescaped, so a vertical bar or a line break in one would split
    // its row. The std::string from to_string makes each further plus a string concatenation, not
    // arithmetic on char pointers.
    for (const TransitionKind& kind : kKinds)
        table += "| " + std::to_string(kind.m_nNumber) + " | `" + kind.m_sName + "` | " + kind.m_sDescription + " |\n";
    return table;
}
