// CVideoFrame over its caller's memory (IBorrowedBuffer): planes laid out in that memory,
// which the frame never frees or reuses, and a deep duplicate that owns its copy.
#include "LayoutCases.h"
#include "MediaTest.h"

#include <numeric>
#include <vector>

namespace {

// Adds nothing to MediaTest; the name gives these tests a suite of their own.
class BorrowedBuffer : public MediaTest {};

// Returns a null pointer when the query fails. The check is not fatal because GoogleTest's fatal
// assertions need a function that returns void, so a caller has to test the result itself.
ComPtr<IBorrowedBuffer> BorrowerOf(IVideoFrame* frame)
{
    ComPtr<IBorrowedBuffer> borrower;
    EXPECT_HR(S_OK, frame->QueryInterface(IID_IBorrowedBuffer, borrower.PutVoid()));
    return borrower;
}

// Null is also a proper answer here: a frame whose planes are not laid out reports S_OK with a
// null plane.
BYTE* PlaneOf(IVideoFrame* frame, LONG index)
{
    BYTE* plane = nullptr;
    EXPECT_HR(S_OK, frame->GetPlane(index, &plane));
    return plane;
}

// Fills with 1, 2, 3 and so on, wrapping from 255 to 0, so that a changed or shifted byte shows.
std::vector<BYTE> Counting(size_t bytes)
{
    std::vector<BYTE> memory(bytes);
    std::iota(memory.begin(), memory.end(), BYTE(1));
    return memory;
}

// The format, size and strides are set first and the memory lent last, since BorrowBuffer lays the
// planes out from them.
TEST_F(BorrowedBuffer, LaysOutThePlanesOfEveryCodeInTheCallersMemory)
{
    for (const LayoutCase& c : kLayoutCases) {
        SCOPED_TRACE(testing::Message() << "code 0x" << std::hex << c.m_nCode << std::dec << " " << c.m_nWidth << "x"
                                        << c.m_nHeight);
        // One byte more than is lent, so the address just past the borrowed range, refused at the
        // end of this test, is still inside the vector.
        std::vector<BYTE> memory = Counting(static_cast<size_t>(c.m_nTotal) + 1);
        const std::vector<BYTE> before = memory;
        ComPtr<IVideoFrame> frame = NewFrame();
        ASSERT_TRUE(frame);
        ASSERT_HR(S_OK, frame->SetColorSpace(c.m_nCode));
        ASSERT_HR(S_OK, frame->SetWidth(c.m_nWidth));
        ASSERT_HR(S_OK, frame->SetHeight(c.m_nHeight));
        for (LONG plane = 0; plane < 3; ++plane)
            ASSERT_HR(S_OK, frame->SetStride(plane, c.m_nStrides[plane]));
        ComPtr<IBorrowedBuffer> borrower = BorrowerOf(frame.Get());
        ASSERT_TRUE(borrower);
        ASSERT_HR(S_OK, borrower->BorrowBuffer(memory.data(), c.m_nTotal));
        BYTE* buffer = nullptr;
        LONG size = 0;
        EXPECT_HR(S_OK, frame->GetBuffer(&buffer));
        EXPECT_HR(S_OK, frame->GetBufferSize(&size));
        EXPECT_EQ(memory.data(), buffer);
        EXPECT_EQ(c.m_nTotal, size);
        for (LONG plane = 0; plane < c.m_nPlanes; ++plane)
            EXPECT_EQ(memory.data() + c.m_nOffsets[plane], PlaneOf(frame.Get(), plane)) << "plane " << plane;
        EXPECT_EQ(before, memory) << "borrowing writes nothing";
        // A plane may be moved by hand to any address tried inside the borrowed range, here one
        // byte in.
        ASSERT_HR(S_OK, frame->SetPlane(0, memory.data() + 1));
        EXPECT_EQ(memory.data() + 1, PlaneOf(frame.Get(), 0));
        EXPECT_HR(E_INVALIDARG, frame->SetPlane(0, memory.data() + c.m_nTotal)) << "past the borrowed bytes";
    }
}

// 4 x 2 pixels of 4 bytes need 32 bytes, and 31 is one short. The call still succeeds and the
// memory is taken, but plane 0 stays null rather than reach past the end.
TEST_F(BorrowedBuffer, TooShortMemoryIsTheBufferWithNoPlaneLaidOut)
{
    std::vector<BYTE> memory(31);
    ComPtr<IVideoFrame> frame = NewBgraFrame(CSP_BGRA, 4, 2);
    ASSERT_TRUE(frame);
    ASSERT_HR(S_OK, BorrowerOf(frame.Get())->BorrowBuffer(memory.data(), 31));
    EXPECT_EQ(nullptr, PlaneOf(frame.Get(), 0));
}

TEST_F(BorrowedBuffer, RefusesNullAndNegativeSizesAndKeepsItsBuffer)
{
    std::vector<BYTE> memory(32);
    ComPtr<IVideoFrame> frame = NewBgraFrame(CSP_BGRA, 4, 2);
    ASSERT_TRUE(frame);
    BYTE* own = nullptr;
    ASSERT_HR(S_OK, frame->GetBuffer(&own));
    ComPtr<IBorrowedBuffer> borrower = BorrowerOf(frame.Get());
    ASSERT_TRUE(borrower);
    // The size is valid here and the pointer is valid in the next call, so each refusal has a
    // single cause.
    EXPECT_HR(E_INVALIDARG, borrower->BorrowBuffer(nullptr, 32));
    EXPECT_HR(E_INVALIDARG, borrower->BorrowBuffer(memory.data(), -1));
    BYTE* buffer = nullptr;
    EXPECT_HR(S_OK, frame->GetBuffer(&buffer));
    // A refused call must change nothing: the buffer and plane 0 are still the frame's own.
    EXPECT_EQ(own, buffer);
    EXPECT_EQ(own, PlaneOf(frame.Get(), 0));
}

// Released or given another buffer, the frame leaves the caller's memory as it was and
// never hands it to another frame (the library keeps freed buffers for reuse).
TEST_F(BorrowedBuffer, NeverFreesOrReusesTheCallersMemory)
{
    // The same size as the frames made below, so a wrongly kept buffer would be a fitting
    // candidate for reuse.
    const LONG bytes = 64 * 64 * 4;
    std::vector<BYTE> memory = Counting(static_cast<size_t>(bytes));
    const std::vector<BYTE> before = memory;
    for (const bool release : {true, false}) {
        SCOPED_TRACE(release ? "released" : "given its own buffer");
        ComPtr<IVideoFrame> frame = NewBgraFrame(CSP_BGRA, 64, 64);
        ASSERT_TRUE(frame);
        // The borrower is a temporary that ends with this statement; held longer, its reference
        // would keep the frame alive through the Reset below.
        ASSERT_HR(S_OK, BorrowerOf(frame.Get())->BorrowBuffer(memory.data(), bytes));
        if (release)
            frame.Reset();
        else
            ASSERT_HR(S_OK, frame->AllocateBuffer(bytes));
        // Each new frame asks for a buffer of the same size, which is where the caller's memory
        // would turn up had it been kept as free.
        for (int i = 0; i < 4; ++i) {
            ComPtr<IVideoFrame> next = NewBgraFrame(CSP_BGRA, 64, 64);
            ASSERT_TRUE(next);
            BYTE* buffer = nullptr;
            ASSERT_HR(S_OK, next->GetBuffer(&buffer));
            EXPECT_NE(memory.data(), buffer);
        }
        // Checked after the later frames have come and gone, so a write by any of them would show
        // as well.
        EXPECT_EQ(before, memory);
    }
}

TEST_F(BorrowedBuffer, DeepDuplicateOwnsACopy)
{
    std::vector<BYTE> memory = Counting(40);
    ComPtr<IVideoFrame> frame = NewFrame();
    ASSERT_TRUE(frame);
    ASSERT_HR(S_OK, frame->SetColorSpace(CSP_I420));
    ASSERT_HR(S_OK, frame->SetWidth(5));
    ASSERT_HR(S_OK, frame->SetHeight(3));
    ASSERT_HR(S_OK, frame->SetStride(0, 6));
    ASSERT_HR(S_OK, BorrowerOf(frame.Get())->BorrowBuffer(memory.data(), 40));
    // Plane 2 is placed by hand, so the duplicate has to carry over the position itself.
    ASSERT_HR(S_OK, frame->SetPlane(2, memory.data() + 33));
    const std::vector<BYTE> before = memory;

    ComPtr<IUnknown> duplicate;
    ASSERT_HR(S_OK, frame->Duplicate(DUPLICATE_DEEP, duplicate.Put()));
    ComPtr<IVideoFrame> copy = duplicate.Query<IVideoFrame>();
    ASSERT_TRUE(copy);
    BYTE* copied = nullptr;
    ASSERT_HR(S_OK, copy->GetBuffer(&copied));
    EXPECT_NE(memory.data(), copied);
    EXPECT_EQ(before, BufferBytes(copy.Get()));
    // The buffers lie at different addresses, so the planes are compared by their offset from the
    // start of each: plane 2 must be 33 bytes in for both.
    for (LONG plane = 0; plane < 3; ++plane)
        EXPECT_EQ(PlaneOf(frame.Get(), plane) - memory.data(), PlaneOf(copy.Get(), plane) - copied) << "plane " << plane;

    std::fill(memory.begin(), memory.end(), BYTE(0xEE));
    EXPECT_EQ(before, BufferBytes(copy.Get())) << "the copy does not follow the caller's memory";
    // With the source frame gone too, the bytes can come only from memory the copy owns.
    frame.Reset();
    EXPECT_EQ(before, BufferBytes(copy.Get()));
}

// COM requires an object to give the same IUnknown pointer through any of its interfaces, so the
// borrower must be the frame itself and not a helper object, and must lead back to the same
// IVideoFrame.
TEST_F(BorrowedBuffer, AnswersWithTheFramesIdentity)
{
    ComPtr<IVideoFrame> frame = NewFrame();
    ASSERT_TRUE(frame);
    ComPtr<IBorrowedBuffer> borrower = BorrowerOf(frame.Get());
    ASSERT_TRUE(borrower);
    EXPECT_EQ(frame.Query<IUnknown>(), borrower.Query<IUnknown>());
    EXPECT_EQ(frame, borrower.Query<IVideoFrame>());
}

} // namespace
