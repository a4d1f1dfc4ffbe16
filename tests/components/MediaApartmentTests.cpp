// OrbelMediaRegisterClasses per apartment: each single-threaded apartment that calls it
// gets the classes for itself, the multithreaded apartment shares one registration, and
// calls are counted per apartment. Each case runs on threads of its own; the results are
// gathered there and checked on the test's thread.
#include "MediaTest.h"

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

namespace {

// Runs body on a new thread in an apartment of the given model and waits for it.
void InApartment(DWORD model, const std::function<void()>& body)
{
    std::thread thread([&] {
        CoInitializeEx(nullptr, model);
        body();
        CoUninitialize();
    });
    thread.join();
}

// What an activation of the frame class from the calling thread's apartment gives. The
// context is in-process only: the class table and the registry, never a local server.
HRESULT CreateFrame()
{
    ComPtr<IVideoFrame> frame;
    return CoCreateInstance(CLSID_CVideoFrame, nullptr, CLSCTX_INPROC_SERVER, IID_IVideoFrame, frame.PutVoid());
}

using MediaApartments = LiveCountTest;

} // namespace

TEST_F(MediaApartments, EachSingleThreadedApartmentRegistersForItself)
{
    struct Seen {
        HRESULT hrFirst = E_FAIL;
        HRESULT hrSecond = E_FAIL;
        HRESULT hrCreate = E_FAIL;
        HRESULT hrRevoke = E_FAIL;
        HRESULT hrRevokeAgain = E_FAIL;
    };
    Seen seen[2];
    HRESULT hrOtherThread = S_OK;
    // Both apartments hold their registrations at once, and a third apartment that
    // registered nothing sees none of them.
    std::thread threads[2];
    std::atomic<int> registered{0};
    std::atomic<bool> checked{false};
    for (int i = 0; i < 2; ++i)
        threads[i] = std::thread([&, i] {
            CoInitialize(nullptr);
            seen[i].hrFirst = OrbelMediaRegisterClasses();
            seen[i].hrSecond = OrbelMediaRegisterClasses();
            seen[i].hrCreate = CreateFrame();
            ++registered;
            while (!checked)
                std::this_thread::yield();
            seen[i].hrRevoke = OrbelMediaRevokeClasses();
            seen[i].hrRevokeAgain = OrbelMediaRevokeClasses();
            CoUninitialize();
        });
    while (registered < 2)
        std::this_thread::yield();
    InApartment(COINIT_APARTMENTTHREADED, [&] { hrOtherThread = CreateFrame(); });
    const HRESULT hrTestThread = CreateFrame();
    checked = true;
    for (std::thread& thread : threads)
        thread.join();

    for (const Seen& s : seen) {
        EXPECT_HR(S_OK, s.hrFirst);
        EXPECT_HR(S_FALSE, s.hrSecond) << "the second call in one apartment registers nothing";
        EXPECT_HR(S_OK, s.hrCreate) << "each apartment finds its own registration";
        EXPECT_HR(S_OK, s.hrRevoke) << "matches the second call";
        EXPECT_HR(S_OK, s.hrRevokeAgain) << "matches the first and revokes";
    }
    EXPECT_HR(REGDB_E_CLASSNOTREG, hrOtherThread) << "another apartment sees no registration";
    EXPECT_HR(REGDB_E_CLASSNOTREG, hrTestThread) << "the test's apartment registered nothing";
}

TEST_F(MediaApartments, MultithreadedApartmentSharesOneCountedRegistration)
{
    HRESULT hrFirst = E_FAIL, hrSecond = E_FAIL, hrCreateFirst = E_FAIL, hrCreateSecond = E_FAIL;
    HRESULT hrRevokeSecond = E_FAIL, hrStillThere = E_FAIL, hrRevokeFirst = E_FAIL, hrGone = S_OK;
    HRESULT hrNothingLeft = E_FAIL;
    // The first thread stays in the apartment while the second comes and goes, so that
    // the apartment lives throughout.
    std::atomic<int> step{0};
    std::thread first([&] {
        CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        hrFirst = OrbelMediaRegisterClasses();
        step = 1;
        while (step != 2)
            std::this_thread::yield();
        hrStillThere = CreateFrame();
        hrRevokeFirst = OrbelMediaRevokeClasses();
        hrGone = CreateFrame();
        hrNothingLeft = OrbelMediaRevokeClasses();
        CoUninitialize();
    });
    while (step != 1)
        std::this_thread::yield();
    InApartment(COINIT_MULTITHREADED, [&] {
        hrCreateSecond = CreateFrame();
        hrSecond = OrbelMediaRegisterClasses();
        hrRevokeSecond = OrbelMediaRevokeClasses();
        hrCreateFirst = CreateFrame();
    });
    step = 2;
    first.join();

    EXPECT_HR(S_OK, hrFirst);
    EXPECT_HR(S_OK, hrCreateSecond) << "every thread of the apartment finds the registration";
    EXPECT_HR(S_FALSE, hrSecond) << "one apartment, one registration";
    EXPECT_HR(S_OK, hrRevokeSecond);
    EXPECT_HR(S_OK, hrCreateFirst) << "the first call still holds the registration";
    EXPECT_HR(S_OK, hrStillThere);
    EXPECT_HR(S_OK, hrRevokeFirst);
    EXPECT_HR(REGDB_E_CLASSNOTREG, hrGone) << "the last revocation revokes";
    EXPECT_HR(S_FALSE, hrNothingLeft);
}

TEST_F(MediaApartments, AnApartmentThatEndsTakesItsRegistrationsWithIt)
{
    HRESULT hrFirst = E_FAIL, hrAfterEnd = S_OK, hrAgain = E_FAIL, hrCreate = E_FAIL, hrRevoke = E_FAIL;
    InApartment(COINIT_APARTMENTTHREADED, [&] {
        hrFirst = OrbelMediaRegisterClasses();
        // Left without revoking: the thread's last CoUninitialize ends the apartment.
        CoUninitialize();
        CoInitialize(nullptr);
        hrAfterEnd = CreateFrame();
        hrAgain = OrbelMediaRegisterClasses();
        hrCreate = CreateFrame();
        hrRevoke = OrbelMediaRevokeClasses();
    });
    EXPECT_HR(S_OK, hrFirst);
    EXPECT_HR(REGDB_E_CLASSNOTREG, hrAfterEnd) << "the ended apartment's class objects are revoked";
    EXPECT_HR(S_OK, hrAgain) << "a new apartment on the same thread registers afresh";
    EXPECT_HR(S_OK, hrCreate);
    EXPECT_HR(S_OK, hrRevoke);
}

TEST_F(MediaApartments, AThreadOutsideAnyApartmentIsRefused)
{
    HRESULT hrRegister = S_OK, hrRevoke = E_FAIL;
    std::thread thread([&] {
        hrRegister = OrbelMediaRegisterClasses();
        hrRevoke = OrbelMediaRevokeClasses();
    });
    thread.join();
    EXPECT_HR(CO_E_NOTINITIALIZED, hrRegister);
    EXPECT_HR(S_FALSE, hrRevoke) << "nothing registered";
}
