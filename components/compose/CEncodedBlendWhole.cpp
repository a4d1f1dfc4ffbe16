// The reference form of CEncodedBlend: the whole covered region decoded into one buffer,
// blended, masked and encoded, nothing written before everything is read.
#include "CEncodedBlend.h"

#include "ChromaAligned.h"
#include "pixels/MaskRow.h"

#include <cstring>

namespace {

std::size_t PixelBytes(LONG pixels) noexcept { return 4 * static_cast<std::size_t>(pixels); }

std::size_t Count(LONG n) noexcept { return static_cast<std::size_t>(n); }

} // namespace

void CEncodedBlend::BlendWhole(const Picture& picture, const PixelRect& covered, const BgraRows& overlay)
{
    // Chroma samples are rewritten whole, so the region grows to full pairs, and the context
    // starts up to one pair earlier. Covered columns 5 to 8 (right edge exclusive) of a wide 4:2:0
    // picture give chroma 4 to 8 and context 2 to 8.
    const PixelRect chroma = ChromaAligned(picture.m_eLayout, covered, picture.m_nWidth, picture.m_nHeight);
    const PixelRect context = DecodeContext(picture.m_eLayout, chroma);
    const std::size_t stride = PixelBytes(context.Width());
    std::vector<BYTE> regionBytes(stride * Count(context.Height()));
    // Zero marks a pixel the overlay does not reach; only covered pixels are filled in below, so
    // the context around them stays unmarked.
    std::vector<BYTE> maskBytes(Count(context.Width()) * Count(context.Height()), 0);
    const PlaneRef region{regionBytes.data(), static_cast<std::ptrdiff_t>(stride)};
    const PlaneRef mask{maskBytes.data(), static_cast<std::ptrdiff_t>(context.Width())};
    const YuvMatrix& matrix = YuvMatrixOf(picture);
    m_oCodec.Decode(picture, matrix, context, region);
    const std::size_t rowBytes = PixelBytes(covered.Width());
    // Covered pixels start this far into each context row: 5 - 2 = 3 pixels, or 12 bytes, in that
    // example.
    const LONG column = covered.m_nLeft - context.m_nLeft;
    for (LONG row = 0; row < covered.Height(); ++row) {
        const BYTE* source = overlay.Row(row);
        const LONG y = covered.m_nTop + row - context.m_nTop;
        m_pBlendRow({region.Row(y) + PixelBytes(column), rowBytes}, {source, rowBytes});
        AlphaMaskRow(source, mask.Row(y) + column, Count(covered.Width()));
    }
    m_oCodec.Encode(region, context, picture, matrix, covered, chroma, &mask);
}
