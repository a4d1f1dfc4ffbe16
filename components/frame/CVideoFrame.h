// CVideoFrame: a video frame that owns its buffer, or borrows its caller's
// (IBorrowedBuffer, which states the caller's side of that contract).
//
// A new frame is CSP_BGRA, 0 x 0, aspect 0 : 0, flags 0, colour unknown (IVideoColor), with
// no buffer, no planes and every stride 0 ("not set": the plane's row bytes when planes
// are laid out). The colour is a property like the others: kept whatever the code, and
// read by the components only for YUV codes.
// AllocateBuffer replaces the buffer by one whose bytes are unspecified (zero when the
// memory is new, otherwise what it last held as another frame's buffer: never
// uninitialised memory) and lays the planes of the current code, size and strides out in
// it from offset 0 when it is large enough
// (FrameLayout::DefaultLayout); changing a property later moves no plane, so a reader
// checks planes against the buffer (FrameView). Plane and stride indices run from 0 to
// FrameLayout::kMaxPlanes - 1 whatever the code. Setters refuse an unknown code and a
// negative size, stride or byte count with E_INVALIDARG and change nothing; null out
// pointers get E_POINTER.
//
// Threads: any thread may hold and call a frame (its count is atomic); each method runs
// under the frame's lock, so that two calls at once run one after the other and each sees
// the properties whole. The bytes behind GetBuffer and GetPlane are not guarded: threads
// that write them while others read the same frame order that themselves.
#pragma once

#include "FrameBufferPool.h"

#include "FrameColour.h"
#include "FrameLayout.h"

#include <media/ComObject.h>

#include <cstdlib>
#include <memory>
#include <mutex>

// IDispatch makes a frame usable from automation clients (scripts): VideoFrameDispatch.cpp
// describes its members.
class CVideoFrame final
    : public FreeThreadedComObject<ComInterface<IVideoFrame, IMediaData>, IDispatch, IVideoColor, IBorrowedBuffer> {
public:
    CVideoFrame() noexcept;

    // ComObject's answer, a query for IVideoFrame passing a fault point first.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) noexcept override;

    // DUPLICATE_PROPERTIES: a frame with the same properties and strides, no buffer.
    // DUPLICATE_DEEP: also a buffer of its own with the same bytes, planes at the same
    // offsets. Any other mode: E_INVALIDARG. *ppDuplicate is null on failure.
    HRESULT STDMETHODCALLTYPE Duplicate(LONG mode, IUnknown** ppDuplicate) noexcept override;
    // byteCount 0 frees the buffer. E_OUTOFMEMORY leaves the frame as it was.
    HRESULT STDMETHODCALLTYPE AllocateBuffer(LONG byteCount) noexcept override;
    // AllocateBuffer with every byte zero, for a maker of this library that may leave
    // bytes unwritten.
    HRESULT AllocateZeroedBuffer(LONG byteCount) noexcept;
    // AllocateBuffer for a maker of this library that writes every byte of the buffer
    // before the frame leaves it: the bytes start unspecified, possibly raw memory. They
    // count as unwritten until MarkBufferWritten: a buffer the frame lets go of before
    // then (a maker that failed half way) goes back to the pool as unwritten, so that no
    // later frame is handed its bytes.
    HRESULT AllocateOverwrittenBuffer(LONG byteCount) noexcept;
    // The maker of an overwritten buffer has written every byte of it.
    void MarkBufferWritten() noexcept;
    // The buffer is the caller's until the frame gets another one or is released; the
    // planes are laid out as AllocateBuffer does.
    HRESULT STDMETHODCALLTYPE BorrowBuffer(BYTE* pBuffer, LONG byteCount) noexcept override;
    HRESULT STDMETHODCALLTYPE GetBuffer(BYTE** ppBuffer) noexcept override;
    HRESULT STDMETHODCALLTYPE GetBufferSize(LONG* pByteCount) noexcept override;

    // A plane not laid out or set reads as null.
    HRESULT STDMETHODCALLTYPE GetPlane(LONG index, BYTE** ppPlane) noexcept override;
    // pPlane must point into the buffer: E_INVALIDARG otherwise, a null pointer included.
    HRESULT STDMETHODCALLTYPE SetPlane(LONG index, BYTE* pPlane) noexcept override;
    HRESULT STDMETHODCALLTYPE SetStride(LONG index, LONG bytesPerRow) noexcept override;
    HRESULT STDMETHODCALLTYPE GetColorSpace(LONG* pCode) noexcept override;
    HRESULT STDMETHODCALLTYPE SetColorSpace(LONG code) noexcept override;
    HRESULT STDMETHODCALLTYPE GetWidth(LONG* pWidth) noexcept override;
    HRESULT STDMETHODCALLTYPE SetWidth(LONG width) noexcept override;
    HRESULT STDMETHODCALLTYPE GetHeight(LONG* pHeight) noexcept override;
    HRESULT STDMETHODCALLTYPE SetHeight(LONG height) noexcept override;
    HRESULT STDMETHODCALLTYPE GetAspectRatioX(LONG* pValue) noexcept override;
    HRESULT STDMETHODCALLTYPE SetAspectRatioX(LONG value) noexcept override;
    HRESULT STDMETHODCALLTYPE GetAspectRatioY(LONG* pValue) noexcept override;
    HRESULT STDMETHODCALLTYPE SetAspectRatioY(LONG value) noexcept override;
    HRESULT STDMETHODCALLTYPE SetFrameFlags(LONG flags) noexcept override;
    HRESULT STDMETHODCALLTYPE GetFrameFlags(LONG* pFlags) noexcept override;
    HRESULT STDMETHODCALLTYPE GetStride(LONG index, LONG* pBytesPerRow) noexcept override;
    HRESULT STDMETHODCALLTYPE GetPlaneCount(LONG* pCount) noexcept override;

    HRESULT STDMETHODCALLTYPE SetColorMatrix(LONG matrix) noexcept override;
    HRESULT STDMETHODCALLTYPE GetColorMatrix(LONG* pMatrix) noexcept override;
    HRESULT STDMETHODCALLTYPE SetColorRange(LONG range) noexcept override;
    HRESULT STDMETHODCALLTYPE GetColorRange(LONG* pRange) noexcept override;

    // Automation, without type information (GetTypeInfoCount gives 0).
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* pctinfo) noexcept override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) noexcept override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid,
                                            DISPID* rgDispId) noexcept override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags,
                                     DISPPARAMS* pDispParams, VARIANT* pVarResult, EXCEPINFO* pExcepInfo,
                                     UINT* puArgErr) noexcept override;

private:
    HRESULT AllocateBufferOf(LONG byteCount, BufferBytes eBytes) noexcept;

    // Buffers go back to the pool, which keeps a few large ones for the next frames; a
    // borrowed one stays with its owner.
    struct FreeBuffer {
        std::size_t nBytes;
        std::size_t nWritten; // the leading bytes initialised, which a later user may see
        bool bBorrowed;       // the caller's memory, never given to the pool
        void operator()(BYTE* p) const noexcept
        {
            if (!bBorrowed)
                FrameBufferPool().Release(p, nBytes, nWritten);
        }
    };
    using Buffer = std::unique_ptr<BYTE[], FreeBuffer>;

    // What DUPLICATE_PROPERTIES copies.
    struct Properties {
        LONG m_nColorSpace = CSP_BGRA;
        LONG m_nWidth = 0;
        LONG m_nHeight = 0;
        LONG m_nAspectX = 0;
        LONG m_nAspectY = 0;
        LONG m_nFlags = 0;
        FrameColour m_oColour;
        LONG m_nStrides[FrameLayout::kMaxPlanes] = {};
    };

    static constexpr LONG kNoPlane = -1;

    // Takes the buffer and lays out the default planes in it when it is large enough.
    void AdoptBuffer(Buffer buffer, LONG byteCount) noexcept;
    void ClearPlanes() noexcept;

    Properties m_oProperties;
    Buffer m_pBuffer;
    LONG m_nBufferSize = 0;
    // Byte offsets of the planes in the buffer, or kNoPlane.
    LONG m_nPlaneOffsets[FrameLayout::kMaxPlanes];
    // Held by every interface method for its whole call.
    std::mutex m_oLock;
};
