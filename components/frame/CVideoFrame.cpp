/*
 * Keeps a video frame as a buffer, the byte offsets of its planes in that buffer, and properties
 * such as size, colour space and strides. Allocating or borrowing a buffer goes through
 * AdoptBuffer, which derives the planes from the properties of that moment. Colour space, width
 * and height should therefore be set first: their setters only store a value and do not move
 * planes already laid out. The accessors share m_oLock, and failures come back as HRESULT codes.
 */
#include "CVideoFrame.h"

#include "MediaFaults.h"
#include "MediaModule.h"

#include <media/ComPtr.h>
#include <media/Strict.h>

#include <cstdint>
#include <cstring>
#include <new>

namespace {

// Lets the simple getters answer a null output pointer with E_POINTER.
template <class T>
HRESULT Out(T* p, T value) noexcept
{
    if (!p)
        return E_POINTER;
    *p = value;
    return S_OK;
}

// Must hold before an index from a caller reaches the offset or stride arrays.
bool IsPlaneIndex(LONG index) noexcept { return index >= 0 && index < FrameLayout::kMaxPlanes; }

} // namespace

CVideoFrame::CVideoFrame() noexcept : FreeThreadedComObject(&MediaModule::Frames(), &MediaModule::Objects())
{
    ClearPlanes();
}

// Makes a new frame with the same properties. Only DUPLICATE_DEEP copies the pixels; without a
// buffer in the source it gives the same result as DUPLICATE_PROPERTIES, a frame with no buffer
// and no planes. A deep copy takes its memory from the pool even when the source borrowed its own.
HRESULT CVideoFrame::Duplicate(LONG mode, IUnknown** ppDuplicate) noexcept
{
    return LockedComBoundary(m_oLock, [&] {
        if (!ppDuplicate)
            return E_POINTER;
        *ppDuplicate = nullptr;
        if (mode != DUPLICATE_PROPERTIES && mode != DUPLICATE_DEEP)
            return E_INVALIDARG;
        // The ComPtr holds the new object's first reference, so each early return below releases
        // the half-made copy. On success QueryInterface adds the caller's reference before this
        // one goes.
        ComPtr<CVideoFrame> copy = ComPtr<CVideoFrame>::Attach(new CVideoFrame());
        copy->m_oProperties = m_oProperties;
        if (mode == DUPLICATE_DEEP && m_pBuffer) {
            const auto nBytes = static_cast<std::size_t>(m_nBufferSize);
            // Counted as fully written from the start, because the memcpy below fills all of it.
            Buffer buffer(FrameBufferPool().Acquire(nBytes, BufferBytes::Overwritten), FreeBuffer{nBytes, nBytes, false});
            if (!buffer)
                return E_OUTOFMEMORY;
            std::memcpy(buffer.get(), m_pBuffer.get(), static_cast<std::size_t>(m_nBufferSize));
            copy->m_pBuffer = std::move(buffer);
            copy->m_nBufferSize = m_nBufferSize;
            // Offsets count from the start of the buffer, not from an address, so they hold
            // unchanged in the copy.
            std::memcpy(copy->m_nPlaneOffsets, m_nPlaneOffsets, sizeof(m_nPlaneOffsets));
        }
        return copy->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(ppDuplicate));
    });
}

// The fault point can fail only requests for IID_IVideoFrame; others, such as the IID_IUnknown
// that Duplicate asks for, go straight to the base class.
HRESULT CVideoFrame::QueryInterface(REFIID riid, void** ppv) noexcept
{
    if (ppv && IsEqualIID(riid, IID_IVideoFrame)) {
        if (const HRESULT hr = MediaFaultPoint(MediaFault::FrameQuery); FAILED(hr)) {
            *ppv = nullptr;
            return hr;
        }
    }
    return FreeThreadedComObject::QueryInterface(riid, ppv);
}

HRESULT CVideoFrame::AllocateBuffer(LONG byteCount) noexcept
{
    return AllocateBufferOf(byteCount, BufferBytes::Settled);
}

HRESULT CVideoFrame::AllocateZeroedBuffer(LONG byteCount) noexcept
{
    return AllocateBufferOf(byteCount, BufferBytes::Zeroed);
}

// The bytes count as unwritten until the caller has filled them and calls MarkBufferWritten.
HRESULT CVideoFrame::AllocateOverwrittenBuffer(LONG byteCount) noexcept
{
    return AllocateBufferOf(byteCount, BufferBytes::Overwritten);
}

void CVideoFrame::MarkBufferWritten() noexcept
{
    std::lock_guard<std::mutex> guard(m_oLock);
    // The written count lives in the buffer's deleter. It starts at 0 for overwritten and borrowed
    // buffers, and this raises it to the full size.
    m_pBuffer.get_deleter().nWritten = m_pBuffer.get_deleter().nBytes;
}

// The new buffer is obtained before the old one is given up, so a failure leaves the frame's
// buffer and planes as they were. A byteCount of 0 succeeds and leaves the frame without a buffer.
HRESULT CVideoFrame::AllocateBufferOf(LONG byteCount, BufferBytes eBytes) noexcept
{
    if (const HRESULT hr = MediaFaultPoint(MediaFault::AllocateBuffer); FAILED(hr))
        return hr;
    return LockedComBoundary(m_oLock, [&] {
        if (byteCount < 0)
            return E_INVALIDARG;
        Buffer buffer;
        if (byteCount > 0) {
            const auto nBytes = static_cast<std::size_t>(byteCount);
            const std::size_t nWritten = eBytes == BufferBytes::Overwritten ? 0 : nBytes;
            buffer = Buffer(FrameBufferPool().Acquire(nBytes, eBytes), FreeBuffer{nBytes, nWritten, false});
            if (!buffer)
                return E_OUTOFMEMORY;
        }
        AdoptBuffer(std::move(buffer), byteCount);
        return S_OK;
    });
}

// Replaces the buffer and lays the planes out anew; callers run it inside their LockedComBoundary
// body. Without a known layout, or with a buffer too small for it, the buffer is still adopted but
// has no planes until SetPlane sets them.
void CVideoFrame::AdoptBuffer(Buffer buffer, LONG byteCount) noexcept
{
    m_pBuffer = std::move(buffer);
    m_nBufferSize = byteCount;
    ClearPlanes();
    FrameLayout::PlaneLayout layout;
    if (!m_pBuffer || !FrameLayout::DefaultLayout(m_oProperties.m_nColorSpace, m_oProperties.m_nWidth,
                                                  m_oProperties.m_nHeight, m_oProperties.m_nStrides, layout))
        return;
    // All planes or none: a layout of 3000 bytes in a buffer of 2000 sets no offset, not even for
    // planes that would fit, and keeps the strides.
    if (layout.m_nTotal > m_nBufferSize)
        return;
    for (int plane = 0; plane < layout.m_nPlanes; ++plane) {
        m_nPlaneOffsets[plane] = layout.m_nOffsets[plane];
        // The strides set earlier went into DefaultLayout; the ones it settled on replace them, so
        // GetStride agrees with the offsets.
        m_oProperties.m_nStrides[plane] = layout.m_nStrides[plane];
    }
}

void CVideoFrame::ClearPlanes() noexcept
{
    // Offset 0 is a real plane at the buffer's start, so an absent one needs its own mark.
    for (LONG& offset : m_nPlaneOffsets)
        offset = kNoPlane;
}

// Uses the caller's memory without copying it, so it must stay alive while this frame holds it. A
// size of 0 is accepted, a null pointer is not.
HRESULT CVideoFrame::BorrowBuffer(BYTE* pBuffer, LONG byteCount) noexcept
{
    return LockedComBoundary(m_oLock, [&] {
        if (!pBuffer || byteCount < 0)
            return E_INVALIDARG;
        AdoptBuffer(Buffer(pBuffer, FreeBuffer{static_cast<std::size_t>(byteCount), 0, true}), byteCount);
        return S_OK;
    });
}

// Gives null with S_OK when there is no buffer. The pointer carries no ownership, and the next
// allocation or borrowing replaces the buffer behind it.
HRESULT CVideoFrame::GetBuffer(BYTE** ppBuffer) noexcept
{
    return LockedComBoundary(m_oLock, [&] { return Out(ppBuffer, m_pBuffer.get()); });
}

HRESULT CVideoFrame::GetBufferSize(LONG* pByteCount) noexcept
{
    return LockedComBoundary(m_oLock, [&] { return Out(pByteCount, m_nBufferSize); });
}

HRESULT CVideoFrame::GetPlane(LONG index, BYTE** ppPlane) noexcept
{
    return LockedComBoundary(m_oLock, [&] {
        if (!ppPlane)
            return E_POINTER;
        *ppPlane = nullptr;
        if (!IsPlaneIndex(index))
            return E_INVALIDARG;
        // An absent plane is no error: the caller gets S_OK and a null pointer, and must test the
        // pointer too.
        if (m_nPlaneOffsets[index] != kNoPlane)
            *ppPlane = m_pBuffer.get() + m_nPlaneOffsets[index];
        return S_OK;
    });
}

HRESULT CVideoFrame::SetPlane(LONG index, BYTE* pPlane) noexcept
{
    return LockedComBoundary(m_oLock, [&] {
        if (!IsPlaneIndex(index) || !pPlane || !m_pBuffer)
            return E_INVALIDARG;
        // Compared as addresses: a pointer into another object has no defined order.
        const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(m_pBuffer.get());
        const std::uintptr_t plane = reinterpret_cast<std::uintptr_t>(pPlane);
        // The first test keeps the subtraction from wrapping round. In a buffer of 100 bytes
        // offsets 0 to 99 pass, and the address just past the end is refused.
        if (plane < start || plane - start >= static_cast<std::uintptr_t>(m_nBufferSize))
            return E_INVALIDARG;
        m_nPlaneOffsets[index] = static_cast<LONG>(plane - start);
        return S_OK;
    });
}

HRESULT CVideoFrame::SetStride(LONG index, LONG bytesPerRow) noexcept
{
    return LockedComBoundary(m_oLock, [&] {
        if (!IsPlaneIndex(index) || bytesPerRow < 0)
            return E_INVALIDARG;
        // Leaves the plane offsets alone; the next buffer's layout takes this stride as input and
        // may replace it.
        m_oProperties.m_nStrides[index] = bytesPerRow;
        return S_OK;
    });
}

HRESULT CVideoFrame::GetStride(LONG index, LONG* pBytesPerRow) noexcept
{
    return LockedComBoundary(m_oLock, [&] {
        if (!pBytesPerRow)
            return E_POINTER;
        *pBytesPerRow = 0;
        if (!IsPlaneIndex(index))
            return E_INVALIDARG;
        *pBytesPerRow = m_oProperties.m_nStrides[index];
        return S_OK;
    });
}

HRESULT CVideoFrame::GetColorSpace(LONG* pCode) noexcept
{
    return LockedComBoundary(m_oLock, [&] { return Out(pCode, m_oProperties.m_nColorSpace); });
}

HRESULT CVideoFrame::SetColorSpace(LONG code) noexcept
{
    return LockedComBoundary(m_oLock, [&] {
        // A plane count of 0 marks a code the layout does not know.
        if (FrameLayout::PlaneCount(code) == 0)
            return E_INVALIDARG;
        m_oProperties.m_nColorSpace = code;
        return S_OK;
    });
}

HRESULT CVideoFrame::GetWidth(LONG* pWidth) noexcept
{
    return LockedComBoundary(m_oLock, [&] { return Out(pWidth, m_oProperties.m_nWidth); });
}

HRESULT CVideoFrame::SetWidth(LONG width) noexcept
{
    return LockedComBoundary(m_oLock, [&] {
        if (width < 0)
            return E_INVALIDARG;
        // Zero is allowed. The value affects the planes only when the next buffer is adopted.
        m_oProperties.m_nWidth = width;
        return S_OK;
    });
}

HRESULT CVideoFrame::GetHeight(LONG* pHeight) noexcept
{
    return LockedComBoundary(m_oLock, [&] { return Out(pHeight, m_oProperties.m_nHeight); });
}

HRESULT CVideoFrame::SetHeight(LONG height) noexcept
{
    return LockedComBoundary(m_oLock, [&] {
        if (height < 0)
            return E_INVALIDARG;
        m_oProperties.m_nHeight = height;
        return S_OK;
    });
}

HRESULT CVideoFrame::GetAspectRatioX(LONG* pValue) noexcept
{
    return LockedComBoundary(m_oLock, [&] { return Out(pValue, m_oProperties.m_nAspectX); });
}

HRESULT CVideoFrame::SetAspectRatioX(LONG value) noexcept
{
    return LockedComBoundary(m_oLock, [&] {
        // Stored unchecked, so readers must expect zero or negative values.
        m_oProperties.m_nAspectX = value;
        return S_OK;
    });
}

HRESULT CVideoFrame::GetAspectRatioY(LONG* pValue) noexcept
{
    return LockedComBoundary(m_oLock, [&] { return Out(pValue, m_oProperties.m_nAspectY); });
}

HRESULT CVideoFrame::SetAspectRatioY(LONG value) noexcept
{
    return LockedComBoundary(m_oLock, [&] {
        m_oProperties.m_nAspectY = value;
        return S_OK;
    });
}

HRESULT CVideoFrame::SetFrameFlags(LONG flags) noexcept
{
    return LockedComBoundary(m_oLock, [&] {
        // Replaces the whole set. Changing one flag takes a GetFrameFlags first, and the lock is
        // not held between the two calls.
        m_oProperties.m_nFlags = flags;
        return S_OK;
    });
}

HRESULT CVideoFrame::GetFrameFlags(LONG* pFlags) noexcept
{
    return LockedComBoundary(m_oLock, [&] { return Out(pFlags, m_oProperties.m_nFlags); });
}

HRESULT CVideoFrame::GetPlaneCount(LONG* pCount) noexcept
{
    return LockedComBoundary(m_oLock, [&] {
        // Follows from the colour space alone, so it can be above 0 while GetPlane still gives
        // null for each plane.
        return Out(pCount, static_cast<LONG>(FrameLayout::PlaneCount(m_oProperties.m_nColorSpace)));
    });
}

HRESULT CVideoFrame::SetColorMatrix(LONG matrix) noexcept
{
    return LockedComBoundary(m_oLock, [&] {
        // A refused code leaves the previous matrix in place.
        if (!IsColorMatrix(matrix))
            return E_INVALIDARG;
        m_oProperties.m_oColour.m_nMatrix = matrix;
        return S_OK;
    });
}

HRESULT CVideoFrame::GetColorMatrix(LONG* pMatrix) noexcept
{
    return LockedComBoundary(m_oLock, [&] { return Out(pMatrix, m_oProperties.m_oColour.m_nMatrix); });
}

HRESULT CVideoFrame::SetColorRange(LONG range) noexcept
{
    return LockedComBoundary(m_oLock, [&] {
        if (!IsColorRange(range))
            return E_INVALIDARG;
        m_oProperties.m_oColour.m_nRange = range;
        return S_OK;
    });
}

HRESULT CVideoFrame::GetColorRange(LONG* pRange) noexcept
{
    return LockedComBoundary(m_oLock, [&] { return Out(pRange, m_oProperties.m_oColour.m_nRange); });
}
