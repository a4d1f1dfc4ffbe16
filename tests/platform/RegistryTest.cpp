// The registry file: registration into a file of the test's own, creation by ProgID from
// a second process, and files that are damaged or cannot be written, which fail with a
// code and are left exactly as they were.
#include "support/PrivateRegistry.h"
#include "support/ServerLibrary.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

// POSIX leaves this declaration to the program. RunClient passes it on, so the child sees the
// environment variables of the test.
extern char** environ;

namespace {

// Reads in binary, so that the comparisons are exact to the byte. A file that cannot be opened
// gives an empty string.
std::string Contents(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Replaces the whole content. The temporary stream is closed at the end of the statement, so the
// text is in the file before the next call reads it.
void Write(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// Waits for the client and returns its exit code, or -1 when it cannot be started or does not exit
// normally, which no exit code can equal. The tests take 0 as created and 1 as no class found.
int RunClient(const char* progId)
{
    char* const argv[] = {const_cast<char*>(ORBEL_PROGID_CLIENT), const_cast<char*>(progId), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, ORBEL_PROGID_CLIENT, nullptr, nullptr, argv, environ) != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, and the bodies call the entry
        // points without checking them for null.
        ASSERT_FALSE(m_sPath.empty());
        ASSERT_NE(m_oServer.pRegisterServer, nullptr);
    }

    // Members are initialised in the order declared, so the registry has to stand before the path
    // taken from it.
    CPrivateRegistry m_oRegistry;
    const std::string m_sPath = m_oRegistry.Path();
    const ServerLibrary& m_oServer = ServerLibrary::Overlay();
};

} // namespace

TEST_F(RegistryTest, SecondProcessCreatesByProgIdUntilUnregistered)
{
    EXPECT_EQ(RunClient("OrbelVideoOverlay.VideoOverlay"), 1) << "not registered: no class for the ProgID";
    ASSERT_EQ(m_oServer.pRegisterServer(), S_OK);
    EXPECT_EQ(RunClient("OrbelVideoOverlay.VideoOverlay"), 0);
    EXPECT_EQ(RunClient("OrbelVideoOverlay.VideoOverlay.1"), 0);
    ASSERT_EQ(m_oServer.pUnregisterServer(), S_OK);
    EXPECT_EQ(RunClient("OrbelVideoOverlay.VideoOverlay"), 1);
}

TEST_F(RegistryTest, DamagedFileFailsAndIsKept)
{
    const std::string damaged[] = {
        "not a registry\n",
        "orbel-registry 1\n\"orphan\"=\"value before any key\"\n",
        "orbel-registry 1\n[CLSID\\{x}]\n",            // a key without its parent
        "orbel-registry 1\n[CLSID]\n@=\"unterminated\n",
        "orbel-registry 1\n[CLSID]\n@=\"%00G1\"\n",     // a bad escape
        "orbel-registry 1\n[CLSID]\n[clsid]\n",          // the same key twice
    };
    for (const std::string& text : damaged) {
        SCOPED_TRACE(text);
        Write(m_sPath, text);
        // Registering and unregistering both have to notice the damage before they write, since
        // the content is compared after all three calls.
        EXPECT_EQ(m_oServer.pRegisterServer(), HRESULT_FROM_WIN32(ERROR_REGISTRY_CORRUPT));
        EXPECT_EQ(m_oServer.pUnregisterServer(), HRESULT_FROM_WIN32(ERROR_REGISTRY_CORRUPT));
        HKEY key = nullptr;
        // Reading reports the damage too, not a missing or an opened key, even where a well-formed
        // CLSID line comes before the bad one.
        EXPECT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, u"CLSID", 0, KEY_READ, &key), ERROR_REGISTRY_CORRUPT);
        EXPECT_EQ(Contents(m_sPath), text);
    }
}

TEST_F(RegistryTest, UnwritableLocationFailsAndLeavesNoFile)
{
    // The registry's directory is a plain file: nothing can be created there.
    const std::string blocker = m_sPath + ".dir";
    // A path through a plain file fails for a privileged user as well, unlike the permission check
    // further down.
    Write(blocker, "x");
    setenv("ORBEL_REGISTRY", (blocker + "/registry").c_str(), 1);
    EXPECT_TRUE(FAILED(m_oServer.pRegisterServer()));
    EXPECT_EQ(Contents(blocker), "x");
    setenv("ORBEL_REGISTRY", "relative/registry", 1);
    EXPECT_EQ(m_oServer.pRegisterServer(), HRESULT_FROM_WIN32(ERROR_INVALID_PARAMETER));

    // A registry the user may not write (not enforceable for a privileged user).
    setenv("ORBEL_REGISTRY", m_sPath.c_str(), 1);
    ASSERT_EQ(m_oServer.pRegisterServer(), S_OK);
    const std::string before = Contents(m_sPath);
    // Only the file becomes read-only, not its directory. The system would still allow replacing
    // it by a rename, so the denial expected below depends on the file's own mode being respected.
    chmod(m_sPath.c_str(), 0444);
    if (geteuid() != 0) {
        EXPECT_EQ(m_oServer.pUnregisterServer(), HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED));
        EXPECT_EQ(Contents(m_sPath), before);
    }
    // With the right to write restored, unregistering succeeds, so the refusal has left a usable
    // registry.
    chmod(m_sPath.c_str(), 0644);
    EXPECT_EQ(m_oServer.pUnregisterServer(), S_OK);
}

TEST_F(RegistryTest, NamesAndTextSurviveExactlyAndCompareWithoutCase)
{
    HKEY key = nullptr;
    // One call creates the parent and the subkey. The brackets in the name are also the marks that
    // enclose a key in the file.
    ASSERT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, u"Orbel Test\\Sub [1]", 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                              nullptr),
              ERROR_SUCCESS);
    // The quote and the percent sign have a meaning in the file's own syntax. The last symbol
    // takes two UTF-16 units, so the text has 26 units and is stored as (26 + 1) * 2 = 54 bytes.
    const std::u16string text = u"quote \" percent % \u00e9 \U0001F600 end";
    ASSERT_EQ(RegSetValueExW(key, u"Name", 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                             static_cast<DWORD>((text.size() + 1) * 2)),
              ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE) << "a closed handle is refused";

    ASSERT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, u"orbel test\\SUB [1]", 0, KEY_READ, &key), ERROR_SUCCESS);
    char16_t data[64] = {};
    // Too small on purpose: the call fails but answers the 54 bytes it needs.
    DWORD size = 4;
    DWORD type = 0;
    EXPECT_EQ(RegQueryValueExW(key, u"NAME", nullptr, &type, reinterpret_cast<BYTE*>(data), &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, (text.size() + 1) * 2);
    // The size is both input and output, so it must be set to the full 128 bytes again before the
    // second query.
    size = sizeof data;
    ASSERT_EQ(RegQueryValueExW(key, u"name", nullptr, &type, reinterpret_cast<BYTE*>(data), &size), ERROR_SUCCESS);
    EXPECT_EQ(std::u16string(data), text);
    RegCloseKey(key);
    EXPECT_EQ(RegDeleteKeyW(HKEY_CLASSES_ROOT, u"Orbel Test"), ERROR_ACCESS_DENIED) << "it has a subkey";
    EXPECT_EQ(RegDeleteTreeW(HKEY_CLASSES_ROOT, u"Orbel Test"), ERROR_SUCCESS);
    EXPECT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, u"Orbel Test", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    // The name is an a and a b with two backslashes between them, which leaves an empty part in
    // the path.
    EXPECT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, u"a\\\\b", 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_INVALID_PARAMETER);
}
