// The server library as a host loads it: class object, instances, unload decision.
#include "media/Bstr.h"
#include "support/RealFrames.h"
#include "support/ServerLibrary.h"

#include <orbel/MediaLibrary.h>
#include <orbel/VideoOverlay.h>

#include <gtest/gtest.h>

class ServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp skips the test body, so the entry points are never called when
        // null.
        ASSERT_NE(m_oServer.pGetClassObject, nullptr) << "the server library loads and exports DllGetClassObject";
        ASSERT_NE(m_oServer.pCanUnloadNow, nullptr);
    }

    // Returns an empty pointer if the request fails, after noting the failure. Each call asks the
    // server anew, and the reference it returns keeps the module loaded.
    ComPtr<IClassFactory> Factory()
    {
        ComPtr<IClassFactory> factory;
        EXPECT_EQ(m_oServer.pGetClassObject(CLSID_CVideoOverlay, IID_IClassFactory, factory.PutVoid()), S_OK);
        return factory;
    }

    // The library object is not owned by the fixture, so each test has to give back its references
    // and locks or spoil later unload checks.
    const ServerLibrary& m_oServer = ServerLibrary::Overlay();
};

TEST_F(ServerTest, ServesTheOverlayClassOnly)
{
    // Starts as a non-null value, so the null check below proves that the server cleared the
    // output on refusal.
    void* raw = &raw;
    EXPECT_EQ(m_oServer.pGetClassObject(CLSID_CFrameCompositor, IID_IClassFactory, &raw), CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(raw, nullptr);
    EXPECT_EQ(m_oServer.pCanUnloadNow(), S_OK);

    ComPtr<IClassFactory> factory = Factory();
    ASSERT_TRUE(factory);
    EXPECT_EQ(m_oServer.pCanUnloadNow(), S_FALSE) << "a factory reference keeps the module";
    ComPtr<IVideoOverlay> overlay;
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IVideoOverlay, overlay.PutVoid()), S_OK);
    // Released first, so that the overlay object alone is left to hold the module.
    factory.Reset();
    EXPECT_EQ(m_oServer.pCanUnloadNow(), S_FALSE) << "a live object keeps the module";

    ComPtr<IUnknown> identity = overlay.Query<IUnknown>();
    ComPtr<IDispatch> dispatch = overlay.Query<IDispatch>();
    // COM identity: asking any interface of one object for IUnknown has to give the same pointer.
    EXPECT_EQ(identity.Get(), dispatch.Query<IUnknown>().Get());
    EXPECT_FALSE(overlay.Query<IVideoFrame>());
    identity.Reset();
    dispatch.Reset();
    overlay.Reset();
    EXPECT_EQ(m_oServer.pCanUnloadNow(), S_OK);
}

TEST_F(ServerTest, LockServerHoldsTheModule)
{
    ComPtr<IClassFactory> factory = Factory();
    ASSERT_TRUE(factory);
    EXPECT_EQ(factory->LockServer(TRUE), S_OK);
    // No reference is left now, so only the lock can keep the module.
    factory.Reset();
    EXPECT_EQ(m_oServer.pCanUnloadNow(), S_FALSE);
    // A newly requested factory can undo the lock, because locks count for the module and not for
    // the factory that took them.
    factory = Factory();
    EXPECT_EQ(factory->LockServer(FALSE), S_OK);
    factory.Reset();
    EXPECT_EQ(m_oServer.pCanUnloadNow(), S_OK);
}

TEST_F(ServerTest, HostDrivesTheLoadedObject)
{
    // Registered before any frame is made and revoked after the inner block, whose end releases
    // the overlay and both frames.
    ASSERT_EQ(OrbelMediaRegisterClasses(), S_OK);
    {
        ComPtr<IVideoOverlay> overlay;
        ASSERT_EQ(Factory()->CreateInstance(nullptr, IID_IVideoOverlay, overlay.PutVoid()), S_OK);
        ASSERT_EQ(overlay->SetXML(Bstr(u"<o centerx='0.5' centery='0.5' AlphaTransparency='255'/>").Get()), S_OK);
        // The 1 x 1 picture centred on (0.5, 0.5) covers exactly the first of two pixels; the
        // second has to stay black.
        ComPtr<IVideoFrame> destination = MakeFrame(2, 1, Fill(2, 1, 0, 0, 0, 255));
        ComPtr<IVideoFrame> picture = MakeFrame(1, 1, Fill(1, 1, 9, 8, 7, 255));
        EXPECT_EQ(overlay->SetTime(1.0), S_OK);
        EXPECT_EQ(overlay->DrawFrame(destination.Get(), picture.Get()), S_OK);
        EXPECT_EQ(FramePixels(destination.Get()), (std::vector<BYTE>{9, 8, 7, 255, 0, 0, 0, 255}));
    }
    EXPECT_EQ(OrbelMediaRevokeClasses(), S_OK);
    EXPECT_EQ(m_oServer.pCanUnloadNow(), S_OK);
}
