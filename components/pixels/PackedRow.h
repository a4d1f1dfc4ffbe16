// Rows of the packed layouts to and from planes: packed 4:2:2 YUV (YUY2: Y0 U Y1 V; UYVY:
// U Y0 V Y1; one four-byte unit per two pixels) to and from a luma row and two chroma rows,
// and three-byte BGR to and from four-byte BGRA. Pure byte moves: every function is exact
// and its inverse gives the bytes back.
//
// width counts pixels. A packed YUV row has (width + 1) / 2 units; so do the chroma rows.
// Unpacking an odd width leaves out the second luma byte of the last unit; packing writes
// it as a copy of the last luma sample.
#pragma once

#include "CpuFeatures.h"

#include <orbel/Platform.h>

#include <cstddef>
#include <span>

enum class PackedYuvOrder { Yuy2, Uyvy };

using UnpackYuvRowFunction = void (*)(const BYTE* packed, BYTE* y, BYTE* u, BYTE* v, std::size_t width) noexcept;
using PackYuvRowFunction = void (*)(const BYTE* y, const BYTE* u, const BYTE* v, BYTE* packed, std::size_t width) noexcept;

// The plain definitions, one unit at a time.
void UnpackYuy2RowReference(const BYTE* packed, BYTE* y, BYTE* u, BYTE* v, std::size_t width) noexcept;
void UnpackUyvyRowReference(const BYTE* packed, BYTE* y, BYTE* u, BYTE* v, std::size_t width) noexcept;
void PackYuy2RowReference(const BYTE* y, const BYTE* u, const BYTE* v, BYTE* packed, std::size_t width) noexcept;
void PackUyvyRowReference(const BYTE* y, const BYTE* u, const BYTE* v, BYTE* packed, std::size_t width) noexcept;

struct PackedYuvRowKernel {
    const char* m_sName;
    CpuLevel m_eLevel;
    UnpackYuvRowFunction m_pUnpackYuy2;
    UnpackYuvRowFunction m_pUnpackUyvy;
    PackYuvRowFunction m_pPackYuy2;
    PackYuvRowFunction m_pPackUyvy;

    UnpackYuvRowFunction Unpack(PackedYuvOrder order) const noexcept
    {
        return order == PackedYuvOrder::Yuy2 ? m_pUnpackYuy2 : m_pUnpackUyvy;
    }
    PackYuvRowFunction Pack(PackedYuvOrder order) const noexcept
    {
        return order == PackedYuvOrder::Yuy2 ? m_pPackYuy2 : m_pPackUyvy;
    }
};
// Every kernel this build has and this processor runs, the reference first and the
// fastest last; Select gives the last, chosen once.
std::span<const PackedYuvRowKernel> PackedYuvRowKernels() noexcept;
const PackedYuvRowKernel& SelectPackedYuvRow() noexcept;

// BGR to BGRA with alpha 255, and back (alpha dropped). Plain loops only: the three-byte
// layout is rare here and these run at memory speed.
void BgrToBgraRow(const BYTE* bgr, BYTE* bgra, std::size_t width) noexcept;
void BgraToBgrRow(const BYTE* bgra, BYTE* bgr, std::size_t width) noexcept;
