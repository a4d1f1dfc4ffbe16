/*
 * Turns media frames into GDI+ bitmaps, converting those that are not BGRA first. FrameToBitmap
 * chooses the route by the frame's code: BgraFrameToBitmap reads the buffer directly, while
 * ConvertedFrameToBitmap goes through ConvertFrame and ConvertedToBitmap. FrameWindowToBitmap
 * converts just one rectangle, whatever the code. The converter and the format description are
 * created on first need and shared by all conversions, so each one writes its frame's size into
 * the description, and a window set there must be cleared afterwards.
 */
#include "raster/MediaTransform.h"

#include "media/Strict.h"
#include "raster/CreateFrameFromPixels.h"
#include "raster/PixelRows.h"

#include <algorithm>
#include <cstring>

namespace {

// Copies up to nBytes of unpadded rows of nWidth pixels into the locked bitmap, never
// past its nHeight rows.
void CopyIntoLock(const CGpBitmapLock& oLock, const BYTE* pSource, int64_t nBytes, INT nWidth, INT nHeight)
{
    BYTE* pTarget = oLock.Pixels();
    const int64_t nRowBytes = int64_t{nWidth} * 4;
    if (!pTarget || !pSource || oLock.Stride() < nRowBytes)
        return;
    for (INT y = 0; y < nHeight && nBytes > 0; ++y) {
        // The last row may be partial: with rows of 16 bytes and 40 bytes to copy, rows 0 and 1
        // are copied whole, row 2 gets 8 bytes and later rows stay untouched.
        const int64_t nCopy = std::min(nRowBytes, nBytes);
        std::memcpy(pTarget + int64_t{y} * oLock.Stride(), pSource + y * nRowBytes, static_cast<size_t>(nCopy));
        nBytes -= nCopy;
    }
}

// Hands w x h unpadded rows to the whole bitmap through a write lock of the caller's
// buffer: the bitmap takes them at unlock, in one copy, and none of its own pixels need
// preparing first. False when the lock fails; the bitmap is then as it was.
bool WriteWholeBitmap(const CGpBitmap& oBitmap, const BYTE* pSource, INT nWidth, INT nHeight)
{
    // With a caller's buffer the lock reads this structure instead of only filling it, so stride,
    // format and Scan0 must be set before the call.
    Gdiplus::BitmapData oData{};
    oData.Width = static_cast<UINT>(nWidth);
    oData.Height = static_cast<UINT>(nHeight);
    oData.Stride = nWidth * 4; // PictureBytes held the picture within INT
    oData.PixelFormat = PixelFormat32bppARGB;
    // A write-only lock never writes into the buffer.
    oData.Scan0 = const_cast<BYTE*>(pSource);
    const Gdiplus::Rect oWhole(0, 0, nWidth, nHeight);
    using namespace Gdiplus::DllExports;
    if (GdipBitmapLockBits(oBitmap.Get(), &oWhole, Gdiplus::ImageLockModeWrite | Gdiplus::ImageLockModeUserInputBuf,
                           PixelFormat32bppARGB, &oData) != Gdiplus::Ok)
        return false;
    // The pixels are copied here, so pSource must stay valid until this returns, and a failure at
    // this point counts as a failed write.
    return GdipBitmapUnlockBits(oBitmap.Get(), &oData) == Gdiplus::Ok;
}

void FlipRows(const CGpBitmap& oBitmap)
{
    Gdiplus::DllExports::GdipImageRotateFlip(oBitmap.Get(), Gdiplus::RotateNoneFlipY);
}

bool SameObject(IUnknown* a, IUnknown* b)
{
    // COM promises one fixed pointer per object only for IUnknown obtained by a query; other
    // interface pointers of the same object may differ. Testing pA keeps two failed queries from
    // counting as a match.
    const ComPtr<IUnknown> pA = ComPtr<IUnknown>::Retain(a).Query<IUnknown>();
    const ComPtr<IUnknown> pB = ComPtr<IUnknown>::Retain(b).Query<IUnknown>();
    return pA && pA == pB;
}

} // namespace

MediaTransform::~MediaTransform()
{
    // Releases the description before the converter, whatever order the members are declared in.
    m_pFormat.Reset();
    m_pConverter.Reset();
}

bool MediaTransform::EnsureComponents()
{
    if (m_pConverter && m_pFormat)
        return true;
    // A failed creation sets this to 0, so later calls give up at once instead of trying again. A
    // component that was created is kept, but both are needed for success.
    if (m_nMayCreate == 0)
        return false;
    if (!m_pConverter &&
        FAILED(CoCreateInstance(CLSID_CFrameConverter, nullptr, CLSCTX_ALL, IID_IFrameConverter,
                                m_pConverter.PutVoid()))) {
        m_pConverter.Reset();
        m_nMayCreate = 0;
    }
    if (!m_pFormat) {
        if (FAILED(CoCreateInstance(CLSID_CVideoFormat, nullptr, CLSCTX_ALL, IID_IVideoFormat, m_pFormat.PutVoid()))) {
            m_pFormat.Reset();
            m_nMayCreate = 0;
        } else {
            Strict(m_pFormat->SetDefaults(), IID_IMediaFormat);
            m_pFormat->SetColorSpace(CSP_BGRA);
        }
    }
    return m_pConverter && m_pFormat;
}

bool MediaTransform::ConvertFrame(IUnknown* pSource, ComPtr<IUnknown>* pResult)
{
    pResult->Reset();
    if (!pSource || !EnsureComponents())
        return false;
    const ComPtr<IVideoFrame> pFrame = ComPtr<IUnknown>::Retain(pSource).Query<IVideoFrame>();
    if (!pFrame)
        return false;
    LONG w = 0, h = 0, nAspectX = 0, nAspectY = 0, nCode = 0;
    pFrame->GetWidth(&w);
    pFrame->GetHeight(&h);
    pFrame->GetAspectRatioX(&nAspectX);
    pFrame->GetAspectRatioY(&nAspectY);
    pFrame->GetColorSpace(&nCode);
    // The description is reused, so size and aspect ratio are written anew for each frame; values
    // left from the previous one would otherwise shape this conversion.
    m_pFormat->SetWidth(w);
    m_pFormat->SetHeight(h);
    m_pFormat->SetAspectRatioX(nAspectX);
    m_pFormat->SetAspectRatioY(nAspectY);
    Strict(m_pConverter->SetFormat(m_pFormat.Get()), IID_IFrameConverter);
    m_pConverter->Convert(pFrame.Get(), pResult->Put());
    // The converter may hand back the source itself. A deep copy then takes its place, or the
    // alpha written below would change the caller's own frame.
    if (*pResult && SameObject(pResult->Get(), pFrame.Get()))
        pFrame->Duplicate(DUPLICATE_DEEP, pResult->Put());
    // The test is on the source's code, not the result's: pixels that came from a BGRA frame keep
    // the alpha they had.
    if (*pResult && !IsBgraCode(nCode)) {
        // Only the pixels the result's buffer really holds are touched.
        const ComPtr<IVideoFrame> pConverted = pResult->Query<IVideoFrame>();
        BYTE* pBuffer = nullptr;
        LONG nSize = 0;
        // w and h are the source's whole size, while a windowed conversion returns a smaller
        // buffer, so the smaller byte count decides: a 4 x 2 picture needs 32 bytes, but a buffer
        // of 20 gives 5 pixels.
        if (pConverted && SUCCEEDED(pConverted->GetBuffer(&pBuffer)) && pBuffer &&
            SUCCEEDED(pConverted->GetBufferSize(&nSize)))
            MakeOpaqueRow(pBuffer, static_cast<size_t>(std::min<int64_t>(PictureBytes(w, h), nSize) / 4));
    }
    return static_cast<bool>(*pResult);
}

CGpBitmap MediaTransform::FrameToBitmap(IUnknown* pFrame, int32_t nInPlace)
{
    if (!pFrame)
        return CGpBitmap();
    const ComPtr<IVideoFrame> pVideoFrame = ComPtr<IUnknown>::Retain(pFrame).Query<IVideoFrame>();
    if (!pVideoFrame)
        return CGpBitmap();
    LONG nCode = 0;
    pVideoFrame->GetColorSpace(&nCode);
    if (IsBgraCode(nCode))
        return BgraFrameToBitmap(pVideoFrame.Get(), nCode, nInPlace);
    return ConvertedFrameToBitmap(pVideoFrame.Get(), nCode);
}

CGpBitmap MediaTransform::BgraFrameToBitmap(IVideoFrame* pFrame, LONG nCode, int32_t nInPlace)
{
    LONG w = 0, h = 0, nSize = 0;
    BYTE* pBuffer = nullptr;
    pFrame->GetWidth(&w);
    pFrame->GetHeight(&h);
    pFrame->GetBuffer(&pBuffer);
    pFrame->GetBufferSize(&nSize);
    // The rows are taken as w x 4 bytes each; a buffer that cannot hold them gives none.
    const int64_t nBytes = PictureBytes(w, h);
    if (nBytes == 0 || !pBuffer || nSize < nBytes)
        return CGpBitmap();
    // This bitmap lies over the frame's own buffer, so the frame must outlive it and anything
    // drawn into it lands in the frame.
    if (nInPlace == 1)
        return CGpBitmap::Create(w, h, w * 4, pBuffer);
    CGpBitmap oBitmap = CGpBitmap::Create(w, h, 0, nullptr);
    if (!oBitmap)
        return oBitmap;
    WriteWholeBitmap(oBitmap, pBuffer, w, h);
    if ((nCode & CSP_VFLIP) != 0)
        FlipRows(oBitmap);
    return oBitmap;
}

CGpBitmap MediaTransform::ConvertedFrameToBitmap(IVideoFrame* pFrame, LONG nCode)
{
    // The source's code travels on with the converted frame, because it tells ConvertedToBitmap
    // whether the rows are bottom-up.
    ComPtr<IUnknown> pResult;
    if (!ConvertFrame(pFrame, &pResult))
        return CGpBitmap();
    const ComPtr<IVideoFrame> pConverted = pResult.Query<IVideoFrame>();
    if (!pConverted)
        return CGpBitmap();
    return ConvertedToBitmap(pConverted.Get(), nCode);
}

CGpBitmap MediaTransform::FrameWindowToBitmap(IUnknown* pFrame, LONG nLeft, LONG nTop, LONG nWidth, LONG nHeight,
                                              ComPtr<IVideoFrame>* ppPixels)
{
    if (ppPixels)
        ppPixels->Reset();
    if (!pFrame || !EnsureComponents())
        return CGpBitmap();
    const ComPtr<IVideoFrame> pVideoFrame = ComPtr<IUnknown>::Retain(pFrame).Query<IVideoFrame>();
    // The window is set through a second interface of the same description that ConvertFrame
    // passes to the converter.
    const ComPtr<IVideoFormatWindow> pWindow = m_pFormat.Query<IVideoFormatWindow>();
    if (!pVideoFrame || !pWindow || FAILED(pWindow->SetWindow(nLeft, nTop, nWidth, nHeight)))
        return CGpBitmap();
    ComPtr<IUnknown> pResult;
    // The result is not tested here, so that the window is cleared on failure too; a failed
    // conversion shows below as a null pResult.
    ConvertFrame(pVideoFrame.Get(), &pResult);
    // The description converts whole pictures again for the object's other uses.
    pWindow->SetWindow(0, 0, 0, 0);
    const ComPtr<IVideoFrame> pConverted = pResult ? pResult.Query<IVideoFrame>() : ComPtr<IVideoFrame>();
    LONG nCode = 0, w = 0, h = 0;
    pVideoFrame->GetColorSpace(&nCode);
    // A result of any size other than the window's is refused, such as a whole picture from a
    // conversion that did not apply the window.
    if (!pConverted || FAILED(pConverted->GetWidth(&w)) || FAILED(pConverted->GetHeight(&h)) || w != nWidth ||
        h != nHeight)
        return CGpBitmap();
    bool bSamePixels = false;
    CGpBitmap oBitmap = ConvertedToBitmap(pConverted.Get(), nCode, &bSamePixels);
    // The caller gets the converted frame only when its buffer matches the bitmap byte for byte,
    // row order included.
    if (ppPixels && oBitmap && bSamePixels)
        *ppPixels = pConverted;
    return oBitmap;
}

CGpBitmap MediaTransform::ConvertedToBitmap(IVideoFrame* pConverted, LONG nCode, bool* pbSamePixels)
{
    if (pbSamePixels)
        *pbSamePixels = false;
    LONG w = 0, h = 0, nSize = 0;
    BYTE* pBuffer = nullptr;
    pConverted->GetWidth(&w);
    pConverted->GetHeight(&h);
    pConverted->GetBuffer(&pBuffer);
    pConverted->GetBufferSize(&nSize);
    CGpBitmap oBitmap = CGpBitmap::Create(w, h, 0, nullptr);
    if (!oBitmap)
        return oBitmap;
    // A buffer that holds the whole picture goes over in one; a shorter one leaves the
    // rest of the bitmap transparent.
    const int64_t nBytes = PictureBytes(w, h);
    if (nBytes > 0 && pBuffer && nSize >= nBytes) {
        const bool bWritten = WriteWholeBitmap(oBitmap, pBuffer, w, h);
        // A bottom-up picture is flipped in the bitmap but not in the buffer, so the two then
        // differ even after a complete write.
        if (pbSamePixels)
            *pbSamePixels = bWritten && (nCode & CSP_VFLIP) == 0;
    } else {
        const CGpBitmapLock oLock(oBitmap, w, h, Gdiplus::ImageLockModeWrite);
        // When PictureBytes gave 0 the smaller count is at most 0 and nothing is copied; a null
        // buffer is turned away inside.
        CopyIntoLock(oLock, pBuffer, std::min<int64_t>(nSize, nBytes), w, h);
    }
    // The converted frame keeps its source's row order.
    if ((nCode & CSP_VFLIP) != 0)
        FlipRows(oBitmap);
    return oBitmap;
}
