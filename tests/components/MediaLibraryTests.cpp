// The library's entry points: class objects, registration, unloading.
#include "MediaExports.h"
#include "MediaTest.h"

namespace {

class MediaLibrary : public LiveCountTest {
protected:
    void SetUp() override
    {
        // The base fixture takes its live counts first, before the test creates anything, so that
        // its TearDown compares against a clean start.
        LiveCountTest::SetUp();
        // A fatal failure here makes gtest skip the test body, so the two wrappers below never
        // call through a null pointer.
        ASSERT_NE(nullptr, MediaExports::Get().m_pGetClassObject) << "DllGetClassObject is exported";
        ASSERT_NE(nullptr, MediaExports::Get().m_pCanUnloadNow) << "DllCanUnloadNow is exported";
    }
};

// The exports, called through the module as COM calls them.
HRESULT ExportedGetClassObject(REFCLSID rclsid, REFIID riid, void** ppv)
{
    return MediaExports::Get().m_pGetClassObject(rclsid, riid, ppv);
}
HRESULT ExportedCanUnloadNow() { return MediaExports::Get().m_pCanUnloadNow(); }

const CLSID* const kClasses[] = {&CLSID_CVideoFrame, &CLSID_CFrameCompositor, &CLSID_CImageEffects};

TEST_F(MediaLibrary, GivesAClassFactoryForEachClass)
{
    struct Case {
        const CLSID* m_pClsid;
        const IID* m_pIid;
    };
    const Case cases[] = {{&CLSID_CVideoFrame, &IID_IVideoFrame},
                          {&CLSID_CFrameCompositor, &IID_IFrameCompositor},
                          {&CLSID_CImageEffects, &IID_IImageEffects}};
    // Each class is asked for twice, through the module's export and through the directly linked
    // function, and both ways must yield a working factory.
    for (const Case& c : cases) {
        using GetClassObject = HRESULT (*)(REFCLSID, REFIID, void**);
        const GetClassObject entryPoints[] = {
            [](REFCLSID clsid, REFIID iid, void** ppv) { return ExportedGetClassObject(clsid, iid, ppv); },
            [](REFCLSID clsid, REFIID iid, void** ppv) { return OrbelMediaGetClassObject(clsid, iid, ppv); },
        };
        for (GetClassObject getClassObject : entryPoints) {
            ComPtr<IClassFactory> factory;
            // Asserted rather than expected, because the factory is dereferenced right after.
            ASSERT_HR(S_OK, getClassObject(*c.m_pClsid, IID_IClassFactory, factory.PutVoid()));
            ComPtr<IUnknown> object;
            EXPECT_HR(S_OK, factory->CreateInstance(nullptr, *c.m_pIid, object.PutVoid()));
            EXPECT_TRUE(object);
            ComPtr<IUnknown> aggregated;
            // The object just created serves as the outer unknown. IID_IUnknown is the one
            // interface COM allows when aggregating, so the refusal can only concern aggregation
            // and not the interface asked for.
            EXPECT_HR(CLASS_E_NOAGGREGATION, factory->CreateInstance(object.Get(), IID_IUnknown, aggregated.PutVoid()));
            EXPECT_FALSE(aggregated);
        }
    }
}

TEST_F(MediaLibrary, RefusesUnknownClassesAndInterfaces)
{
    // Starts as a non-null value, and is reset to one before each further call, so that the null
    // checks prove the failing call cleared it.
    void* out = &out;
    // An interface's identifier stands in for a class here: a well-formed GUID that names no class
    // of the library.
    EXPECT_HR(CLASS_E_CLASSNOTAVAILABLE, ExportedGetClassObject(IID_IImageEffects, IID_IClassFactory, &out));
    EXPECT_EQ(nullptr, out);
    out = &out;
    EXPECT_HR(CLASS_E_CLASSNOTAVAILABLE, OrbelMediaGetClassObject(IID_IVideoFrame, IID_IClassFactory, &out));
    EXPECT_EQ(nullptr, out);
    out = &out;
    // The class is known this time, but its factory is asked for an interface that belongs to the
    // frames it makes, not to the factory.
    EXPECT_HR(E_NOINTERFACE, ExportedGetClassObject(CLSID_CVideoFrame, IID_IVideoFrame, &out));
    EXPECT_EQ(nullptr, out);
    EXPECT_HR(E_POINTER, ExportedGetClassObject(CLSID_CVideoFrame, IID_IClassFactory, nullptr));
}

TEST_F(MediaLibrary, CanUnloadOnlyWithoutObjectsFactoriesAndLocks)
{
    // The test needs a library with nothing alive at the start; anything left by an earlier test
    // would blur every later answer.
    ASSERT_HR(S_OK, ExportedCanUnloadNow());
    ComPtr<IClassFactory> factory;
    ASSERT_HR(S_OK, ExportedGetClassObject(CLSID_CVideoFrame, IID_IClassFactory, factory.PutVoid()));
    EXPECT_HR(S_FALSE, ExportedCanUnloadNow()) << "a factory is alive";
    ComPtr<IVideoFrame> frame;
    ASSERT_HR(S_OK, factory->CreateInstance(nullptr, IID_IVideoFrame, frame.PutVoid()));
    // The lock must outlive the factory it was taken through, which is released on the next line.
    ASSERT_HR(S_OK, factory->LockServer(TRUE));
    factory.Reset();
    EXPECT_HR(S_FALSE, ExportedCanUnloadNow()) << "a frame and a lock are alive";
    frame.Reset();
    EXPECT_HR(S_FALSE, ExportedCanUnloadNow()) << "a lock is held";
    // Locks are counted for the whole library, not per factory: the one taken through the frame
    // factory is given back through the compositor's.
    ASSERT_HR(S_OK, ExportedGetClassObject(CLSID_CFrameCompositor, IID_IClassFactory, factory.PutVoid()));
    ASSERT_HR(S_OK, factory->LockServer(FALSE));
    // The last factory has to go as well before the library may report that it can unload.
    factory.Reset();
    EXPECT_HR(S_OK, ExportedCanUnloadNow());
}

// Registrations are counted: two calls to register need two to revoke, and a third revocation
// finds nothing. Creation is tried for each class before, between and after, to show that only the
// last matching revocation takes the classes away.
TEST_F(MediaLibrary, RegistersEveryClassOnceAndRevokes)
{
    for (const CLSID* clsid : kClasses) {
        ComPtr<IUnknown> object;
        EXPECT_TRUE(FAILED(CoCreateInstance(*clsid, nullptr, CLSCTX_ALL, IID_IUnknown, object.PutVoid())))
            << "not registered yet";
    }
    ASSERT_HR(S_OK, OrbelMediaRegisterClasses());
    EXPECT_HR(S_FALSE, OrbelMediaRegisterClasses()) << "registering again registers nothing, and is counted";
    EXPECT_HR(S_FALSE, ExportedCanUnloadNow()) << "the class table holds the factories";
    for (const CLSID* clsid : kClasses) {
        ComPtr<IUnknown> object;
        EXPECT_HR(S_OK, CoCreateInstance(*clsid, nullptr, CLSCTX_ALL, IID_IUnknown, object.PutVoid()));
        EXPECT_TRUE(object);
    }
    ASSERT_HR(S_OK, OrbelMediaRevokeClasses()) << "matches the second registration";
    for (const CLSID* clsid : kClasses) {
        ComPtr<IUnknown> object;
        EXPECT_HR(S_OK, CoCreateInstance(*clsid, nullptr, CLSCTX_ALL, IID_IUnknown, object.PutVoid()))
            << "still registered for the first";
    }
    ASSERT_HR(S_OK, OrbelMediaRevokeClasses());
    EXPECT_HR(S_FALSE, OrbelMediaRevokeClasses()) << "nothing left to revoke";
    EXPECT_HR(S_OK, ExportedCanUnloadNow());
    for (const CLSID* clsid : kClasses) {
        ComPtr<IUnknown> object;
        EXPECT_TRUE(FAILED(CoCreateInstance(*clsid, nullptr, CLSCTX_ALL, IID_IUnknown, object.PutVoid())))
            << "revoked";
    }
}

TEST_F(MediaLibrary, CreatesTypedObjectsThroughTheClassTable)
{
    ASSERT_HR(S_OK, OrbelMediaRegisterClasses());
    ComPtr<IVideoFrame> frame;
    ComPtr<IFrameCompositor> compositor;
    EXPECT_HR(S_OK, CoCreateInstance(CLSID_CVideoFrame, nullptr, CLSCTX_ALL, IID_IVideoFrame, frame.PutVoid()));
    EXPECT_HR(S_OK,
              CoCreateInstance(CLSID_CFrameCompositor, nullptr, CLSCTX_ALL, IID_IFrameCompositor, compositor.PutVoid()));
    EXPECT_TRUE(frame && compositor);
    ComPtr<IUnknown> wrong;
    // The class itself is registered, so this failure comes from the object refusing the
    // interface, and the output must stay null.
    EXPECT_HR(E_NOINTERFACE,
              CoCreateInstance(CLSID_CVideoFrame, nullptr, CLSCTX_ALL, IID_IFrameCompositor, wrong.PutVoid()));
    EXPECT_FALSE(wrong);
    // The frame and the compositor are still alive here; revoking drops only the class table's
    // hold. They are released at the end of the body, before TearDown compares the live counts.
    EXPECT_HR(S_OK, OrbelMediaRevokeClasses());
}

} // namespace
