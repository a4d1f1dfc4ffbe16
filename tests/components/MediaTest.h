// Helpers of the media component tests.
#pragma once

#include <gtest/gtest.h>

#include <orbel/MediaLibrary.h>

#include <media/ComPtr.h>

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <vector>

// An HRESULT that prints in hex when an expectation fails.
struct HResult {
    HRESULT m_nValue;
    friend bool operator==(HResult a, HResult b) { return a.m_nValue == b.m_nValue; }
    friend std::ostream& operator<<(std::ostream& out, HResult hr)
    {
        const auto flags = out.flags();
        out << "0x" << std::hex << static_cast<std::uint32_t>(hr.m_nValue);
        out.flags(flags);
        return out;
    }
};
#define EXPECT_HR(expected, actual) EXPECT_EQ(HResult{expected}, HResult{actual})
#define ASSERT_HR(expected, actual) ASSERT_EQ(HResult{expected}, HResult{actual})

// Every test ends with as many live media objects and frames as it began with.
class LiveCountTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_nFrames = OrbelMediaLiveFrames();
        m_nObjects = OrbelMediaLiveObjects();
    }
    void TearDown() override
    {
        EXPECT_EQ(m_nFrames, OrbelMediaLiveFrames()) << "frames leaked or over-released";
        EXPECT_EQ(m_nObjects, OrbelMediaLiveObjects()) << "media objects leaked or over-released";
    }

private:
    LONG m_nFrames = 0;
    LONG m_nObjects = 0;
};

// The media classes registered for the test's duration, so that CoCreateInstance finds them.
class MediaTest : public LiveCountTest {
protected:
    void SetUp() override
    {
        LiveCountTest::SetUp();
        ASSERT_HR(S_OK, OrbelMediaRegisterClasses());
    }
    void TearDown() override
    {
        EXPECT_HR(S_OK, OrbelMediaRevokeClasses());
        LiveCountTest::TearDown();
    }
};

// A frame of the media library; fails the test when it cannot be made.
inline ComPtr<IVideoFrame> NewFrame()
{
    ComPtr<IVideoFrame> frame;
    const HRESULT hr = CoCreateInstance(CLSID_CVideoFrame, nullptr, CLSCTX_ALL, IID_IVideoFrame, frame.PutVoid());
    EXPECT_HR(S_OK, hr);
    return frame;
}

// A BGRA frame (code CSP_BGRA, possibly with CSP_VFLIP) with its plane laid out in a zeroed
// buffer of its own; stride 0 is width x 4.
inline ComPtr<IVideoFrame> NewBgraFrame(LONG code, LONG width, LONG height, LONG stride = 0)
{
    ComPtr<IVideoFrame> frame = NewFrame();
    if (!frame)
        return frame;
    EXPECT_HR(S_OK, frame->SetColorSpace(code));
    EXPECT_HR(S_OK, frame->SetWidth(width));
    EXPECT_HR(S_OK, frame->SetHeight(height));
    EXPECT_HR(S_OK, frame->SetStride(0, stride));
    const LONG rowBytes = stride ? stride : width * 4;
    EXPECT_HR(S_OK, frame->AllocateBuffer(rowBytes * height));
    return frame;
}

// The frame's whole buffer, copied.
inline std::vector<BYTE> BufferBytes(IVideoFrame* frame)
{
    BYTE* buffer = nullptr;
    LONG size = 0;
    EXPECT_HR(S_OK, frame->GetBuffer(&buffer));
    EXPECT_HR(S_OK, frame->GetBufferSize(&size));
    if (!buffer || size <= 0)
        return {};
    return std::vector<BYTE>(buffer, buffer + size);
}

// The frame's row y from the top, whatever its row order.
inline BYTE* FrameRow(IVideoFrame* frame, LONG y)
{
    LONG code = 0, height = 0, stride = 0;
    BYTE* plane = nullptr;
    EXPECT_HR(S_OK, frame->GetColorSpace(&code));
    EXPECT_HR(S_OK, frame->GetHeight(&height));
    EXPECT_HR(S_OK, frame->GetStride(0, &stride));
    EXPECT_HR(S_OK, frame->GetPlane(0, &plane));
    const LONG memoryRow = (code & CSP_VFLIP) ? height - 1 - y : y;
    return plane + std::ptrdiff_t(memoryRow) * stride;
}

// The media classes and one compositor made from them.
class CompositorTest : public MediaTest {
protected:
    void SetUp() override
    {
        MediaTest::SetUp();
        ASSERT_HR(S_OK, CoCreateInstance(CLSID_CFrameCompositor, nullptr, CLSCTX_ALL, IID_IFrameCompositor,
                                         m_pCompositor.PutVoid()));
    }
    void TearDown() override
    {
        m_pCompositor.Reset();
        MediaTest::TearDown();
    }

    ComPtr<IFrameCompositor> m_pCompositor;
};

// The media classes, a format description and a converter made from them; the fixture
// says how it describes the converter's target.
class ConverterTest : public MediaTest {
protected:
    void SetUp() override
    {
        MediaTest::SetUp();
        ASSERT_HR(S_OK, CoCreateInstance(CLSID_CVideoFormat, nullptr, CLSCTX_ALL, IID_IVideoFormat, m_pFormat.PutVoid()));
        ASSERT_HR(S_OK, CoCreateInstance(CLSID_CFrameConverter, nullptr, CLSCTX_ALL, IID_IFrameConverter,
                                         m_pConverter.PutVoid()));
    }
    void TearDown() override
    {
        m_pConverter.Reset();
        m_pFormat.Reset();
        MediaTest::TearDown();
    }

    // Converts to the current target; the frame handed back, or null.
    ComPtr<IVideoFrame> Convert(IVideoFrame* source)
    {
        ComPtr<IUnknown> result;
        EXPECT_HR(S_OK, m_pConverter->Convert(source, result.Put()));
        return result.Query<IVideoFrame>();
    }

    ComPtr<IVideoFormat> m_pFormat;
    ComPtr<IFrameConverter> m_pConverter;
};
