// ComObject and CClassFactory: interface lookup, reference counts, counters, aggregation.
#include "MediaTest.h"

#include <media/ClassFactory.h>
#include <media/ComObject.h>

#include <atomic>
#include <thread>
#include <vector>

// Each method of the test interfaces returns its own number, so a call through a wrong interface
// pointer shows in the result.
struct ITestBase : IUnknown {
    virtual LONG STDMETHODCALLTYPE Base() = 0;
};
// Extends ITestBase, so one object pointer can serve both interfaces; the tests ask for each by
// its own IID.
struct ITestDerived : ITestBase {
    virtual LONG STDMETHODCALLTYPE Derived() = 0;
};
struct ITestOther : IUnknown {
    virtual LONG STDMETHODCALLTYPE Other() = 0;
};
// The three ids differ only in the last byte, so a lookup that compares less than the whole IID
// confuses them.
inline constexpr IID IID_ITestBase = {0x6c1d0a10, 0x2b4e, 0x4f51, {0x9a, 0x11, 0x30, 0x52, 0x7e, 0x01, 0x00, 0x01}};
inline constexpr IID IID_ITestDerived = {0x6c1d0a10, 0x2b4e, 0x4f51, {0x9a, 0x11, 0x30, 0x52, 0x7e, 0x01, 0x00, 0x02}};
inline constexpr IID IID_ITestOther = {0x6c1d0a10, 0x2b4e, 0x4f51, {0x9a, 0x11, 0x30, 0x52, 0x7e, 0x01, 0x00, 0x03}};
ORBEL_INTERFACE_ID(ITestBase, IID_ITestBase);
ORBEL_INTERFACE_ID(ITestDerived, IID_ITestDerived);
ORBEL_INTERFACE_ID(ITestOther, IID_ITestOther);

namespace {

// These counters are shared by all tests in this file and are never reset. Each test notes the
// value at its start and checks differences from it.
ComCounter g_oProbes;
ComCounter g_oModuleObjects;
ComCounter g_oModuleLocks;

// ITestOther is a separate branch from IUnknown beside ITestDerived, which gives the object more
// than one interface pointer and makes the identity test meaningful.
class CProbe final : public ComObject<ComInterface<ITestDerived, ITestBase>, ITestOther> {
public:
    // Both counters go up with a new object and down when it is deleted, which is how the tests
    // observe deletion.
    CProbe() noexcept : ComObject(&g_oProbes, &g_oModuleObjects) {}
    LONG STDMETHODCALLTYPE Base() override { return 1; }
    LONG STDMETHODCALLTYPE Derived() override { return 2; }
    LONG STDMETHODCALLTYPE Other() override { return 3; }
};

// Attach takes over the reference the new object already holds. Adding another here would leave
// the count at 2 and the object would never be deleted.
ComPtr<CProbe> NewProbe() { return ComPtr<CProbe>::Attach(new CProbe()); }

// Its base counts references in a way that several threads may use at once. It shares g_oProbes
// with CProbe.
class CSharedProbe final : public FreeThreadedComObject<ITestOther> {
public:
    CSharedProbe() noexcept : FreeThreadedComObject(&g_oProbes, &g_oModuleObjects) {}
    LONG STDMETHODCALLTYPE Other() override { return 3; }
};

// The IUnknown the object answers: its identity.
void* Identity(IUnknown* p)
{
    ComPtr<IUnknown> unknown;
    EXPECT_HR(S_OK, p->QueryInterface(IID_IUnknown, unknown.PutVoid()));
    // The reference is given back on return, so the pointer is good only for comparison while the
    // caller keeps the object alive.
    return unknown.Get();
}

TEST(ComObject, AnswersItsInterfacesAndTheirBases)
{
    ComPtr<CProbe> probe = NewProbe();
    ComPtr<ITestDerived> derived;
    ComPtr<ITestBase> base;
    ComPtr<ITestOther> other;
    ASSERT_HR(S_OK, probe->QueryInterface(IID_ITestDerived, derived.PutVoid()));
    ASSERT_HR(S_OK, probe->QueryInterface(IID_ITestBase, base.PutVoid()));
    ASSERT_HR(S_OK, probe->QueryInterface(IID_ITestOther, other.PutVoid()));
    EXPECT_EQ(2, derived->Derived());
    EXPECT_EQ(1, base->Base());
    EXPECT_EQ(3, other->Other());
    // COM requires that a query for IUnknown gives the same pointer whichever interface it is made
    // through; clients compare objects this way.
    void* identity = Identity(derived.Get());
    EXPECT_NE(nullptr, identity);
    EXPECT_EQ(identity, Identity(base.Get()));
    EXPECT_EQ(identity, Identity(other.Get()));
}

TEST(ComObject, RefusesOtherInterfacesWithNullOut)
{
    ComPtr<CProbe> probe = NewProbe();
    void* out = &out; // not null, so that the test sees it nulled
    EXPECT_HR(E_NOINTERFACE, probe->QueryInterface(IID_IClassFactory, &out));
    EXPECT_EQ(nullptr, out);
    // Set again, because the first refusal has already nulled it.
    out = &out;
    EXPECT_HR(E_NOINTERFACE, probe->QueryInterface(IID_IVideoFrame, &out));
    EXPECT_EQ(nullptr, out);
    // The interface is one the object has, so the error can only come from the missing out
    // pointer.
    EXPECT_HR(E_POINTER, probe->QueryInterface(IID_ITestBase, nullptr));
}

TEST(ComObject, CountsReferencesAndDeletesOnLastRelease)
{
    const LONG probes = g_oProbes.Value();
    const LONG objects = g_oModuleObjects.Value();
    {
        ComPtr<CProbe> probe = NewProbe();
        EXPECT_EQ(probes + 1, g_oProbes.Value());
        EXPECT_EQ(objects + 1, g_oModuleObjects.Value());
        // A new object holds one reference, the creator's.
        EXPECT_EQ(2u, probe->AddRef());
        EXPECT_EQ(1u, probe->Release());
        ComPtr<ITestOther> other;
        ASSERT_HR(S_OK, probe->QueryInterface(IID_ITestOther, other.PutVoid()));
        // The query added a second reference, so this release brings the count from 2 to 1 and the
        // object stays.
        probe.Reset();
        EXPECT_EQ(probes + 1, g_oProbes.Value()) << "a reference through another interface keeps it alive";
    }
    EXPECT_EQ(probes, g_oProbes.Value());
    EXPECT_EQ(objects, g_oModuleObjects.Value());
}

// Threads taking and giving back references at once lose none: each thread's references
// come and go through ComPtr copies, queries and releases, and the object is deleted once,
// by whichever thread lets go of the last one.
TEST(ComObject, FreeThreadedCountsLoseNoReferenceAcrossThreads)
{
    constexpr int kThreads = 8;
    constexpr int kRounds = 20000;
    const LONG probes = g_oProbes.Value();
    ComPtr<CSharedProbe> probe = ComPtr<CSharedProbe>::Attach(new CSharedProbe());
    // Each thread writes only its own element and the test reads them after the joins, so plain
    // ints are enough.
    int failures[kThreads] = {};
    // A starting gate: each thread counts itself in and yields until all eight have arrived, so
    // that their rounds overlap.
    std::atomic<int> waiting{kThreads};
    std::vector<std::thread> threads;
    // Capturing own by copy takes a reference for each thread before it starts, which keeps the
    // object alive independently of the others.
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&, i, own = probe] {
            --waiting;
            while (waiting > 0)
                std::this_thread::yield();
            for (int n = 0; n < kRounds; ++n) {
                // Each round takes two references, one by copy and one by query, and returns both
                // at its end. Over all threads that is 8 * 20000 rounds.
                ComPtr<CSharedProbe> copy = own;
                ComPtr<ITestOther> other;
                failures[i] += copy->QueryInterface(IID_ITestOther, other.PutVoid()) != S_OK || other->Other() != 3;
            }
        });
    // After the joins the threads' captured references are gone too, which the count check below
    // relies on.
    for (std::thread& thread : threads)
        thread.join();
    for (int i = 0; i < kThreads; ++i)
        EXPECT_EQ(0, failures[i]) << "thread " << i;
    // The creator's reference alone is left: one more and one less read it.
    EXPECT_EQ(2u, probe->AddRef());
    EXPECT_EQ(1u, probe->Release());
    probe.Reset();
    EXPECT_EQ(probes, g_oProbes.Value()) << "deleted with the last reference";
}

TEST(ClassFactory, CreatesObjectsAndRefusesAggregation)
{
    const LONG locks = g_oModuleLocks.Value();
    ComPtr<IClassFactory> factory;
    // The factory is given the function that makes the object and the counter to hold while it
    // lives, so one factory class serves any object type.
    ASSERT_HR(S_OK, CClassFactory::Create(CreateComObject<CProbe>, g_oModuleLocks, IID_IClassFactory, factory.PutVoid()));
    EXPECT_EQ(locks + 1, g_oModuleLocks.Value()) << "a live factory holds the module";

    ComPtr<ITestOther> other;
    ASSERT_HR(S_OK, factory->CreateInstance(nullptr, IID_ITestOther, other.PutVoid()));
    EXPECT_EQ(3, other->Other());

    void* out = &out;
    // A non-null outer object asks for aggregation. The refusal must null the out pointer like any
    // other failure.
    EXPECT_HR(CLASS_E_NOAGGREGATION, factory->CreateInstance(other.Get(), IID_IUnknown, &out));
    EXPECT_EQ(nullptr, out);
    out = &out;
    EXPECT_HR(E_NOINTERFACE, factory->CreateInstance(nullptr, IID_IClassFactory, &out));
    EXPECT_EQ(nullptr, out);
    EXPECT_HR(E_POINTER, factory->CreateInstance(nullptr, IID_IUnknown, nullptr));

    // Noted while other still holds its probe, so releasing it must bring the count one below this
    // value.
    const LONG probes = g_oProbes.Value();
    other.Reset();
    EXPECT_EQ(probes - 1, g_oProbes.Value());
    factory.Reset();
    EXPECT_EQ(locks, g_oModuleLocks.Value());
}

// Server locks belong to the module, not to the factory that set them. The count goes to +3 with
// the first factory and its two locks, and to +2 once that factory is gone.
TEST(ClassFactory, LockServerCountsModuleLocks)
{
    const LONG locks = g_oModuleLocks.Value();
    ComPtr<IClassFactory> factory;
    ASSERT_HR(S_OK, CClassFactory::Create(CreateComObject<CProbe>, g_oModuleLocks, IID_IClassFactory, factory.PutVoid()));
    EXPECT_HR(S_OK, factory->LockServer(TRUE));
    EXPECT_HR(S_OK, factory->LockServer(TRUE));
    factory.Reset();
    EXPECT_EQ(locks + 2, g_oModuleLocks.Value()) << "locks outlive the factory that took them";
    // A different factory takes the locks back: +3 while it lives, +1 after both unlocks, and the
    // starting value after its release.
    ASSERT_HR(S_OK, CClassFactory::Create(CreateComObject<CProbe>, g_oModuleLocks, IID_IClassFactory, factory.PutVoid()));
    EXPECT_HR(S_OK, factory->LockServer(FALSE));
    EXPECT_HR(S_OK, factory->LockServer(FALSE));
    factory.Reset();
    EXPECT_EQ(locks, g_oModuleLocks.Value());
}

} // namespace
