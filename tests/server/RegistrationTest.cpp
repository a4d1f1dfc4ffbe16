// DllRegisterServer and DllUnregisterServer of the loaded server library, read back
// through the registry calls: under Wine the real registry of the test's prefix, on Linux
// a registry file of the test's own.
#include "media/ComPtr.h"
#include "server/TestVariants.h"
#include "support/PrivateRegistry.h"
#include "support/RegistryRead.h"
#include "support/ServerLibrary.h"

#include <orbel/VideoOverlay.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

ORBEL_INTERFACE_ID(IProvideClassInfo, IID_IProvideClassInfo);

namespace {

class RegistrationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(m_oServer.pRegisterServer, nullptr);
        ASSERT_NE(m_oServer.pUnregisterServer, nullptr);
        // The tests count on finding nothing registered, and an earlier run that was cut short may
        // have left its entries behind.
        ASSERT_EQ(m_oServer.pUnregisterServer(), S_OK) << "a clean start";
    }
    // Runs also after a test that stopped at an ASSERT. The code is not checked, since the test
    // may have unregistered the library already.
    void TearDown() override { m_oServer.pUnregisterServer(); }

    // Declared first, so it is in place before the server library is obtained below and goes away
    // last, after TearDown has written to the registry.
    CPrivateRegistry m_oRegistry;
    const ServerLibrary& m_oServer = ServerLibrary::Overlay();
    const OleText m_sClass = OLESTR("CLSID\\") + GuidText(CLSID_CVideoOverlay);
    // The type library's identifier doubles as the application's, which is why the table expects
    // the same GUID under AppID and TypeLib.
    const OleText m_sAppId = OLESTR("AppID\\") + GuidText(LIBID_OrbelVideoOverlay);
};

} // namespace

TEST_F(RegistrationTest, WritesEveryEntryAndRemovesThemAgain)
{
    // Set beforehand so that a locale changed during registration and not put back would show.
    const LCID own = 0x0407;
    SetThreadLocale(own);
    ASSERT_EQ(m_oServer.pRegisterServer(), S_OK);
    EXPECT_EQ(GetThreadLocale(), own) << "the thread's locale is restored";
    // Takes the test's own locale off the thread again, so that later tests do not run under it.
    SetThreadLocale(GetUserDefaultLCID());

    const std::string clsid = Narrow(GuidText(CLSID_CVideoOverlay).c_str());
    const std::string appid = Narrow(GuidText(LIBID_OrbelVideoOverlay).c_str());
    struct Entry {
        OleText key;
        const OLECHAR* name;
        std::string value;
    };
    // A null name stands for the key's default value. The path of the library is expected in lower
    // case, because the loop lowers what it reads there.
    const Entry entries[] = {
        {m_sAppId, nullptr, "OrbelVideoOverlay"},
        {OLESTR("AppID\\OrbelVideoOverlay.DLL"), OLESTR("AppID"), appid},
        {OLESTR("OrbelVideoOverlay.VideoOverlay.1"), nullptr, "CVideoOverlay Object"},
        {OLESTR("OrbelVideoOverlay.VideoOverlay.1\\CLSID"), nullptr, clsid},
        {OLESTR("OrbelVideoOverlay.VideoOverlay"), nullptr, "CVideoOverlay Object"},
        {OLESTR("OrbelVideoOverlay.VideoOverlay\\CLSID"), nullptr, clsid},
        {OLESTR("OrbelVideoOverlay.VideoOverlay\\CurVer"), nullptr, "OrbelVideoOverlay.VideoOverlay.1"},
        {m_sClass, nullptr, "CVideoOverlay Object"},
        {m_sClass, OLESTR("AppID"), appid},
        {m_sClass + OLESTR("\\ProgID"), nullptr, "OrbelVideoOverlay.VideoOverlay.1"},
        {m_sClass + OLESTR("\\VersionIndependentProgID"), nullptr, "OrbelVideoOverlay.VideoOverlay"},
        {m_sClass + OLESTR("\\InprocServer32"), nullptr, Lower(Narrow(m_oServer.sPath.c_str()))},
        {m_sClass + OLESTR("\\InprocServer32"), OLESTR("ThreadingModel"), "apartment"},
        {m_sClass + OLESTR("\\TypeLib"), nullptr, appid},
        {OLESTR("TypeLib\\") + GuidText(LIBID_OrbelVideoOverlay) + OLESTR("\\1.0"), nullptr,
         "OrbelVideoOverlay 1.0 Type Library"},
        {OLESTR("Interface\\") + GuidText(IID_IVideoOverlay), nullptr, "IVideoOverlay"},
    };
    for (const Entry& entry : entries) {
        SCOPED_TRACE(Narrow(entry.key.c_str()) + " " + (entry.name ? Narrow(entry.name) : "(default)"));
        const std::string value = ReadText(entry.key, entry.name);
        // Windows paths compare without case.
        EXPECT_EQ(entry.name || entry.key.find(OLESTR("InprocServer32")) == OleText::npos ? value : Lower(value),
                  entry.value);
    }
    // This key is checked for its presence alone and so is not in the table. Its removal follows
    // from that of the class key above it.
    EXPECT_TRUE(KeyExists(m_sClass + OLESTR("\\Programmable")));

    // Registered twice: the same entries.
    ASSERT_EQ(m_oServer.pRegisterServer(), S_OK);
    EXPECT_EQ(ReadText(m_sClass, nullptr), "CVideoOverlay Object");

    ASSERT_EQ(m_oServer.pUnregisterServer(), S_OK);
    // The parent keys are shared with other classes and must outlast the removal of this one's
    // entries.
    EXPECT_TRUE(KeyExists(OLESTR("AppID")));
    EXPECT_TRUE(KeyExists(OLESTR("CLSID")));
    for (const Entry& entry : entries)
        EXPECT_FALSE(KeyExists(entry.key)) << Narrow(entry.key.c_str());
    // The table lists only the 1.0 key below this one, so the library's own key is checked
    // separately.
    EXPECT_FALSE(KeyExists(OLESTR("TypeLib\\") + GuidText(LIBID_OrbelVideoOverlay)));
    EXPECT_EQ(m_oServer.pUnregisterServer(), S_OK) << "nothing left to remove is no failure";
}

TEST_F(RegistrationTest, ClassInfoComesFromTheRegisteredLibrary)
{
    ComPtr<IProvideClassInfo> object;
    ComPtr<IClassFactory> factory;
    // The factory comes straight from the library, because the class is not registered yet and
    // could not be found through the registry.
    ASSERT_EQ(m_oServer.pGetClassObject(CLSID_CVideoOverlay, IID_IClassFactory, factory.PutVoid()), S_OK);
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IProvideClassInfo, object.PutVoid()), S_OK);
    EXPECT_EQ(object->GetClassInfo(nullptr), E_POINTER);
    ComPtr<ITypeInfo> info;
    // The failure must not be remembered: the same object is asked again after registration and
    // then has to succeed.
    EXPECT_TRUE(FAILED(object->GetClassInfo(info.Put()))) << "not registered";
    EXPECT_FALSE(info);

    ASSERT_EQ(m_oServer.pRegisterServer(), S_OK);
    ASSERT_EQ(object->GetClassInfo(info.Put()), S_OK);
    TYPEATTR* attr = nullptr;
    ASSERT_EQ(info->GetTypeAttr(&attr), S_OK);
    EXPECT_TRUE(IsEqualGUID(attr->guid, CLSID_CVideoOverlay));
    EXPECT_EQ(attr->typekind, TKIND_COCLASS);
    // The attributes belong to the type information that gave them and go back to it, after the
    // last read of attr.
    info->ReleaseTypeAttr(attr);

    // Kept once loaded, though the library is unregistered again.
    ASSERT_EQ(m_oServer.pUnregisterServer(), S_OK);
    ComPtr<ITypeInfo> again;
    EXPECT_EQ(object->GetClassInfo(again.Put()), S_OK);
    // The same pointer and not just equal contents, which shows that the second call was answered
    // from what was kept.
    EXPECT_EQ(again.Get(), info.Get());
}

// The cached type information is handed to objects on every thread: its count must come
// back to where it was however many threads take and release it at once.
TEST_F(RegistrationTest, ClassInfoKeepsItsCountUnderThreads)
{
    ASSERT_EQ(m_oServer.pRegisterServer(), S_OK);
    ComPtr<IClassFactory> factory;
    ASSERT_EQ(m_oServer.pGetClassObject(CLSID_CVideoOverlay, IID_IClassFactory, factory.PutVoid()), S_OK);
    ComPtr<IProvideClassInfo> object;
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IProvideClassInfo, object.PutVoid()), S_OK);
    ComPtr<ITypeInfo> info;
    ASSERT_EQ(object->GetClassInfo(info.Put()), S_OK);
    // The count with our reference, read as one more and one less.
    const auto count = [&info] {
        info->AddRef();
        return info->Release();
    };
    const ULONG before = count();

    constexpr int kThreads = 8;
    constexpr int kCalls = 1000;
    // Starts at 8 and falls by one per thread; at 0 all of them leave the waiting loop together.
    std::atomic<int> waiting{kThreads};
    // Each thread writes only its own element, so no lock is needed, and the elements are read
    // after the join.
    int failures[kThreads] = {};
    std::vector<std::thread> threads;
    // i is captured by value because the loop changes it while the threads run. The rest is
    // captured by reference and outlives them, since they are joined before the test ends.
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&, i] {
            CoInitialize(nullptr);
            {
                // The inner block releases the object before CoUninitialize ends COM on this
                // thread.
                ComPtr<IProvideClassInfo> own;
                factory->CreateInstance(nullptr, IID_IProvideClassInfo, own.PutVoid());
                // Every thread starts calling once all have their object, so that the calls overlap.
                --waiting;
                while (waiting > 0)
                    std::this_thread::yield();
                for (int n = 0; n < kCalls; ++n) {
                    // Released at the end of each round, so the 8 threads take and give back 8000
                    // references in all.
                    ComPtr<ITypeInfo> got;
                    // Adds one for each bad call. If the object could not be created, the first
                    // test keeps the null pointer from being used and the thread reports 1000
                    // failures.
                    failures[i] += !own || own->GetClassInfo(got.Put()) != S_OK || got.Get() != info.Get();
                }
            }
            CoUninitialize();
        });
    for (std::thread& thread : threads)
        thread.join();
    for (int i = 0; i < kThreads; ++i)
        EXPECT_EQ(failures[i], 0) << "thread " << i << ": calls that did not give the cached information";
    EXPECT_EQ(count(), before) << "every reference handed out was given back";
}
