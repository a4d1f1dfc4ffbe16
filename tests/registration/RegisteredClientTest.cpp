// Clients that reach the overlay and the media classes through the registry alone, as a
// script or a host thread that never registered class objects does: with both libraries
// registered the overlay configures and draws on any thread; with the media library
// unregistered SetXML finds no compositor and does nothing (S_FALSE).
#include "media/Bstr.h"
#include "media/ComPtr.h"
#include "media/Variant.h"
#include "support/PrivateRegistry.h"
#include "support/RealFrames.h"
#include "support/ServerLibrary.h"

#include <orbel/Media.h>
#include <orbel/VideoOverlay.h>

#include <gtest/gtest.h>

#include <array>
#include <thread>
#include <vector>

namespace {

// A 16 x 16 red square, centred on (32, 24) of a grey 64 x 48 picture.
constexpr char16_t kDocument[] =
    u"<overlay StartTime='0' EndTime='10' centerx='32' centery='24' AlphaTransparency='255'/>";
constexpr LONG kWidth = 64;
// DrawThroughTheRegistry sizes the destination from these two, and PixelAt uses the width as its
// row length, so it reads only pictures 64 pixels wide.
constexpr LONG kHeight = 48;
using Pixel = std::array<BYTE, 4>;
// Bytes in memory order: blue, green, red, alpha. That is why kRed has its 255 in the third place.
constexpr Pixel kGrey = {128, 128, 128, 255};
constexpr Pixel kRed = {0, 0, 255, 255};

// The results start as E_FAIL and the pixels as zeros, so a step that was never reached reads as a
// failure in ExpectDrawn.
struct CDrawResult {
    HRESULT hrCreate = E_FAIL;
    HRESULT hrConfigure = E_FAIL;
    HRESULT hrDraw = E_FAIL;
    Pixel oMiddle{};
    Pixel oCorner{};
};

// For (32, 24) the offset is (24 * 64 + 32) * 4 = 6272. A buffer too short for the pixel gives
// four zeros, which match neither kGrey nor kRed because their alpha is 255.
Pixel PixelAt(const std::vector<BYTE>& pixels, LONG x, LONG y)
{
    const size_t at = (static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)) * 4;
    if (pixels.size() < at + 4)
        return Pixel{};
    return {pixels[at], pixels[at + 1], pixels[at + 2], pixels[at + 3]};
}

// The host's job on the calling thread, with no class registered in its class table.
CDrawResult DrawThroughTheRegistry()
{
    CDrawResult result;
    ComPtr<IVideoOverlay> overlay;
    result.hrCreate = CoCreateInstance(CLSID_CVideoOverlay, nullptr, CLSCTX_INPROC_SERVER, IID_IVideoOverlay,
                                       overlay.PutVoid());
    if (FAILED(result.hrCreate))
        return result;
    const Bstr document(kDocument);
    // A failure here does not end the run, so the result also tells what drawing did after it.
    result.hrConfigure = overlay->SetXML(document.Get());
    ComPtr<IVideoFrame> destination = MakeFrame(kWidth, kHeight, Fill(kWidth, kHeight, 128, 128, 128, 255));
    ComPtr<IVideoFrame> picture = MakeFrame(16, 16, Fill(16, 16, 0, 0, 255, 255));
    if (!destination || !picture)
        return result;
    // Time 0 is the start of the document's span from 0 to 10.
    overlay->SetTime(0);
    result.hrDraw = overlay->DrawFrame(destination.Get(), picture.Get());
    const std::vector<BYTE> pixels = FramePixels(destination.Get());
    // The square covers x from 24 to 39 and y from 16 to 31, so this pixel lies inside it and the
    // corner pixel outside.
    result.oMiddle = PixelAt(pixels, 32, 24);
    result.oCorner = PixelAt(pixels, 0, 0);
    return result;
}

// Kept apart from the drawing so that the checks run on the main thread even when the drawing ran
// on another.
void ExpectDrawn(const CDrawResult& result)
{
    EXPECT_EQ(result.hrCreate, S_OK);
    EXPECT_EQ(result.hrConfigure, S_OK) << "the compositor comes from the registered media library";
    EXPECT_EQ(result.hrDraw, S_OK);
    EXPECT_EQ(result.oMiddle, kRed);
    EXPECT_EQ(result.oCorner, kGrey);
}

// Registers both libraries before each test and, unlike a host with its own class table, no class
// objects. Tests that need the media library absent unregister it themselves; TearDown unregisters
// both in any case.
class RegisteredClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(m_oOverlay.pRegisterServer, nullptr);
        ASSERT_NE(m_oMedia.pRegisterServer, nullptr);
        ASSERT_EQ(m_oOverlay.pRegisterServer(), S_OK);
        ASSERT_EQ(m_oMedia.pRegisterServer(), S_OK);
    }
    void TearDown() override
    {
        m_oMedia.pUnregisterServer();
        m_oOverlay.pUnregisterServer();
    }

    CPrivateRegistry m_oRegistry;
    const ServerLibrary& m_oOverlay = ServerLibrary::Overlay();
    const ServerLibrary& m_oMedia = ServerLibrary::Media();
};

// Arguments of a late-bound call, in parameter order; they own nothing.
VARIANT Int(LONG value)
{
    VARIANT v;
    VariantInit(&v);
    V_VT(&v) = VT_I4;
    V_I4(&v) = value;
    return v;
}

// Takes no reference, so the variant must not be cleared, which would release one it never had,
// and the object has to outlive the call.
VARIANT Object(IDispatch* object)
{
    VARIANT v;
    VariantInit(&v);
    V_VT(&v) = VT_DISPATCH;
    V_DISPATCH(&v) = object;
    return v;
}

// Calls the member by name as a script does: its identifier from GetIDsOfNames, then
// Invoke with the arguments in the block's reverse order.
HRESULT CallByName(IDispatch* object, const OLECHAR* name, std::vector<VARIANT> arguments, VARIANT* pResult = nullptr)
{
    DISPID id = 0;
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    HRESULT hr = object->GetIDsOfNames(IID_NULL, names, 1, 0, &id);
    if (FAILED(hr))
        return hr;
    // IDispatch expects the last argument first: x, y, channel go in as channel, y, x.
    std::vector<VARIANT> block(arguments.rbegin(), arguments.rend());
    DISPPARAMS params{block.data(), nullptr, static_cast<UINT>(block.size()), 0};
    // Both flags are passed, so the same helper reaches a method or reads a property with
    // arguments, as a script that does not tell them apart would.
    return object->Invoke(id, IID_NULL, 0, DISPATCH_METHOD | DISPATCH_PROPERTYGET, &params, pResult, nullptr,
                          nullptr);
}

// A frame created by ProgID, as a script creates it.
ComPtr<IDispatch> ScriptFrame(const OLECHAR* progId)
{
    // If the ProgID is unknown or the creation fails, the returned pointer is empty, which the
    // caller has to check.
    CLSID clsid{};
    ComPtr<IDispatch> frame;
    if (SUCCEEDED(CLSIDFromProgID(progId, &clsid)))
        CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, frame.PutVoid());
    return frame;
}

// Returns -1 when the call fails or yields something other than a VT_I4. No channel value is
// negative, so a failed read cannot pass for an expected colour.
LONG ChannelOf(IDispatch* frame, LONG x, LONG y, LONG channel)
{
    Variant value;
    if (FAILED(CallByName(frame, OLESTR("Pixel"), {Int(x), Int(y), Int(channel)}, value.Get())) || value.Type() != VT_I4)
        return -1;
    return V_I4(value.Get());
}

} // namespace

TEST_F(RegisteredClientTest, DrawsOnTheMainThread)
{
    ExpectDrawn(DrawThroughTheRegistry());
}

TEST_F(RegisteredClientTest, DrawsOnASecondThread)
{
    CDrawResult result;
    std::thread host([&] {
        // COM is initialised per thread. The function's own interface pointers are released when
        // it returns, before CoUninitialize runs.
        CoInitialize(nullptr);
        result = DrawThroughTheRegistry();
        CoUninitialize();
    });
    // The join comes before result is read, so the two threads never touch it at the same time.
    host.join();
    ExpectDrawn(result);
}

TEST_F(RegisteredClientTest, WithoutTheMediaLibraryNothingIsConfigured)
{
    ASSERT_EQ(m_oMedia.pUnregisterServer(), S_OK);
    ComPtr<IVideoOverlay> overlay;
    ASSERT_EQ(CoCreateInstance(CLSID_CVideoOverlay, nullptr, CLSCTX_INPROC_SERVER, IID_IVideoOverlay,
                               overlay.PutVoid()),
              S_OK);
    const Bstr document(kDocument);
    // S_FALSE is a success code, so a client that tests only with FAILED does not notice that
    // nothing was configured. The comparison is therefore exact.
    EXPECT_EQ(overlay->SetXML(document.Get()), S_FALSE);
    ComPtr<IVideoFrame> frame;
    EXPECT_EQ(CoCreateInstance(CLSID_CVideoFrame, nullptr, CLSCTX_INPROC_SERVER, IID_IVideoFrame, frame.PutVoid()),
              REGDB_E_CLASSNOTREG);

    // The overlay from before is kept on purpose: its second SetXML has to succeed, so the earlier
    // miss must not stick to the object.
    ASSERT_EQ(m_oMedia.pRegisterServer(), S_OK);
    EXPECT_EQ(overlay->SetXML(document.Get()), S_OK) << "the same object, once the library is registered again";
}

// Goes through the same steps as DrawThroughTheRegistry, but creates by ProgID and calls by name,
// with no use of the typed interfaces.
TEST_F(RegisteredClientTest, ScriptLikeClientDrawsThroughIDispatchAlone)
{
    CLSID clsid{};
    ASSERT_EQ(CLSIDFromProgID(OLESTR("OrbelVideoOverlay.VideoOverlay"), &clsid), S_OK);
    ComPtr<IDispatch> overlay;
    ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, overlay.PutVoid()), S_OK);
    // One frame by the name without a version and one by the name with it, so both ProgIDs are
    // used to create an object.
    ComPtr<IDispatch> destination = ScriptFrame(OLESTR("OrbelMedia.VideoFrame"));
    ComPtr<IDispatch> picture = ScriptFrame(OLESTR("OrbelMedia.VideoFrame.1"));
    ASSERT_TRUE(destination && picture);

    Variant document;
    V_VT(document.Get()) = VT_BSTR;
    // Detach hands the string over to the variant. The argument list below gets a plain copy that
    // shares the same string, so document has to outlive the call.
    V_BSTR(document.Get()) = Bstr(kDocument).Detach();
    EXPECT_EQ(CallByName(overlay.Get(), OLESTR("SetXML"), {*document.Get()}), S_OK);
    EXPECT_EQ(CallByName(destination.Get(), OLESTR("Allocate"), {Int(kWidth), Int(kHeight)}), S_OK);
    EXPECT_EQ(CallByName(destination.Get(), OLESTR("Fill"), {Int(128), Int(128), Int(128), Int(255)}), S_OK);
    EXPECT_EQ(CallByName(picture.Get(), OLESTR("Allocate"), {Int(16), Int(16)}), S_OK);
    // The arguments are blue, green, red, alpha, so this is the red of kRed.
    EXPECT_EQ(CallByName(picture.Get(), OLESTR("Fill"), {Int(0), Int(0), Int(255), Int(255)}), S_OK);
    EXPECT_EQ(CallByName(overlay.Get(), OLESTR("SetTime"), {Int(0)}), S_OK);
    EXPECT_EQ(CallByName(overlay.Get(), OLESTR("DrawFrame"), {Object(destination.Get()), Object(picture.Get())}), S_OK);

    // Channels are numbered in byte order, so the index fits kRed and kGrey directly: channel 2 is
    // red and must be 255 in the middle and 128 in the corner.
    for (LONG channel = 0; channel < 4; ++channel) {
        EXPECT_EQ(ChannelOf(destination.Get(), 32, 24, channel), kRed[channel]) << "channel " << channel;
        EXPECT_EQ(ChannelOf(destination.Get(), 0, 0, channel), kGrey[channel]) << "channel " << channel;
    }
}
