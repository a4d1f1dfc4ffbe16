// DllRegisterServer and DllUnregisterServer of the media library, read back through the
// registry calls: under Wine the real registry of the test's prefix, on Linux a registry
// file of the test's own.
#include "media/ComPtr.h"
#include "support/PrivateRegistry.h"
#include "support/RegistryRead.h"
#include "support/ServerLibrary.h"

#include <orbel/Media.h>
#include <orbel/VideoOverlay.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One row per class; the ProgIDs and the friendly name are built from pszName, so a new class
// needs only a new row in kClasses.
struct CMediaClassCase {
    const CLSID* pClsid;
    const char* pszName; // the class name without its C
};

// Every class of the media library.
const CMediaClassCase kClasses[] = {
    {&CLSID_CVideoFrame, "VideoFrame"},         {&CLSID_CFrameCompositor, "FrameCompositor"},
    {&CLSID_CVideoFormat, "VideoFormat"},       {&CLSID_CFrameConverter, "FrameConverter"},
    {&CLSID_CImageEffects, "ImageEffects"},
};

// Widens character by character, which is right only for ASCII, and that is all the keys and names
// here contain.
OleText Wide(const std::string& text)
{
    return OleText(text.begin(), text.end());
}

std::string Ascii(const OleText& text)
{
    return std::string(text.begin(), text.end());
}

// The key is relative to HKEY_CLASSES_ROOT, where the stale key test also creates its subkey.
OleText ClassKey(REFCLSID clsid)
{
    return OLESTR("CLSID\\") + GuidText(clsid);
}

// A null pszName stands for the key's default value. The key is wide for the registry calls, the
// value narrow for comparing with ReadText.
struct CEntry {
    OleText sKey;
    const OLECHAR* pszName;
    std::string sValue;
};

// What registration writes for one class; the library path compares without case.
std::vector<CEntry> EntriesOf(const CMediaClassCase& c, const OleText& libraryPath)
{
    const std::string clsid = Ascii(GuidText(*c.pClsid));
    const std::string progId = std::string("OrbelMedia.") + c.pszName;
    const std::string friendly = std::string("C") + c.pszName + " Object";
    const OleText classKey = ClassKey(*c.pClsid);
    // For VideoFrame this gives OrbelMedia.VideoFrame.1 and OrbelMedia.VideoFrame, both with the
    // default value "CVideoFrame Object" and both leading to the class id; CurVer points from the
    // second to the first. The class key names both in return.
    return {
        {Wide(progId + ".1"), nullptr, friendly},
        {Wide(progId + ".1\\CLSID"), nullptr, clsid},
        {Wide(progId), nullptr, friendly},
        {Wide(progId + "\\CLSID"), nullptr, clsid},
        {Wide(progId + "\\CurVer"), nullptr, progId + ".1"},
        {classKey, nullptr, friendly},
        {classKey + OLESTR("\\ProgID"), nullptr, progId + ".1"},
        {classKey + OLESTR("\\VersionIndependentProgID"), nullptr, progId},
        {classKey + OLESTR("\\InprocServer32"), nullptr, Lower(Ascii(libraryPath))},
        {classKey + OLESTR("\\InprocServer32"), OLESTR("ThreadingModel"), "Both"},
    };
}

// Each test starts and ends with the media library unregistered. The registry member is
// constructed before SetUp and destroyed after TearDown, so both of these calls run while it
// exists.
class MediaRegistrationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(m_oMedia.pRegisterServer, nullptr);
        ASSERT_NE(m_oMedia.pUnregisterServer, nullptr);
        ASSERT_EQ(m_oMedia.pUnregisterServer(), S_OK) << "a clean start";
    }
    void TearDown() override { m_oMedia.pUnregisterServer(); }

    void ExpectEveryEntry()
    {
        for (const CMediaClassCase& c : kClasses) {
            for (const CEntry& entry : EntriesOf(c, m_oMedia.sPath)) {
                SCOPED_TRACE(Ascii(entry.sKey) + " " + (entry.pszName ? Ascii(entry.pszName) : "(default)"));
                const std::string value = ReadText(entry.sKey, entry.pszName);
                // Only the default value of InprocServer32 is a path and is lowered for the
                // comparison. ThreadingModel sits under the same key but has a name, so "Both" is
                // still compared with its case.
                const bool path = !entry.pszName && entry.sKey.find(OLESTR("InprocServer32")) != OleText::npos;
                EXPECT_EQ(path ? Lower(value) : value, entry.sValue);
            }
            const std::string progId = std::string("OrbelMedia.") + c.pszName;
            using Names = std::vector<std::string>;
            // The subkey lists are compared whole, so a key too many fails here although the loop
            // over the entries would not notice it.
            EXPECT_EQ(SubkeyNames(ClassKey(*c.pClsid)), (Names{"InprocServer32", "ProgID", "VersionIndependentProgID"}));
            EXPECT_EQ(SubkeyNames(Wide(progId + ".1")), (Names{"CLSID"}));
            EXPECT_EQ(SubkeyNames(Wide(progId)), (Names{"CLSID", "CurVer"}));
        }
    }

    // It is the keys that must be gone, not just their values; a key emptied but left behind
    // fails.
    void ExpectNoEntry()
    {
        for (const CMediaClassCase& c : kClasses)
            for (const CEntry& entry : EntriesOf(c, m_oMedia.sPath))
                EXPECT_FALSE(KeyExists(entry.sKey)) << Ascii(entry.sKey);
    }

    CPrivateRegistry m_oRegistry;
    const ServerLibrary& m_oMedia = ServerLibrary::Media();
};

} // namespace

TEST_F(MediaRegistrationTest, WritesEveryEntryOfEveryClassAndRemovesThemAgain)
{
    // The locale is set explicitly before registering, so a call that leaves another one behind is
    // noticed.
    const LCID own = 0x0407;
    SetThreadLocale(own);
    ASSERT_EQ(m_oMedia.pRegisterServer(), S_OK);
    EXPECT_EQ(GetThreadLocale(), own) << "the thread's locale is restored";
    // Back to the user's default, which the check after unregistering compares against.
    SetThreadLocale(GetUserDefaultLCID());
    ExpectEveryEntry();

    ASSERT_EQ(m_oMedia.pUnregisterServer(), S_OK);
    EXPECT_EQ(GetThreadLocale(), GetUserDefaultLCID());
    // The CLSID key is shared by every registered class, so removing the library's own classes
    // must not take it away.
    EXPECT_TRUE(KeyExists(OLESTR("CLSID")));
    ExpectNoEntry();
    EXPECT_EQ(m_oMedia.pUnregisterServer(), S_OK) << "nothing left to remove is no failure";
}

// The foreign subkey is planted between two registrations, so the second has to clear the class
// key before writing it. ExpectEveryEntry then shows that the regular entries came back.
TEST_F(MediaRegistrationTest, RegisteringAgainRewritesTheClassKeysWhole)
{
    ASSERT_EQ(m_oMedia.pRegisterServer(), S_OK);
    // What an older registration may have left under a class key goes.
    const OleText stale = ClassKey(CLSID_CVideoFrame) + OLESTR("\\LocalServer32");
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, stale.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(key);
    ASSERT_EQ(m_oMedia.pRegisterServer(), S_OK);
    EXPECT_FALSE(KeyExists(stale));
    ExpectEveryEntry();
}

// Both libraries write below the same CLSID key. The overlay's entries are read after the media
// library's are gone, to show that its removal reaches only its own classes.
TEST_F(MediaRegistrationTest, UnregistrationLeavesTheOverlayServerAlone)
{
    const ServerLibrary& overlay = ServerLibrary::Overlay();
    ASSERT_NE(overlay.pRegisterServer, nullptr);
    ASSERT_EQ(overlay.pRegisterServer(), S_OK);
    ASSERT_EQ(m_oMedia.pRegisterServer(), S_OK);
    ASSERT_EQ(m_oMedia.pUnregisterServer(), S_OK);
    ExpectNoEntry();
    EXPECT_EQ(ReadText(ClassKey(CLSID_CVideoOverlay), nullptr), "CVideoOverlay Object");
    EXPECT_EQ(ReadText(OLESTR("OrbelVideoOverlay.VideoOverlay\\CurVer"), nullptr), "OrbelVideoOverlay.VideoOverlay.1");
    // The fixture's TearDown unregisters only the media library, so the overlay is removed here.
    EXPECT_EQ(overlay.pUnregisterServer(), S_OK);
}

// Looks the names up through COM rather than by reading keys: the name with the version and the
// one without must both lead to the same class id.
TEST_F(MediaRegistrationTest, ProgIdsNameTheClasses)
{
    ASSERT_EQ(m_oMedia.pRegisterServer(), S_OK);
    for (const CMediaClassCase& c : kClasses) {
        for (const std::string& progId : {std::string("OrbelMedia.") + c.pszName,
                                          std::string("OrbelMedia.") + c.pszName + ".1"}) {
            // Zeroed so that a failed lookup compares a null id, not leftover memory, with the
            // expected one.
            CLSID clsid{};
            EXPECT_EQ(CLSIDFromProgID(Wide(progId).c_str(), &clsid), S_OK) << progId;
            EXPECT_TRUE(IsEqualCLSID(clsid, *c.pClsid)) << progId;
        }
    }
}
