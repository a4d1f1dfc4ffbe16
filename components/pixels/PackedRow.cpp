/*
 * Splits packed 4:2:2 rows into separate Y, U and V rows and joins them again, and converts
 * between three-byte and four-byte BGR pixels. One Unpack and one Pack loop serve both packed
 * layouts, steered by a table of byte positions; thin wrappers give them the signatures the kernel
 * table needs.
 */
#include "PackedRow.h"

#include "PixelKernels.h"

namespace {

// Byte positions inside a four-byte unit.
struct UnitOrder {
    int m_nY0, m_nU, m_nY1, m_nV;
};
constexpr UnitOrder kYuy2{0, 1, 2, 3};
// A unit 10 20 30 40 therefore reads as U 10, Y0 20, V 30, Y1 40.
constexpr UnitOrder kUyvy{1, 0, 3, 2};

void Unpack(const UnitOrder& o, const BYTE* packed, BYTE* y, BYTE* u, BYTE* v, std::size_t width) noexcept
{
    for (std::size_t k = 0; 2 * k < width; ++k) {
        const BYTE* unit = packed + 4 * k;
        y[2 * k] = unit[o.m_nY0];
        // An odd width still ends in a whole four-byte unit, but its second luma has no place in
        // the y row and is left out.
        if (2 * k + 1 < width)
            y[2 * k + 1] = unit[o.m_nY1];
        u[k] = unit[o.m_nU];
        v[k] = unit[o.m_nV];
    }
}

void Pack(const UnitOrder& o, const BYTE* y, const BYTE* u, const BYTE* v, BYTE* packed, std::size_t width) noexcept
{
    for (std::size_t k = 0; 2 * k < width; ++k) {
        BYTE* unit = packed + 4 * k;
        unit[o.m_nY0] = y[2 * k];
        // The missing luma of an odd row repeats the last one, so the unit is fully written: width
        // 3 fills two units, the second holding y[2] twice.
        unit[o.m_nY1] = 2 * k + 1 < width ? y[2 * k + 1] : y[2 * k];
        unit[o.m_nU] = u[k];
        unit[o.m_nV] = v[k];
    }
}

// Keep the fastest form last, since SelectPackedYuvRow takes the back of the supported entries.
constexpr PackedYuvRowKernel kKernels[] = {
    {"reference", CpuLevel::Plain, UnpackYuy2RowReference, UnpackUyvyRowReference, PackYuy2RowReference,
     PackUyvyRowReference},
#if defined(ORBEL_HAVE_SSE2)
    {"sse2", CpuLevel::Sse2, UnpackYuy2RowSse2, UnpackUyvyRowSse2, PackYuy2RowSse2, PackUyvyRowSse2},
#endif
};

} // namespace

void UnpackYuy2RowReference(const BYTE* packed, BYTE* y, BYTE* u, BYTE* v, std::size_t width) noexcept
{
    Unpack(kYuy2, packed, y, u, v, width);
}

void UnpackUyvyRowReference(const BYTE* packed, BYTE* y, BYTE* u, BYTE* v, std::size_t width) noexcept
{
    Unpack(kUyvy, packed, y, u, v, width);
}

void PackYuy2RowReference(const BYTE* y, const BYTE* u, const BYTE* v, BYTE* packed, std::size_t width) noexcept
{
    Pack(kYuy2, y, u, v, packed, width);
}

void PackUyvyRowReference(const BYTE* y, const BYTE* u, const BYTE* v, BYTE* packed, std::size_t width) noexcept
{
    Pack(kUyvy, y, u, v, packed, width);
}

std::span<const PackedYuvRowKernel> PackedYuvRowKernels() noexcept { return SupportedKernels(kKernels); }

const PackedYuvRowKernel& SelectPackedYuvRow() noexcept
{
    static const PackedYuvRowKernel& chosen = PackedYuvRowKernels().back();
    return chosen;
}

// The rows must not share a start: writing pixel 0's alpha at byte 3 would destroy pixel 1's blue
// before it is read.
void BgrToBgraRow(const BYTE* bgr, BYTE* bgra, std::size_t width) noexcept
{
    for (std::size_t i = 0; i < width; ++i) {
        bgra[4 * i] = bgr[3 * i];
        bgra[4 * i + 1] = bgr[3 * i + 1];
        bgra[4 * i + 2] = bgr[3 * i + 2];
        bgra[4 * i + 3] = 255;
    }
}

// Alpha is dropped. Writes at 3 i never pass the reads at 4 i.
void BgraToBgrRow(const BYTE* bgra, BYTE* bgr, std::size_t width) noexcept
{
    for (std::size_t i = 0; i < width; ++i) {
        bgr[3 * i] = bgra[4 * i];
        bgr[3 * i + 1] = bgra[4 * i + 1];
        bgr[3 * i + 2] = bgra[4 * i + 2];
    }
}
