// The server library as a host loads it: one cached class factory, the module's lock
// count across objects, factory references and server locks, exactly four interfaces,
// aggregation's delegation and lifetime, and the type information of the object.
#include "media/ComPtr.h"
#include "support/ServerLibrary.h"

#include <orbel/VideoOverlay.h>

#include <gtest/gtest.h>

ORBEL_INTERFACE_ID(IProvideClassInfo, IID_IProvideClassInfo);

namespace {

class ServerModuleTest : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test calls through a null
    // pGetClassObject when the library did not load.
    void SetUp() override { ASSERT_NE(m_oServer.pGetClassObject, nullptr); }

    // Asks the library afresh on each call. The returned ComPtr holds one reference; used as a
    // temporary it gives that back at the end of the statement, so it does not weigh on a later
    // CanUnload().
    ComPtr<IClassFactory> Factory()
    {
        ComPtr<IClassFactory> factory;
        EXPECT_EQ(m_oServer.pGetClassObject(CLSID_CVideoOverlay, IID_IClassFactory, factory.PutVoid()), S_OK);
        return factory;
    }
    HRESULT CanUnload() const { return m_oServer.pCanUnloadNow(); }

    // One loaded library serves all the tests in the process, so its lock count carries over from
    // test to test. A test that leaves an object, factory reference or lock behind breaks the
    // CanUnload() checks of the others.
    const ServerLibrary& m_oServer = ServerLibrary::Overlay();
};

// An outer object that aggregates the overlay and counts its own references.
class COuter final : public IUnknown {
public:
    // Only IUnknown is answered here, which makes the outer object the identity of the whole
    // aggregate. Other identifiers go to the inner object, or are refused while there is none.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        if (IsEqualIID(riid, IID_IUnknown)) {
            *ppv = static_cast<IUnknown*>(this);
            AddRef();
            return S_OK;
        }
        return pInner ? pInner->QueryInterface(riid, ppv) : E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++nReferences); }
    // Nothing is deleted at zero, since the object lives on the test's stack.
    ULONG STDMETHODCALLTYPE Release() override { return static_cast<ULONG>(--nReferences); }

    // Starts at 1 for the test itself, so the number of interface references held on the outer is
    // this less one.
    LONG nReferences = 1;
    // The inner object's own IUnknown, whose count is separate from nReferences and decides how
    // long the inner object lives.
    ComPtr<IUnknown> pInner;
};

} // namespace

TEST_F(ServerModuleTest, ClassObjectIsOneCachedFactory)
{
    EXPECT_EQ(m_oServer.pGetClassObject(CLSID_CVideoOverlay, IID_IClassFactory, nullptr), E_POINTER);
    // Starts as a non-null value, so the null check after the call proves that the failing call
    // cleared its output.
    void* raw = &raw;
    EXPECT_EQ(m_oServer.pGetClassObject(CLSID_CVideoOverlay, IID_IDispatch, &raw), E_NOINTERFACE);
    EXPECT_EQ(raw, nullptr);
    ComPtr<IClassFactory> first = Factory();
    ComPtr<IClassFactory> second = Factory();
    // Both references are still held, so equal addresses mean one factory and not a second one
    // built in the memory of the first.
    EXPECT_EQ(first.Get(), second.Get());
    EXPECT_EQ(first->CreateInstance(nullptr, IID_IVideoOverlay, nullptr), E_POINTER);
}

TEST_F(ServerModuleTest, UnloadWaitsForObjectsFactoryReferencesAndLocks)
{
    ASSERT_EQ(CanUnload(), S_OK);
    ComPtr<IClassFactory> factory = Factory();
    ComPtr<IVideoOverlay> first;
    ComPtr<IVideoOverlay> second;
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IVideoOverlay, first.PutVoid()), S_OK);
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IVideoOverlay, second.PutVoid()), S_OK);
    // Two locks, so that one unlock can be seen to leave the module still locked.
    ASSERT_EQ(factory->LockServer(TRUE), S_OK);
    ASSERT_EQ(factory->LockServer(TRUE), S_OK);

    // Each holder given up in turn; the module stays until the last one goes.
    factory.Reset();
    EXPECT_EQ(CanUnload(), S_FALSE);
    first.Reset();
    EXPECT_EQ(CanUnload(), S_FALSE);
    second.Reset();
    EXPECT_EQ(CanUnload(), S_FALSE) << "two server locks";
    // The temporary factory's own reference is gone after this statement, so only the lock count
    // has changed: 2 to 1 here, 1 to 0 at the next unlock.
    Factory()->LockServer(FALSE);
    EXPECT_EQ(CanUnload(), S_FALSE) << "one server lock";
    Factory()->LockServer(FALSE);
    EXPECT_EQ(CanUnload(), S_OK);
    // One unlock more than there were locks. Were the count to drop to -1, creating the object
    // below would bring it back to 0 and the module would report that it can go while the object
    // lives.
    Factory()->LockServer(FALSE);
    ComPtr<IVideoOverlay> third;
    ASSERT_EQ(Factory()->CreateInstance(nullptr, IID_IVideoOverlay, third.PutVoid()), S_OK);
    EXPECT_EQ(CanUnload(), S_FALSE) << "an unbalanced unlock does not hide a live object";
    third.Reset();
    EXPECT_EQ(CanUnload(), S_OK);
}

TEST_F(ServerModuleTest, ObjectAnswersExactlyFourInterfaces)
{
    ComPtr<IUnknown> object;
    ASSERT_EQ(Factory()->CreateInstance(nullptr, IID_IUnknown, object.PutVoid()), S_OK);
    const IID answered[] = {IID_IUnknown, IID_IDispatch, IID_IVideoOverlay, IID_IProvideClassInfo};
    for (const IID& iid : answered) {
        ComPtr<IUnknown> p;
        EXPECT_EQ(object->QueryInterface(iid, p.PutVoid()), S_OK);
        // COM compares objects by their IUnknown pointer, so each interface must lead back to the
        // same one.
        EXPECT_EQ(p.Query<IUnknown>().Get(), object.Get()) << "one identity";
    }
    const IID refused[] = {IID_IClassFactory, IID_ITypeInfo, IID_IErrorInfo, IID_NULL};
    for (const IID& iid : refused) {
        void* raw = &raw;
        EXPECT_EQ(object->QueryInterface(iid, &raw), E_NOINTERFACE);
        EXPECT_EQ(raw, nullptr);
    }
    EXPECT_EQ(object->QueryInterface(IID_IUnknown, nullptr), E_POINTER);
}

TEST_F(ServerModuleTest, AggregatedObjectDelegatesToItsOuterAndLivesByItsOwnCount)
{
    COuter outer;
    void* raw = &raw;
    // An aggregated object must be created through IUnknown, the only request that can hand the
    // outer object the inner one's own unknown.
    EXPECT_EQ(Factory()->CreateInstance(&outer, IID_IVideoOverlay, &raw), CLASS_E_NOAGGREGATION);
    EXPECT_EQ(raw, nullptr);
    ASSERT_EQ(Factory()->CreateInstance(&outer, IID_IUnknown, outer.pInner.PutVoid()), S_OK);
    // A reference back to the outer would form a cycle in which neither object could reach zero.
    EXPECT_EQ(outer.nReferences, 1) << "the inner object holds no reference to its outer";

    ComPtr<IVideoOverlay> overlay;
    ASSERT_EQ(outer.pInner->QueryInterface(IID_IVideoOverlay, overlay.PutVoid()), S_OK);
    EXPECT_EQ(outer.nReferences, 2) << "the interface's reference is the outer's";
    ComPtr<IUnknown> identity;
    ASSERT_EQ(overlay->QueryInterface(IID_IUnknown, identity.PutVoid()), S_OK);
    EXPECT_EQ(identity.Get(), static_cast<IUnknown*>(&outer)) << "queries go to the outer object";
    // Drops the outer's count from 3 to 2, so the 3 expected below is the test's own reference,
    // overlay and classInfo.
    identity.Reset();
    ComPtr<IProvideClassInfo> classInfo;
    EXPECT_EQ(overlay->QueryInterface(IID_IProvideClassInfo, classInfo.PutVoid()), S_OK)
        << "the outer forwards, the inner answers";
    EXPECT_EQ(outer.nReferences, 3);
    EXPECT_EQ(overlay->SetTime(1.0), S_OK);
    // These interfaces go before pInner because they count on the outer object and do not keep the
    // inner one alive.
    classInfo.Reset();
    overlay.Reset();
    EXPECT_EQ(outer.nReferences, 1);
    EXPECT_EQ(CanUnload(), S_FALSE) << "the inner object lives while the outer holds it";
    outer.pInner.Reset();
    EXPECT_EQ(CanUnload(), S_OK);
}

TEST_F(ServerModuleTest, TypeInformationComesFromTheLibraryFile)
{
    ComPtr<IDispatch> object;
    ASSERT_EQ(Factory()->CreateInstance(nullptr, IID_IDispatch, object.PutVoid()), S_OK);
    // Starts at neither 0 nor 1, so a call that leaves it unwritten fails the check.
    UINT count = 7;
    ASSERT_EQ(object->GetTypeInfoCount(&count), S_OK);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(object->GetTypeInfoCount(nullptr), E_POINTER);
    ComPtr<ITypeInfo> info;
    // With a count of 1, index 0 is the only valid one.
    EXPECT_EQ(object->GetTypeInfo(1, 0, info.Put()), DISP_E_BADINDEX);
    EXPECT_EQ(object->GetTypeInfo(0, 0, nullptr), E_POINTER);
    ASSERT_EQ(object->GetTypeInfo(0, 0, info.Put()), S_OK);
    TYPEATTR* attr = nullptr;
    ASSERT_EQ(info->GetTypeAttr(&attr), S_OK);
    EXPECT_TRUE(IsEqualGUID(attr->guid, IID_IVideoOverlay));
    EXPECT_EQ(attr->typekind, TKIND_DISPATCH);
    // The attributes belong to the type information and go back to it before info releases its
    // reference.
    info->ReleaseTypeAttr(attr);
}
