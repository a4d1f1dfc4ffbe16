// Plane layouts of every colour-space code: the table the layout, frame and view tests
// share. Sizes are chosen odd where odd sizes round.
#pragma once

#include <orbel/Media.h>

struct LayoutCase {
    LONG m_nCode;
    LONG m_nWidth;
    LONG m_nHeight;
    LONG m_nStrides[3]; // as set before the layout; 0 means the default
    int m_nPlanes;
    LONG m_nOffsets[3];
    LONG m_nLaidStrides[3];
    LONG m_nRows[3];
    LONG m_nTotal;
};

inline constexpr LayoutCase kLayoutCases[] = {
    // code                 w  h  strides       planes offsets      strides      rows      total
    {CSP_BGRA,              4, 2, {0, 0, 0},    1, {0, 0, 0},    {16, 0, 0},  {2, 0, 0}, 32},
    {CSP_BGRA | CSP_VFLIP,  3, 3, {0, 0, 0},    1, {0, 0, 0},    {12, 0, 0},  {3, 0, 0}, 36},
    {CSP_BGRA,              1, 1, {0, 0, 0},    1, {0, 0, 0},    {4, 0, 0},   {1, 0, 0}, 4},
    {CSP_BGRA,              3, 2, {16, 0, 0},   1, {0, 0, 0},    {16, 0, 0},  {2, 0, 0}, 32},
    {CSP_BGR,               5, 3, {0, 0, 0},    1, {0, 0, 0},    {15, 0, 0},  {3, 0, 0}, 45},
    {CSP_BGR | CSP_VFLIP,   1, 1, {0, 0, 0},    1, {0, 0, 0},    {3, 0, 0},   {1, 0, 0}, 3},
    {CSP_YUY2,              5, 3, {0, 0, 0},    1, {0, 0, 0},    {12, 0, 0},  {3, 0, 0}, 36},
    {CSP_YUY2 | CSP_VFLIP,  4, 1, {0, 0, 0},    1, {0, 0, 0},    {8, 0, 0},   {1, 0, 0}, 8},
    {CSP_UYVY,              1, 1, {0, 0, 0},    1, {0, 0, 0},    {4, 0, 0},   {1, 0, 0}, 4},
    {CSP_UYVY | CSP_VFLIP,  3, 2, {0, 0, 0},    1, {0, 0, 0},    {8, 0, 0},   {2, 0, 0}, 16},
    {CSP_I420,              5, 3, {0, 0, 0},    3, {0, 15, 21},  {5, 3, 3},   {3, 2, 2}, 27},
    {CSP_I420,              1, 1, {0, 0, 0},    3, {0, 1, 2},    {1, 1, 1},   {1, 1, 1}, 3},
    {CSP_I420 | CSP_VFLIP,  6, 2, {0, 0, 0},    3, {0, 12, 15},  {6, 3, 3},   {2, 1, 1}, 18},
    {CSP_I420,              4, 2, {8, 4, 4},    3, {0, 16, 20},  {8, 4, 4},   {2, 1, 1}, 24},
    {CSP_YV12,              4, 4, {0, 0, 0},    3, {0, 16, 20},  {4, 2, 2},   {4, 2, 2}, 24},
    {CSP_YV12 | CSP_VFLIP,  3, 5, {0, 0, 0},    3, {0, 15, 21},  {3, 2, 2},   {5, 3, 3}, 27},
    {CSP_YV12,              7, 1, {0, 6, 0},    3, {0, 7, 13},   {7, 6, 4},   {1, 1, 1}, 17},
};
