/*
 * Checks class activation: a class object registered under a CLSID is found by CoCreateInstance
 * and CoGetClassObject until its cookie is revoked, and failures answer their codes and leave a
 * null out pointer. The factory and its one instance count references, so the tests can see what
 * registration and activation hold at each step. Both are locals of the test, so the registration
 * has to be revoked before they go out of scope. The first two tests rely on their thread being
 * initialised already, as the last one shows that activation is refused without it.
 */
#include "support/CountingUnknown.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

constexpr CLSID kClsid = {0x1b2c3d4e, 0x1111, 0x2222, {1, 2, 3, 4, 5, 6, 7, 8}};

// A class factory whose instances are one shared CountingUnknown.
class CountingFactory : public IClassFactory {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        // The out pointer is cleared before the riid is compared, so a refused interface leaves
        // null behind.
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_IClassFactory))
            return E_NOINTERFACE;
        *ppv = static_cast<IClassFactory*>(this);
        AddRef();
        return S_OK;
    }
    // The count starts at 0 and Release deletes nothing, because the object is not on the heap.
    // What remains is what others hold: 1 while registered, 0 once revoked.
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++m_nReferences); }
    ULONG STDMETHODCALLTYPE Release() override { return static_cast<ULONG>(--m_nReferences); }
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override
    {
        if (outer)
            return CLASS_E_NOAGGREGATION;
        return oInstance.QueryInterface(riid, ppv);
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

    LONG m_nReferences = 0;
    CountingUnknown oInstance;
};

} // namespace

TEST(Activation, RegisteredClassIsCreatedUntilRevoked)
{
    CountingFactory factory;
    DWORD cookie = 0;
    ASSERT_EQ(CoRegisterClassObject(kClsid, &factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie), S_OK);
    EXPECT_NE(cookie, 0u);
    EXPECT_EQ(factory.m_nReferences, 1);

    ComPtr<IUnknown> object;
    ASSERT_EQ(CoCreateInstance(kClsid, nullptr, CLSCTX_ALL, IID_IUnknown, object.PutVoid()), S_OK);
    // The pointer is that of the factory's own member, which proves that the call went through
    // this factory.
    EXPECT_EQ(object.Get(), static_cast<IUnknown*>(&factory.oInstance));
    EXPECT_EQ(factory.m_nReferences, 1) << "activation keeps no reference to the factory";
    object.Reset();
    EXPECT_EQ(factory.oInstance.References(), 0);

    // The class was registered for in-process use only, so asking for a local server finds nothing
    // although the CLSID is known.
    EXPECT_EQ(CoCreateInstance(kClsid, nullptr, CLSCTX_LOCAL_SERVER, IID_IUnknown, object.PutVoid()),
              REGDB_E_CLASSNOTREG);
    ComPtr<IClassFactory> classObject;
    EXPECT_EQ(CoGetClassObject(kClsid, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory, classObject.PutVoid()),
              S_OK);
    classObject.Reset();

    ASSERT_EQ(CoRevokeClassObject(cookie), S_OK);
    EXPECT_EQ(factory.m_nReferences, 0);
    EXPECT_EQ(CoRevokeClassObject(cookie), CO_E_OBJNOTREG);
    // Starts non-null, so that the null found afterwards must have been written by the failing
    // call.
    void* raw = &factory;
    EXPECT_EQ(CoCreateInstance(kClsid, nullptr, CLSCTX_ALL, IID_IUnknown, &raw), REGDB_E_CLASSNOTREG);
    EXPECT_EQ(raw, nullptr) << "the out pointer is cleared on failure";
}

TEST(Activation, FailuresLeaveNullAndAnswerTheirCodes)
{
    CountingFactory factory;
    DWORD cookie = 0;
    ASSERT_EQ(CoRegisterClassObject(kClsid, &factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie), S_OK);
    void* raw = &factory;
    EXPECT_EQ(CoCreateInstance(kClsid, &factory.oInstance, CLSCTX_ALL, IID_IUnknown, &raw), CLASS_E_NOAGGREGATION);
    EXPECT_EQ(raw, nullptr);
    raw = &factory;
    EXPECT_EQ(CoCreateInstance(kClsid, nullptr, CLSCTX_ALL, IID_IDispatch, &raw), E_NOINTERFACE);
    EXPECT_EQ(raw, nullptr);
    EXPECT_EQ(CoCreateInstance(kClsid, nullptr, CLSCTX_ALL, IID_IUnknown, nullptr), E_POINTER);
    // The refused call is handed the live cookie; the revocation below succeeds only if it was
    // left as it was.
    EXPECT_EQ(CoRegisterClassObject(kClsid, nullptr, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie),
              E_INVALIDARG);
    EXPECT_EQ(CoRevokeClassObject(cookie), S_OK);
    EXPECT_EQ(factory.m_nReferences, 0);
}

TEST(Activation, ThreadWithoutInitialisationIsRefused)
{
    HRESULT hrCreate = S_OK;
    HRESULT hrInit = S_OK;
    HRESULT hrAgain = S_OK;
    HRESULT hrMode = S_OK;
    // Initialisation belongs to a thread, so a new one is sure to start without it. The codes are
    // kept in locals and checked after the join.
    std::thread([&] {
        void* raw = nullptr;
        hrCreate = CoCreateInstance(kClsid, nullptr, CLSCTX_ALL, IID_IUnknown, &raw);
        hrInit = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        hrAgain = CoInitialize(nullptr);
        hrMode = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        // Two calls succeeded, S_OK and S_FALSE, and each needs its own CoUninitialize; the
        // refused change of mode needs none.
        CoUninitialize();
        CoUninitialize();
    }).join();
    EXPECT_EQ(hrCreate, CO_E_NOTINITIALIZED);
    EXPECT_EQ(hrInit, S_OK);
    EXPECT_EQ(hrAgain, S_FALSE);
    EXPECT_EQ(hrMode, RPC_E_CHANGED_MODE);
}
