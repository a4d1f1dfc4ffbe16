// CVideoFrame: properties, buffer and planes for every code, refusals, duplicates.
#include "LayoutCases.h"
#include "MediaTest.h"

#include "MediaResults.h"
#include "frame/FrameView.h"

#include <algorithm>
#include <functional>

namespace {

class VideoFrame : public MediaTest {};

struct Properties {
    LONG m_nCode, m_nWidth, m_nHeight, m_nAspectX, m_nAspectY, m_nFlags, m_nStrides[3];
    bool operator==(const Properties&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const Properties& p)
    {
        return out << "code 0x" << std::hex << p.m_nCode << std::dec << " " << p.m_nWidth << "x" << p.m_nHeight
                   << " aspect " << p.m_nAspectX << ":" << p.m_nAspectY << " flags " << p.m_nFlags << " strides "
                   << p.m_nStrides[0] << "," << p.m_nStrides[1] << "," << p.m_nStrides[2];
    }
};

Properties ReadProperties(IVideoFrame* frame)
{
    Properties p{};
    EXPECT_HR(S_OK, frame->GetColorSpace(&p.m_nCode));
    EXPECT_HR(S_OK, frame->GetWidth(&p.m_nWidth));
    EXPECT_HR(S_OK, frame->GetHeight(&p.m_nHeight));
    EXPECT_HR(S_OK, frame->GetAspectRatioX(&p.m_nAspectX));
    EXPECT_HR(S_OK, frame->GetAspectRatioY(&p.m_nAspectY));
    EXPECT_HR(S_OK, frame->GetFrameFlags(&p.m_nFlags));
    for (LONG plane = 0; plane < 3; ++plane)
        EXPECT_HR(S_OK, frame->GetStride(plane, &p.m_nStrides[plane]));
    return p;
}

BYTE* Plane(IVideoFrame* frame, LONG index)
{
    BYTE* plane = reinterpret_cast<BYTE*>(&plane); // not null, so that the test sees what is written
    EXPECT_HR(S_OK, frame->GetPlane(index, &plane));
    return plane;
}

BYTE* Buffer(IVideoFrame* frame)
{
    BYTE* buffer = nullptr;
    EXPECT_HR(S_OK, frame->GetBuffer(&buffer));
    return buffer;
}

ComPtr<IVideoFrame> Duplicate(IVideoFrame* frame, LONG mode)
{
    ComPtr<IUnknown> copy;
    EXPECT_HR(S_OK, frame->Duplicate(mode, copy.Put()));
    return copy.Query<IVideoFrame>();
}

void Configure(IVideoFrame* frame, const LayoutCase& c)
{
    ASSERT_HR(S_OK, frame->SetColorSpace(c.m_nCode));
    ASSERT_HR(S_OK, frame->SetWidth(c.m_nWidth));
    ASSERT_HR(S_OK, frame->SetHeight(c.m_nHeight));
    for (LONG plane = 0; plane < 3; ++plane)
        ASSERT_HR(S_OK, frame->SetStride(plane, c.m_nStrides[plane]));
}

TEST_F(VideoFrame, StartsEmpty)
{
    ComPtr<IVideoFrame> frame = NewFrame();
    ASSERT_TRUE(frame);
    const Properties expected{CSP_BGRA, 0, 0, 0, 0, 0, {0, 0, 0}};
    EXPECT_EQ(expected, ReadProperties(frame.Get()));
    EXPECT_EQ(nullptr, Buffer(frame.Get()));
    LONG size = -1;
    EXPECT_HR(S_OK, frame->GetBufferSize(&size));
    EXPECT_EQ(0, size);
    for (LONG plane = 0; plane < 3; ++plane)
        EXPECT_EQ(nullptr, Plane(frame.Get(), plane)) << "plane " << plane;
    LONG planes = 0;
    EXPECT_HR(S_OK, frame->GetPlaneCount(&planes));
    EXPECT_EQ(1, planes);
}

TEST_F(VideoFrame, AnswersItsInterfaces)
{
    ComPtr<IVideoFrame> frame = NewFrame();
    ASSERT_TRUE(frame);
    ComPtr<IMediaData> data = frame.Query<IMediaData>();
    ComPtr<IUnknown> unknown = frame.Query<IUnknown>();
    EXPECT_TRUE(data);
    EXPECT_EQ(unknown, data.Query<IUnknown>());
    void* out = &out;
    EXPECT_HR(E_NOINTERFACE, frame->QueryInterface(IID_IFrameCompositor, &out));
    EXPECT_EQ(nullptr, out);
}

TEST_F(VideoFrame, CountsLiveFrames)
{
    const LONG frames = OrbelMediaLiveFrames();
    const LONG objects = OrbelMediaLiveObjects();
    ComPtr<IVideoFrame> frame = NewFrame();
    EXPECT_EQ(frames + 1, OrbelMediaLiveFrames());
    EXPECT_EQ(objects + 1, OrbelMediaLiveObjects());
    ComPtr<IVideoFrame> copy = Duplicate(frame.Get(), DUPLICATE_DEEP);
    EXPECT_EQ(frames + 2, OrbelMediaLiveFrames());
    frame.Reset();
    copy.Reset();
    EXPECT_EQ(frames, OrbelMediaLiveFrames());
}

TEST_F(VideoFrame, LaysOutThePlanesOfEveryCode)
{
    for (const LayoutCase& c : kLayoutCases) {
        SCOPED_TRACE(testing::Message() << "code 0x" << std::hex << c.m_nCode << std::dec << " " << c.m_nWidth << "x"
                                        << c.m_nHeight);
        ComPtr<IVideoFrame> frame = NewFrame();
        ASSERT_TRUE(frame);
        Configure(frame.Get(), c);
        LONG planes = 0;
        EXPECT_HR(S_OK, frame->GetPlaneCount(&planes));
        EXPECT_EQ(c.m_nPlanes, planes);

        // One byte short: the buffer is replaced but no plane is laid out in it.
        ASSERT_HR(S_OK, frame->AllocateBuffer(c.m_nTotal - 1));
        for (LONG plane = 0; plane < c.m_nPlanes; ++plane)
            EXPECT_EQ(nullptr, Plane(frame.Get(), plane)) << "plane " << plane;

        for (LONG size : {c.m_nTotal, c.m_nTotal + 7}) {
            ASSERT_HR(S_OK, frame->AllocateBuffer(size));
            const std::vector<BYTE> bytes = BufferBytes(frame.Get());
            EXPECT_EQ(size_t(size), bytes.size());
            BYTE* buffer = Buffer(frame.Get());
            for (LONG plane = 0; plane < c.m_nPlanes; ++plane) {
                EXPECT_EQ(buffer + c.m_nOffsets[plane], Plane(frame.Get(), plane)) << "plane " << plane;
                LONG stride = 0;
                EXPECT_HR(S_OK, frame->GetStride(plane, &stride));
                EXPECT_EQ(c.m_nLaidStrides[plane], stride) << "plane " << plane;
            }
            FrameView view;
            EXPECT_HR(S_OK, FrameView::Read(frame.Get(), view));
        }
    }
}

TEST_F(VideoFrame, AllocateBufferRefusesNegativeSizesAndFreesOnZero)
{
    ComPtr<IVideoFrame> frame = NewBgraFrame(CSP_BGRA, 2, 2);
    ASSERT_TRUE(frame);
    BYTE* buffer = Buffer(frame.Get());
    ASSERT_NE(nullptr, buffer);
    EXPECT_HR(E_INVALIDARG, frame->AllocateBuffer(-1));
    EXPECT_HR(E_INVALIDARG, frame->AllocateBuffer(static_cast<LONG>(0x80000000u)));
    EXPECT_EQ(buffer, Buffer(frame.Get())) << "a refused size changes nothing";
    EXPECT_EQ(buffer, Plane(frame.Get(), 0));

    EXPECT_HR(S_OK, frame->AllocateBuffer(0));
    EXPECT_EQ(nullptr, Buffer(frame.Get()));
    EXPECT_EQ(nullptr, Plane(frame.Get(), 0));
    LONG size = -1;
    EXPECT_HR(S_OK, frame->GetBufferSize(&size));
    EXPECT_EQ(0, size);
}

TEST_F(VideoFrame, OverflowingSizesLayOutNoPlane)
{
    struct Case {
        LONG m_nCode, m_nWidth, m_nHeight;
    };
    const Case cases[] = {
        {CSP_BGRA, 0x7FFFFFFF, 0x7FFFFFFF},
        {CSP_BGRA, 0x40000000, 1},
        {CSP_I420, 0x7FFFFFFF, 3},
        {CSP_YUY2, 65536, 65536},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code 0x" << std::hex << c.m_nCode << std::dec << " " << c.m_nWidth << "x"
                                        << c.m_nHeight);
        ComPtr<IVideoFrame> frame = NewFrame();
        ASSERT_TRUE(frame);
        ASSERT_HR(S_OK, frame->SetColorSpace(c.m_nCode));
        ASSERT_HR(S_OK, frame->SetWidth(c.m_nWidth));
        ASSERT_HR(S_OK, frame->SetHeight(c.m_nHeight));
        ASSERT_HR(S_OK, frame->AllocateBuffer(64));
        EXPECT_EQ(nullptr, Plane(frame.Get(), 0));
        FrameView view;
        EXPECT_HR(MEDIA_E_BAD_FRAME, FrameView::Read(frame.Get(), view));
    }
}

TEST_F(VideoFrame, SettersRefuseBadValuesAndChangeNothing)
{
    struct Case {
        const char* m_sWhat;
        std::function<HRESULT(IVideoFrame*)> m_oCall;
    };
    const Case cases[] = {
        {"negative width", [](IVideoFrame* f) { return f->SetWidth(-1); }},
        {"negative height", [](IVideoFrame* f) { return f->SetHeight(static_cast<LONG>(0x80000000u)); }},
        {"code 0", [](IVideoFrame* f) { return f->SetColorSpace(0); }},
        {"unknown code", [](IVideoFrame* f) { return f->SetColorSpace(3); }},
        {"flip alone", [](IVideoFrame* f) { return f->SetColorSpace(CSP_VFLIP); }},
        {"stride index 3", [](IVideoFrame* f) { return f->SetStride(3, 4); }},
        {"stride index -1", [](IVideoFrame* f) { return f->SetStride(-1, 4); }},
        {"negative stride", [](IVideoFrame* f) { return f->SetStride(0, -4); }},
        {"plane index 3", [](IVideoFrame* f) {
             BYTE* p = nullptr;
             f->GetBuffer(&p);
             return f->SetPlane(3, p);
         }},
        {"read stride index 3", [](IVideoFrame* f) {
             LONG s = 0;
             return f->GetStride(3, &s);
         }},
        {"read plane index -1", [](IVideoFrame* f) {
             BYTE* p = nullptr;
             return f->GetPlane(-1, &p);
         }},
        {"duplicate mode 0", [](IVideoFrame* f) {
             ComPtr<IUnknown> copy;
             const HRESULT hr = f->Duplicate(0, copy.Put());
             EXPECT_FALSE(copy);
             return hr;
         }},
        {"duplicate mode 3", [](IVideoFrame* f) {
             ComPtr<IUnknown> copy;
             const HRESULT hr = f->Duplicate(3, copy.Put());
             EXPECT_FALSE(copy);
             return hr;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_sWhat);
        ComPtr<IVideoFrame> frame = NewBgraFrame(CSP_BGRA, 3, 2);
        ASSERT_TRUE(frame);
        const Properties before = ReadProperties(frame.Get());
        BYTE* plane = Plane(frame.Get(), 0);
        EXPECT_HR(E_INVALIDARG, c.m_oCall(frame.Get()));
        EXPECT_EQ(before, ReadProperties(frame.Get()));
        EXPECT_EQ(plane, Plane(frame.Get(), 0));
    }
}

TEST_F(VideoFrame, NullOutPointersGetEPointer)
{
    using Call = std::function<HRESULT(IVideoFrame*)>;
    const Call calls[] = {
        [](IVideoFrame* f) { return f->Duplicate(DUPLICATE_DEEP, nullptr); },
        [](IVideoFrame* f) { return f->GetBuffer(nullptr); },
        [](IVideoFrame* f) { return f->GetBufferSize(nullptr); },
        [](IVideoFrame* f) { return f->GetPlane(0, nullptr); },
        [](IVideoFrame* f) { return f->GetStride(0, nullptr); },
        [](IVideoFrame* f) { return f->GetColorSpace(nullptr); },
        [](IVideoFrame* f) { return f->GetWidth(nullptr); },
        [](IVideoFrame* f) { return f->GetHeight(nullptr); },
        [](IVideoFrame* f) { return f->GetAspectRatioX(nullptr); },
        [](IVideoFrame* f) { return f->GetAspectRatioY(nullptr); },
        [](IVideoFrame* f) { return f->GetFrameFlags(nullptr); },
        [](IVideoFrame* f) { return f->GetPlaneCount(nullptr); },
    };
    ComPtr<IVideoFrame> frame = NewFrame();
    ASSERT_TRUE(frame);
    for (size_t i = 0; i < std::size(calls); ++i)
        EXPECT_HR(E_POINTER, calls[i](frame.Get())) << "call " << i;
}

TEST_F(VideoFrame, SetPlaneMustPointIntoItsOwnBuffer)
{
    ComPtr<IVideoFrame> frame = NewBgraFrame(CSP_BGRA, 4, 2);
    ComPtr<IVideoFrame> other = NewBgraFrame(CSP_BGRA, 4, 2);
    ASSERT_TRUE(frame && other);
    BYTE* buffer = Buffer(frame.Get());
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(buffer);
    struct Case {
        const char* m_sWhat;
        BYTE* m_pPlane;
        HRESULT m_nResult;
    };
    const Case cases[] = {
        {"start", buffer, S_OK},
        {"inside", buffer + 5, S_OK},
        {"last byte", buffer + 31, S_OK},
        {"end", reinterpret_cast<BYTE*>(start + 32), E_INVALIDARG},
        {"before", reinterpret_cast<BYTE*>(start - 1), E_INVALIDARG},
        {"null", nullptr, E_INVALIDARG},
        {"another frame's buffer", Buffer(other.Get()), E_INVALIDARG},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_sWhat);
        ASSERT_HR(S_OK, frame->SetPlane(0, buffer + 4));
        EXPECT_HR(c.m_nResult, frame->SetPlane(0, c.m_pPlane));
        EXPECT_EQ(c.m_nResult == S_OK ? c.m_pPlane : buffer + 4, Plane(frame.Get(), 0));
    }
    ASSERT_HR(S_OK, frame->AllocateBuffer(0));
    EXPECT_HR(E_INVALIDARG, frame->SetPlane(0, buffer)) << "no buffer: nothing to point into";
}

// A frame with every property set, a picture and a plane off its default place.
ComPtr<IVideoFrame> NewDistinctFrame()
{
    ComPtr<IVideoFrame> frame = NewFrame();
    if (!frame)
        return frame;
    EXPECT_HR(S_OK, frame->SetColorSpace(CSP_I420 | CSP_VFLIP));
    EXPECT_HR(S_OK, frame->SetWidth(5));
    EXPECT_HR(S_OK, frame->SetHeight(3));
    EXPECT_HR(S_OK, frame->SetAspectRatioX(16));
    EXPECT_HR(S_OK, frame->SetAspectRatioY(9));
    EXPECT_HR(S_OK, frame->SetFrameFlags(0x55));
    EXPECT_HR(S_OK, frame->SetStride(0, 6));
    EXPECT_HR(S_OK, frame->AllocateBuffer(40));
    BYTE* buffer = Buffer(frame.Get());
    for (int i = 0; i < 40; ++i)
        buffer[i] = static_cast<BYTE>(i * 7 + 1);
    EXPECT_HR(S_OK, frame->SetPlane(2, buffer + 33));
    return frame;
}

TEST_F(VideoFrame, DeepDuplicateIsIndependent)
{
    ComPtr<IVideoFrame> frame = NewDistinctFrame();
    ASSERT_TRUE(frame);
    ComPtr<IVideoFrame> copy = Duplicate(frame.Get(), DUPLICATE_DEEP);
    ASSERT_TRUE(copy);
    EXPECT_EQ(ReadProperties(frame.Get()), ReadProperties(copy.Get()));
    const std::vector<BYTE> original = BufferBytes(frame.Get());
    EXPECT_EQ(original, BufferBytes(copy.Get()));
    BYTE* buffer = Buffer(frame.Get());
    BYTE* copied = Buffer(copy.Get());
    EXPECT_NE(buffer, copied);
    for (LONG plane = 0; plane < 3; ++plane)
        EXPECT_EQ(Plane(frame.Get(), plane) - buffer, Plane(copy.Get(), plane) - copied) << "plane " << plane;

    std::fill(copied, copied + original.size(), BYTE(0xEE));
    ASSERT_HR(S_OK, copy->SetWidth(1));
    ASSERT_HR(S_OK, copy->SetAspectRatioX(1));
    EXPECT_EQ(original, BufferBytes(frame.Get())) << "writing the copy leaves the original";
    LONG width = 0;
    EXPECT_HR(S_OK, frame->GetWidth(&width));
    EXPECT_EQ(5, width);
}

TEST_F(VideoFrame, PropertiesDuplicateHasNoBuffer)
{
    ComPtr<IVideoFrame> frame = NewDistinctFrame();
    ASSERT_TRUE(frame);
    ComPtr<IVideoFrame> copy = Duplicate(frame.Get(), DUPLICATE_PROPERTIES);
    ASSERT_TRUE(copy);
    EXPECT_EQ(ReadProperties(frame.Get()), ReadProperties(copy.Get()));
    EXPECT_EQ(nullptr, Buffer(copy.Get()));
    for (LONG plane = 0; plane < 3; ++plane)
        EXPECT_EQ(nullptr, Plane(copy.Get(), plane)) << "plane " << plane;
}

TEST_F(VideoFrame, DeepDuplicateOfAnEmptyFrameHasNoBuffer)
{
    ComPtr<IVideoFrame> frame = NewFrame();
    ASSERT_TRUE(frame);
    ComPtr<IVideoFrame> copy = Duplicate(frame.Get(), DUPLICATE_DEEP);
    ASSERT_TRUE(copy);
    EXPECT_EQ(nullptr, Buffer(copy.Get()));
}

} // namespace
