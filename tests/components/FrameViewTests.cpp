// FrameView: what it reads of our frames, and every frame it must refuse, ours or not.
#include "LayoutCases.h"
#include "MediaTest.h"

#include "MediaResults.h"
#include "frame/FrameView.h"

#include <media/ComObject.h>

#include <functional>

namespace {

// A frame that says whatever the test makes it say, over a buffer of 64 bytes.
class CFakeFrame final : public ComObject<ComInterface<IVideoFrame, IMediaData>> {
public:
    // By default a 2x2 BGRA picture: two rows of 8 bytes, so plane 0 covers bytes 0 to 15 of the
    // storage and leaves room for cases to move or stretch it.
    LONG m_nCode = CSP_BGRA;
    LONG m_nWidth = 2;
    LONG m_nHeight = 2;
    BYTE m_oStorage[64] = {};
    // Kept apart from the storage so that a case can move the buffer's reported start while the
    // planes stay where they are.
    BYTE* m_pBuffer = m_oStorage;
    LONG m_nBufferSize = 64;
    BYTE* m_pPlanes[3] = {m_oStorage, m_oStorage + 16, m_oStorage + 32};
    LONG m_nStrides[3] = {8, 4, 4};
    // Returned by GetStride alone; the other getters that are implemented succeed.
    HRESULT m_nStrideResult = S_OK;

    // Methods answering E_NOTIMPL are those that reading a frame must do without. GetPlaneCount is
    // among them, so the number of planes has to follow from the code.
    HRESULT STDMETHODCALLTYPE Duplicate(LONG, IUnknown**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE AllocateBuffer(LONG) override { return E_NOTIMPL; }
    // The comma operator stores the value first and then yields S_OK as the result.
    HRESULT STDMETHODCALLTYPE GetBuffer(BYTE** pp) override { return *pp = m_pBuffer, S_OK; }
    HRESULT STDMETHODCALLTYPE GetBufferSize(LONG* p) override { return *p = m_nBufferSize, S_OK; }
    // The index is not checked: it must be 0 to 2, the size of the arrays here and in GetStride.
    HRESULT STDMETHODCALLTYPE GetPlane(LONG index, BYTE** pp) override { return *pp = m_pPlanes[index], S_OK; }
    HRESULT STDMETHODCALLTYPE SetPlane(LONG, BYTE*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetStride(LONG, LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetColorSpace(LONG* p) override { return *p = m_nCode, S_OK; }
    HRESULT STDMETHODCALLTYPE SetColorSpace(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetWidth(LONG* p) override { return *p = m_nWidth, S_OK; }
    HRESULT STDMETHODCALLTYPE SetWidth(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetHeight(LONG* p) override { return *p = m_nHeight, S_OK; }
    HRESULT STDMETHODCALLTYPE SetHeight(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetAspectRatioX(LONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetAspectRatioX(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetAspectRatioY(LONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetAspectRatioY(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetFrameFlags(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetFrameFlags(LONG*) override { return E_NOTIMPL; }
    // The stride is stored even when the result is a failure, so a reader has to go by the HRESULT
    // and not by the plausible number it received.
    HRESULT STDMETHODCALLTYPE GetStride(LONG index, LONG* p) override
    {
        *p = m_nStrides[index];
        return m_nStrideResult;
    }
    HRESULT STDMETHODCALLTYPE GetPlaneCount(LONG*) override { return E_NOTIMPL; }
};

using Mutation = std::function<void(CFakeFrame&)>;

// The local reference to the frame ends on return, so callers look at the result and the plane
// count, not at rows in its storage.
HRESULT ReadFake(const Mutation& mutate, FrameView& view)
{
    ComPtr<CFakeFrame> frame = ComPtr<CFakeFrame>::Attach(new CFakeFrame());
    // The change is made before the read, so the view sees only the altered frame.
    mutate(*frame.Get());
    return FrameView::Read(frame.Get(), view);
}

TEST(FrameView, ReadsFramesThatFitTheirBuffer)
{
    struct Case {
        const char* m_sWhat;
        Mutation m_oMutate;
    };
    // The second case puts plane 0 at byte 48, where two rows of 8 end exactly at 64. With no rows
    // or no columns there is nothing to read, so a null plane is accepted. In the planar case the
    // luma takes 8 * 2 + 7 = 23 bytes and runs into the chroma plane at 16: planes are held
    // against the buffer, not against each other.
    const Case cases[] = {
        {"default planes", [](CFakeFrame&) {}},
        {"last row ends at the buffer's end", [](CFakeFrame& f) { f.m_pPlanes[0] = f.m_oStorage + 64 - 16; }},
        {"padded stride", [](CFakeFrame& f) { f.m_nStrides[0] = 20; }},
        {"no rows: plane may be absent", [](CFakeFrame& f) { f.m_nHeight = 0, f.m_pPlanes[0] = nullptr; }},
        {"no columns: plane may be absent", [](CFakeFrame& f) { f.m_nWidth = 0, f.m_pPlanes[0] = nullptr; }},
        {"planar", [](CFakeFrame& f) { f.m_nCode = CSP_I420 | CSP_VFLIP, f.m_nWidth = 7, f.m_nHeight = 3; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_sWhat);
        FrameView view;
        EXPECT_HR(S_OK, ReadFake(c.m_oMutate, view));
    }
}

TEST(FrameView, RefusesFramesThatContradictTheirBuffer)
{
    struct Case {
        const char* m_sWhat;
        Mutation m_oMutate;
        HRESULT m_nResult;
    };
    // Each case breaks the fit narrowly where it can. Plane 0 at byte 49 ends at 65, one past the
    // buffer; 9 rows of 8 bytes need 72. The YV12 chroma plane has one row of 4 bytes, so at 61 it
    // also ends at 65, which shows that later planes are checked too. A getter's own failure comes
    // back unchanged instead of as MEDIA_E_BAD_FRAME.
    const Case cases[] = {
        {"plane before the buffer", [](CFakeFrame& f) { f.m_pBuffer = f.m_oStorage + 1, f.m_nBufferSize = 63; },
         MEDIA_E_BAD_FRAME},
        {"last row one byte past the end", [](CFakeFrame& f) { f.m_pPlanes[0] = f.m_oStorage + 64 - 15; },
         MEDIA_E_BAD_FRAME},
        {"plane after the buffer", [](CFakeFrame& f) { f.m_pPlanes[0] = f.m_oStorage + 64; }, MEDIA_E_BAD_FRAME},
        {"stride below the row bytes", [](CFakeFrame& f) { f.m_nStrides[0] = 7; }, MEDIA_E_BAD_FRAME},
        {"negative stride", [](CFakeFrame& f) { f.m_nStrides[0] = -8; }, MEDIA_E_BAD_FRAME},
        {"rows beyond the buffer", [](CFakeFrame& f) { f.m_nHeight = 9; }, MEDIA_E_BAD_FRAME},
        {"huge sizes", [](CFakeFrame& f) { f.m_nWidth = 0x7FFFFFFF, f.m_nHeight = 0x7FFFFFFF; }, MEDIA_E_BAD_FRAME},
        {"negative width", [](CFakeFrame& f) { f.m_nWidth = -2; }, MEDIA_E_BAD_FRAME},
        {"negative height", [](CFakeFrame& f) { f.m_nHeight = -2; }, MEDIA_E_BAD_FRAME},
        {"unknown code", [](CFakeFrame& f) { f.m_nCode = 3; }, MEDIA_E_BAD_FRAME},
        {"no buffer", [](CFakeFrame& f) { f.m_pBuffer = nullptr, f.m_nBufferSize = 0; }, MEDIA_E_BAD_FRAME},
        {"null plane", [](CFakeFrame& f) { f.m_pPlanes[0] = nullptr; }, MEDIA_E_BAD_FRAME},
        {"negative buffer size", [](CFakeFrame& f) { f.m_nBufferSize = -1; }, MEDIA_E_BAD_FRAME},
        {"chroma plane outside",
         [](CFakeFrame& f) { f.m_nCode = CSP_YV12, f.m_nWidth = 8, f.m_nHeight = 2, f.m_pPlanes[2] = f.m_oStorage + 61; },
         MEDIA_E_BAD_FRAME},
        {"a getter fails", [](CFakeFrame& f) { f.m_nStrideResult = E_FAIL; }, E_FAIL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_sWhat);
        // A new view for each case, so nothing read for an earlier one can carry over.
        FrameView view;
        EXPECT_HR(c.m_nResult, ReadFake(c.m_oMutate, view));
        EXPECT_EQ(0, view.PlaneCount()) << "a refused frame leaves the view empty";
    }
    FrameView view;
    // A missing frame is a caller's error and has its own code, unlike a frame whose values
    // contradict each other.
    EXPECT_HR(E_POINTER, FrameView::Read(nullptr, view));
}

class FrameViewOfOurFrames : public MediaTest {};

TEST_F(FrameViewOfOurFrames, GivesRowsFromTheTopOfThePicture)
{
    for (const LayoutCase& c : kLayoutCases) {
        SCOPED_TRACE(testing::Message() << "code 0x" << std::hex << c.m_nCode << std::dec << " " << c.m_nWidth << "x"
                                        << c.m_nHeight);
        ComPtr<IVideoFrame> frame = NewFrame();
        ASSERT_TRUE(frame);
        ASSERT_HR(S_OK, frame->SetColorSpace(c.m_nCode));
        ASSERT_HR(S_OK, frame->SetWidth(c.m_nWidth));
        ASSERT_HR(S_OK, frame->SetHeight(c.m_nHeight));
        // All three strides are set even for packed codes with one plane, so the frame must accept
        // the unused ones.
        for (LONG plane = 0; plane < 3; ++plane)
            ASSERT_HR(S_OK, frame->SetStride(plane, c.m_nStrides[plane]));
        // Exactly the laid-out total is allocated, after the code, sizes and strides are set. No
        // plane is placed by hand, so the addresses checked below come from the frame's own
        // layout, and one byte too many would make the read fail.
        ASSERT_HR(S_OK, frame->AllocateBuffer(c.m_nTotal));
        BYTE* buffer = nullptr;
        ASSERT_HR(S_OK, frame->GetBuffer(&buffer));

        FrameView view;
        ASSERT_HR(S_OK, FrameView::Read(frame.Get(), view));
        const bool bottomUp = (c.m_nCode & CSP_VFLIP) != 0;
        // The flip bit is split off: Layout gives the bare code and IsBottomUp the direction.
        EXPECT_EQ(c.m_nCode & CSP_LAYOUT_MASK, view.Layout());
        EXPECT_EQ(bottomUp, view.IsBottomUp());
        EXPECT_EQ(c.m_nWidth, view.Width());
        EXPECT_EQ(c.m_nHeight, view.Height());
        // Asserted because the loop below asks the view for each of these planes.
        ASSERT_EQ(c.m_nPlanes, view.PlaneCount());
        for (int plane = 0; plane < c.m_nPlanes; ++plane) {
            SCOPED_TRACE(testing::Message() << "plane " << plane);
            EXPECT_EQ(c.m_nLaidStrides[plane], view.Stride(plane));
            EXPECT_EQ(c.m_nRows[plane], view.Rows(plane));
            BYTE* start = buffer + c.m_nOffsets[plane];
            // The last row in memory, not necessarily in the picture: with 3 rows and a stride of
            // 16 it starts 32 bytes after the first. This needs at least one row, or it would
            // point before the plane.
            BYTE* last = start + (c.m_nRows[plane] - 1) * c.m_nLaidStrides[plane];
            // Row 0 is the picture's top in either direction, so for a bottom-up frame it is the
            // last row in memory and the final row is the plane's start.
            EXPECT_EQ(bottomUp ? last : start, view.Row(plane, 0));
            EXPECT_EQ(bottomUp ? start : last, view.Row(plane, c.m_nRows[plane] - 1));
        }
    }
}

} // namespace
