// Class registrations belong to apartments: CoRegisterClassObject registers for the
// calling thread's apartment, activation looks in the caller's apartment, a registration
// is revoked from its own apartment, and an apartment that ends revokes what it left.
// The same tests run against our layer on Linux and against the system's COM under Wine,
// so that the layer behaves as the system does.
//
// Each case runs its steps on threads of its own and checks the results on the test's
// thread, one step at a time, so that no two threads touch a class object at once.
#include "support/CountingUnknown.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

namespace {

constexpr CLSID kClsid = {0x6d1f0a52, 0x3c4b, 0x4e1d, {0x9a, 0x27, 0x51, 0x0c, 0x8e, 0x33, 0x74, 0x19}};

// A platform difference: the system's COM refuses a cookie it does not hold as an invalid
// argument; our layer names it CO_E_OBJNOTREG. Both refuse and change nothing.
#if defined(_WIN32)
constexpr HRESULT kUnknownCookie = E_INVALIDARG;
#else
constexpr HRESULT kUnknownCookie = CO_E_OBJNOTREG;
#endif

// A thread in an apartment of the given model that runs the steps it is handed, one at a
// time, and reports each one's result.
class ApartmentThread {
public:
    explicit ApartmentThread(DWORD model)
        : m_oThread([this, model] {
              CoInitializeEx(nullptr, model);
              Serve();
              CoUninitialize();
          })
    {
    }
    ApartmentThread(const ApartmentThread&) = delete;
    ApartmentThread& operator=(const ApartmentThread&) = delete;
    ~ApartmentThread() { End(); }

    // Runs step in the apartment and returns its result.
    template <class Step>
    HRESULT Run(Step step)
    {
        HRESULT result = E_UNEXPECTED;
        m_pStep = [&] { result = step(); };
        m_nState = kGiven;
        while (m_nState != kDone)
            std::this_thread::yield();
        m_nState = kIdle;
        return result;
    }

    // Leaves the apartment (the thread's last CoUninitialize) and ends the thread.
    void End()
    {
        if (!m_oThread.joinable())
            return;
        m_nState = kQuit;
        m_oThread.join();
    }

private:
    enum State { kIdle, kGiven, kDone, kQuit };

    void Serve()
    {
        for (;;) {
            const int state = m_nState;
            if (state == kQuit)
                return;
            if (state == kGiven) {
                m_pStep();
                m_nState = kDone;
            } else {
                std::this_thread::yield();
            }
        }
    }

    std::atomic<int> m_nState{kIdle};
    std::function<void()> m_pStep;
    std::thread m_oThread;
};

HRESULT Register(CountingUnknown& classObject, DWORD& cookie)
{
    return CoRegisterClassObject(kClsid, &classObject, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie);
}

// What activation from the calling apartment finds: S_OK with classObject itself, or the failure.
HRESULT Find(CountingUnknown& classObject)
{
    ComPtr<IUnknown> found;
    const HRESULT hr = CoGetClassObject(kClsid, CLSCTX_INPROC_SERVER, nullptr, IID_IUnknown, found.PutVoid());
    if (SUCCEEDED(hr) && found.Get() != &classObject)
        return E_FAIL;
    return hr;
}

} // namespace

TEST(Apartments, ThreadsReportTheirApartment)
{
    struct Case {
        DWORD nModel;
        APTTYPE nType;
    };
    const Case cases[] = {{COINIT_APARTMENTTHREADED, APTTYPE_STA}, {COINIT_MULTITHREADED, APTTYPE_MTA}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nModel);
        ApartmentThread thread(c.nModel);
        APTTYPE type = APTTYPE_CURRENT;
        APTTYPEQUALIFIER qualifier = static_cast<APTTYPEQUALIFIER>(-1);
        EXPECT_EQ(thread.Run([&] { return CoGetApartmentType(&type, &qualifier); }), S_OK);
        EXPECT_EQ(type, c.nType) << "a thread that is not the process's first apartment";
        EXPECT_EQ(qualifier, APTTYPEQUALIFIER_NONE);
    }
}

TEST(Apartments, SingleThreadedApartmentRegistersForItselfOnly)
{
    CountingUnknown classObject;
    DWORD cookie = 0;
    {
        ApartmentThread owner(COINIT_APARTMENTTHREADED);
        ApartmentThread otherSingle(COINIT_APARTMENTTHREADED);
        ApartmentThread multi(COINIT_MULTITHREADED);
        ASSERT_EQ(owner.Run([&] { return Register(classObject, cookie); }), S_OK);
        EXPECT_EQ(owner.Run([&] { return Find(classObject); }), S_OK);
        EXPECT_EQ(otherSingle.Run([&] { return Find(classObject); }), REGDB_E_CLASSNOTREG);
        EXPECT_EQ(multi.Run([&] { return Find(classObject); }), REGDB_E_CLASSNOTREG);
        EXPECT_EQ(Find(classObject), REGDB_E_CLASSNOTREG) << "the test's own apartment";
        EXPECT_EQ(otherSingle.Run([&] { return CoRevokeClassObject(cookie); }), RPC_E_WRONG_THREAD)
            << "revoked from its own apartment only";
        EXPECT_EQ(owner.Run([&] { return Find(classObject); }), S_OK) << "still registered";
        EXPECT_EQ(owner.Run([&] { return CoRevokeClassObject(cookie); }), S_OK);
        EXPECT_EQ(owner.Run([&] { return Find(classObject); }), REGDB_E_CLASSNOTREG);
    }
    EXPECT_EQ(classObject.References(), 0);
}

TEST(Apartments, MultithreadedApartmentSharesItsRegistrations)
{
    CountingUnknown classObject;
    DWORD cookie = 0;
    {
        ApartmentThread first(COINIT_MULTITHREADED);
        ApartmentThread second(COINIT_MULTITHREADED);
        ApartmentThread single(COINIT_APARTMENTTHREADED);
        ASSERT_EQ(first.Run([&] { return Register(classObject, cookie); }), S_OK);
        EXPECT_EQ(second.Run([&] { return Find(classObject); }), S_OK) << "another thread of the apartment";
        EXPECT_EQ(single.Run([&] { return Find(classObject); }), REGDB_E_CLASSNOTREG);
        EXPECT_EQ(second.Run([&] { return CoRevokeClassObject(cookie); }), S_OK) << "any thread of the apartment";
        EXPECT_EQ(first.Run([&] { return Find(classObject); }), REGDB_E_CLASSNOTREG);
    }
    EXPECT_EQ(classObject.References(), 0);
}

TEST(Apartments, AnApartmentThatEndsRevokesWhatItLeft)
{
    struct Case {
        const char* sName;
        DWORD nModel;
    };
    const Case cases[] = {{"single-threaded", COINIT_APARTMENTTHREADED}, {"multithreaded", COINIT_MULTITHREADED}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sName);
        CountingUnknown classObject;
        DWORD cookie = 0;
        ApartmentThread thread(c.nModel);
        ASSERT_EQ(thread.Run([&] { return Register(classObject, cookie); }), S_OK);
        EXPECT_EQ(classObject.References(), 1) << "the table holds one reference";
        thread.End();
        EXPECT_EQ(classObject.References(), 0) << "released as the apartment ended";
        ApartmentThread later(c.nModel);
        EXPECT_EQ(later.Run([&] { return Find(classObject); }), REGDB_E_CLASSNOTREG);
        EXPECT_EQ(later.Run([&] { return CoRevokeClassObject(cookie); }), kUnknownCookie);
    }
}
