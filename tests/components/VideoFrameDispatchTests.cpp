// CVideoFrame's IDispatch: the members a script uses to make, fill and read a frame, and
// their refusals.
#include "MediaTest.h"

#include "MediaResults.h"

#include <media/Variant.h>

#include <string>
#include <vector>

namespace {

class VideoFrameDispatch : public MediaTest {
protected:
    void SetUp() override
    {
        MediaTest::SetUp();
        m_pFrame = NewFrame();
        ASSERT_TRUE(m_pFrame);
        m_pDispatch = m_pFrame.Query<IDispatch>();
        ASSERT_TRUE(m_pDispatch);
    }
    void TearDown() override
    {
        m_pDispatch.Reset();
        m_pFrame.Reset();
        MediaTest::TearDown();
    }

    DISPID IdOf(const OLECHAR* name)
    {
        DISPID id = -99;
        LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
        EXPECT_HR(S_OK, m_pDispatch->GetIDsOfNames(IID_NULL, names, 1, 0, &id)) << "name lookup";
        return id;
    }

    // Invokes the member with integer arguments in parameter order; *pArgErr receives the
    // argument error index.
    HRESULT Call(const OLECHAR* name, std::vector<LONG> arguments, VARIANT* pResult = nullptr, UINT* pArgErr = nullptr)
    {
        std::vector<VARIANT> block;
        for (auto it = arguments.rbegin(); it != arguments.rend(); ++it) {
            VARIANT v;
            VariantInit(&v);
            V_VT(&v) = VT_I4;
            V_I4(&v) = *it;
            block.push_back(v);
        }
        DISPPARAMS params{block.data(), nullptr, static_cast<UINT>(block.size()), 0};
        return m_pDispatch->Invoke(IdOf(name), IID_NULL, 0, DISPATCH_METHOD, &params, pResult, nullptr, pArgErr);
    }

    LONG Read(const OLECHAR* name, std::vector<LONG> arguments = {})
    {
        Variant result;
        EXPECT_HR(S_OK, Call(name, std::move(arguments), result.Get()));
        EXPECT_EQ(VT_I4, result.Type());
        return result.Type() == VT_I4 ? V_I4(result.Get()) : -1;
    }

    std::vector<BYTE> Bytes()
    {
        BYTE* buffer = nullptr;
        LONG size = 0;
        m_pFrame->GetBuffer(&buffer);
        m_pFrame->GetBufferSize(&size);
        return buffer ? std::vector<BYTE>(buffer, buffer + size) : std::vector<BYTE>();
    }

    ComPtr<IVideoFrame> m_pFrame;
    ComPtr<IDispatch> m_pDispatch;
};

} // namespace

TEST_F(VideoFrameDispatch, NamesTheMembersAndTheirParametersWithoutCase)
{
    struct Case {
        const OLECHAR* pszName;
        DISPID nId;
    };
    const Case cases[] = {{OLESTR("Allocate"), 1}, {OLESTR("FILL"), 2},  {OLESTR("pixel"), 3},   {OLESTR("Width"), 4}, {OLESTR("height"), 5},
                          {OLESTR("cx"), 0},       {OLESTR("cy"), 1},    {OLESTR("Alpha"), 3},   {OLESTR("y"), 1},     {OLESTR("channel"), 2}};
    for (const Case& c : cases)
        EXPECT_EQ(c.nId, IdOf(c.pszName)) << std::string(c.pszName, c.pszName + std::char_traits<OLECHAR>::length(c.pszName));
    DISPID id = -99;
    LPOLESTR names[] = {const_cast<LPOLESTR>(OLESTR("Move"))};
    EXPECT_HR(DISP_E_UNKNOWNNAME, m_pDispatch->GetIDsOfNames(IID_NULL, names, 1, 0, &id));
    UINT count = 9;
    EXPECT_HR(S_OK, m_pDispatch->GetTypeInfoCount(&count));
    EXPECT_EQ(0u, count);
    ComPtr<ITypeInfo> info;
    EXPECT_HR(DISP_E_BADINDEX, m_pDispatch->GetTypeInfo(0, 0, info.Put()));
    EXPECT_FALSE(info);
    EXPECT_EQ(m_pDispatch.Query<IUnknown>(), m_pFrame.Query<IUnknown>()) << "one identity";
}

TEST_F(VideoFrameDispatch, AllocateMakesAZeroedBgraFrame)
{
    ASSERT_HR(S_OK, m_pFrame->SetColorSpace(CSP_I420 | CSP_VFLIP));
    ASSERT_HR(S_OK, m_pFrame->SetFrameFlags(7));
    ASSERT_HR(S_OK, Call(OLESTR("Allocate"), {3, 2}));
    LONG code = 0, aspectX = 0, aspectY = 0, flags = -1, stride = 0;
    m_pFrame->GetColorSpace(&code);
    m_pFrame->GetAspectRatioX(&aspectX);
    m_pFrame->GetAspectRatioY(&aspectY);
    m_pFrame->GetFrameFlags(&flags);
    m_pFrame->GetStride(0, &stride);
    EXPECT_EQ(CSP_BGRA, code);
    EXPECT_EQ(3, Read(OLESTR("Width")));
    EXPECT_EQ(2, Read(OLESTR("Height")));
    EXPECT_EQ(3, aspectX);
    EXPECT_EQ(2, aspectY);
    EXPECT_EQ(0, flags);
    EXPECT_EQ(12, stride);
    EXPECT_EQ(std::vector<BYTE>(24, 0), Bytes());
    BYTE* plane = nullptr;
    m_pFrame->GetPlane(0, &plane);
    EXPECT_NE(nullptr, plane);
}

TEST_F(VideoFrameDispatch, RefusesSizesItCannotHold)
{
    // 23171 x 23171 x 4 is the first square past 2^31 - 1 bytes.
    const std::vector<LONG> cases[] = {{0, 1}, {1, 0}, {-1, 5}, {5, -1}, {23171, 23171}, {2147483647, 2}};
    for (const std::vector<LONG>& c : cases) {
        EXPECT_HR(E_INVALIDARG, Call(OLESTR("Allocate"), c)) << c[0] << " x " << c[1];
        EXPECT_EQ(0, Read(OLESTR("Width"))) << "nothing changed";
    }
}

TEST_F(VideoFrameDispatch, FillSetsEveryPixelAndPixelReadsByPictureRow)
{
    ASSERT_HR(S_OK, Call(OLESTR("Allocate"), {2, 3}));
    ASSERT_HR(S_OK, Call(OLESTR("Fill"), {1, 2, 3, 4}));
    std::vector<BYTE> expected;
    for (int i = 0; i < 6; ++i)
        expected.insert(expected.end(), {1, 2, 3, 4});
    EXPECT_EQ(expected, Bytes());

    // Memory row 0 of a bottom-up frame is the picture's last row.
    ASSERT_HR(S_OK, m_pFrame->SetColorSpace(CSP_BGRA | CSP_VFLIP));
    BYTE* buffer = nullptr;
    m_pFrame->GetBuffer(&buffer);
    buffer[1 * 4 + 2] = 200; // column 1, memory row 0, red
    EXPECT_EQ(200, Read(OLESTR("Pixel"), {1, 2, 2}));
    EXPECT_EQ(3, Read(OLESTR("Pixel"), {1, 0, 2}));
    EXPECT_EQ(4, Read(OLESTR("Pixel"), {0, 0, 3}));
}

TEST_F(VideoFrameDispatch, RefusesValuesOutOfRangeAndChangesNothing)
{
    ASSERT_HR(S_OK, Call(OLESTR("Allocate"), {2, 2}));
    const std::vector<LONG> fills[] = {{256, 0, 0, 0}, {0, -1, 0, 0}, {0, 0, 1000, 0}, {0, 0, 0, -2147483647 - 1}};
    for (const std::vector<LONG>& c : fills)
        EXPECT_HR(E_INVALIDARG, Call(OLESTR("Fill"), c));
    EXPECT_EQ(std::vector<BYTE>(16, 0), Bytes());
    const std::vector<LONG> pixels[] = {{-1, 0, 0}, {2, 0, 0}, {0, -1, 0}, {0, 2, 0}, {0, 0, -1}, {0, 0, 4}};
    for (const std::vector<LONG>& c : pixels)
        EXPECT_HR(E_INVALIDARG, Call(OLESTR("Pixel"), c)) << c[0] << ", " << c[1] << ", " << c[2];
}

TEST_F(VideoFrameDispatch, RefusesFramesThatAreNotBgraWithAPlane)
{
    EXPECT_HR(S_OK, Call(OLESTR("Fill"), {0, 0, 0, 0})) << "a new frame of 0 x 0 has no pixel to fill";
    EXPECT_HR(E_INVALIDARG, Call(OLESTR("Pixel"), {0, 0, 0}));
    ASSERT_HR(S_OK, m_pFrame->SetWidth(2));
    ASSERT_HR(S_OK, m_pFrame->SetHeight(2));
    EXPECT_HR(MEDIA_E_BAD_FRAME, Call(OLESTR("Fill"), {0, 0, 0, 0})) << "no buffer";
    EXPECT_HR(MEDIA_E_BAD_FRAME, Call(OLESTR("Pixel"), {0, 0, 0}));
    ASSERT_HR(S_OK, Call(OLESTR("Allocate"), {4, 4}));
    ASSERT_HR(S_OK, m_pFrame->SetColorSpace(CSP_YUY2));
    EXPECT_HR(E_INVALIDARG, Call(OLESTR("Fill"), {0, 0, 0, 0}));
    EXPECT_HR(E_INVALIDARG, Call(OLESTR("Pixel"), {0, 0, 0}));
    EXPECT_EQ(std::vector<BYTE>(64, 0), Bytes());
}

TEST_F(VideoFrameDispatch, PlacesAndCoercesArgumentsAsTheOverlayDoes)
{
    UINT argErr = 99;
    EXPECT_HR(DISP_E_BADPARAMCOUNT, Call(OLESTR("Fill"), {0, 0, 0}));
    EXPECT_HR(DISP_E_BADPARAMCOUNT, Call(OLESTR("Fill"), {0, 0, 0, 0, 0})) << "more than any member takes";
    EXPECT_HR(DISP_E_BADPARAMCOUNT, Call(OLESTR("Width"), {1}));

    // Text arguments are coerced; one that is no number is refused with its index.
    Variant texts[2];
    V_VT(texts[0].Get()) = VT_BSTR;
    V_BSTR(texts[0].Get()) = SysAllocString(OLESTR("3"));
    V_VT(texts[1].Get()) = VT_BSTR;
    V_BSTR(texts[1].Get()) = SysAllocString(OLESTR("wide"));
    VARIANT block[2] = {*texts[0].Get(), *texts[0].Get()}; // cy, cx
    DISPPARAMS params{block, nullptr, 2, 0};
    EXPECT_HR(S_OK, m_pDispatch->Invoke(IdOf(OLESTR("Allocate")), IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr,
                                        &argErr));
    EXPECT_EQ(3, Read(OLESTR("Width")));
    block[1] = *texts[1].Get(); // cx
    EXPECT_HR(DISP_E_TYPEMISMATCH, m_pDispatch->Invoke(IdOf(OLESTR("Allocate")), IID_NULL, 0, DISPATCH_METHOD, &params,
                                                       nullptr, nullptr, &argErr));
    EXPECT_EQ(1u, argErr);
    EXPECT_HR(DISP_E_MEMBERNOTFOUND, m_pDispatch->Invoke(6, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr,
                                                         nullptr));
}
