// The Reg*W calls over the registry file. An open key is a handle that names its path;
// each call reads the file afresh, so that every process sees every other's changes.
#include "RegistryFile.h"

#include <cstring>
#include <mutex>
#include <new>
#include <set>
#include <string>

// What an HKEY points to. The path is relative to HKEY_CLASSES_ROOT and is fixed once the handle
// is made, so a handle goes on naming its path after the key itself has been deleted; later calls
// must check that the key still exists.
struct HKEY__ {
    std::u16string sPath;
};

namespace {

// Handles handed out and not yet closed, so that a stale or made-up handle is refused
// rather than followed.
std::mutex g_oHandleLock;
// The set owns its handles: OpenHandle inserts them, RegCloseKey erases and deletes them, both
// under the lock above.
std::set<HKEY> g_oHandles;

// Copies the path out under the lock, because another thread may close the handle and free its
// string as soon as the lock is released.
bool PathOf(HKEY key, std::u16string& path)
{
    if (key == HKEY_CLASSES_ROOT) {
        path.clear();
        return true;
    }
    std::lock_guard<std::mutex> guard(g_oHandleLock);
    // The lookup compares the pointer's value only; key is dereferenced after it has been found,
    // never before.
    if (!g_oHandles.count(key))
        return false;
    path = key->sPath;
    return true;
}

// Registers a new handle for path. On success the caller owns it and has to give it back through
// RegCloseKey.
LONG OpenHandle(std::u16string path, PHKEY result)
{
    auto* key = new (std::nothrow) HKEY__{std::move(path)};
    if (!key)
        return ERROR_OUTOFMEMORY;
    try {
        std::lock_guard<std::mutex> guard(g_oHandleLock);
        g_oHandles.insert(key);
    } catch (...) {
        // The insertion can throw for lack of memory, and the set does not own the key yet, so it
        // is freed here.
        delete key;
        return ERROR_OUTOFMEMORY;
    }
    *result = key;
    return ERROR_SUCCESS;
}

// The path of hKey joined with lpSubKey; false when the handle or the path is invalid.
LONG Join(HKEY key, LPCWSTR sub, std::u16string& path)
{
    if (!PathOf(key, path))
        return ERROR_INVALID_HANDLE;
    if (sub && sub[0] != 0) {
        // The tail is checked before joining, so a leading, trailing or doubled backslash is
        // refused and the joined path keeps non-empty components.
        const std::u16string_view tail(sub);
        if (!CRegistryStore::IsValidPath(tail))
            return ERROR_INVALID_PARAMETER;
        // An empty base gets no separator: CLSID opened from the root stays CLSID, while X opened
        // from CLSID becomes CLSID\X.
        path = path.empty() ? std::u16string(tail) : path + u'\\' + std::u16string(tail);
    }
    return ERROR_SUCCESS;
}

// Runs a call's body, turning memory exhaustion into its code.
template <class Body>
LONG Guarded(Body&& body) noexcept
{
    // The function is noexcept, so an exception that escaped from here would end the process;
    // callers of the Reg calls get an error code instead.
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return ERROR_OUTOFMEMORY;
    } catch (...) {
        return ERROR_WRITE_FAULT;
    }
}

// A null name and an empty one both stand for the default value.
std::u16string NameOf(LPCWSTR name)
{
    return name ? std::u16string(name) : std::u16string();
}

} // namespace

// Creates or opens a key in one locked update, then makes the handle after the lock is released.
// The handle's own path is kept apart in base, because the update has to check it separately from
// the joined path.
STDAPI_(LSTATUS) RegCreateKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD Reserved, LPWSTR lpClass, DWORD dwOptions,
                                 REGSAM samDesired, void* lpSecurityAttributes, PHKEY phkResult,
                                 LPDWORD lpdwDisposition)
{
    if (!phkResult)
        return ERROR_INVALID_PARAMETER;
    *phkResult = nullptr;
    return Guarded([&] {
        std::u16string base;
        std::u16string path;
        if (!PathOf(hKey, base))
            return ERROR_INVALID_HANDLE;
        LONG result = Join(hKey, lpSubKey, path);
        if (result != ERROR_SUCCESS)
            return result;
        bool created = false;
        result = RegistryFile::Update([&](CRegistryStore& store, bool& changed) {
            // CreateKey fills in missing parents. Without this test, creating B through a handle
            // to a deleted key A would quietly bring A back.
            if (!store.HasKey(base))
                return ERROR_KEY_DELETED;
            // When the key was already there, changed stays false and Update leaves the file
            // unwritten.
            changed = created = store.CreateKey(path);
            return ERROR_SUCCESS;
        });
        if (result != ERROR_SUCCESS)
            return result;
        if (lpdwDisposition)
            *lpdwDisposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
        return OpenHandle(std::move(path), phkResult);
    });
}

// Existence is checked against one reading of the file, without the lock. Another process may
// delete the key straight afterwards, which is why the calls that use the handle look the key up
// again.
STDAPI_(LSTATUS) RegOpenKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD ulOptions, REGSAM samDesired, PHKEY phkResult)
{
    if (!phkResult)
        return ERROR_INVALID_PARAMETER;
    *phkResult = nullptr;
    return Guarded([&] {
        std::u16string path;
        LONG result = Join(hKey, lpSubKey, path);
        if (result != ERROR_SUCCESS)
            return result;
        CRegistryStore store;
        result = RegistryFile::Read(store);
        if (result != ERROR_SUCCESS)
            return result;
        if (!store.HasKey(path))
            return ERROR_FILE_NOT_FOUND;
        return OpenHandle(std::move(path), phkResult);
    });
}

STDAPI_(LSTATUS) RegCloseKey(HKEY hKey)
{
    // The root is a predefined value that OpenHandle never put in the set, so closing it does
    // nothing.
    if (hKey == HKEY_CLASSES_ROOT)
        return ERROR_SUCCESS;
    std::lock_guard<std::mutex> guard(g_oHandleLock);
    // Erasing and deleting happen under one lock, so PathOf cannot be reading the path while it is
    // freed, and a second close finds nothing to erase.
    if (g_oHandles.erase(hKey) == 0)
        return ERROR_INVALID_HANDLE;
    delete hKey;
    return ERROR_SUCCESS;
}

STDAPI_(LSTATUS) RegSetValueExW(HKEY hKey, LPCWSTR lpValueName, DWORD Reserved, DWORD dwType, const BYTE* lpData,
                                DWORD cbData)
{
    return Guarded([&] {
        std::u16string path;
        if (!PathOf(hKey, path))
            return ERROR_INVALID_HANDLE;
        // The value is built and checked in full before Update, so bad arguments are refused
        // without taking the file lock.
        CRegistryValue value;
        value.sName = NameOf(lpValueName);
        value.nType = dwType;
        if (cbData > 0 && !lpData)
            return ERROR_INVALID_PARAMETER;
        if (dwType == REG_SZ) {
            // cbData counts bytes. The two letters ab with their terminator arrive as 6 bytes,
            // giving 3 units here and 2 once the terminator is dropped below; an odd last byte is
            // ignored by the division.
            value.sText.resize(cbData / sizeof(char16_t));
            // With no data lpData may be null, and memcpy must not be given a null pointer even
            // for zero bytes.
            if (cbData >= sizeof(char16_t))
                std::memcpy(value.sText.data(), lpData, value.sText.size() * sizeof(char16_t));
            // Dropping trailing nulls stores the same text whether or not the caller counted the
            // terminator; RegQueryValueExW adds one back.
            while (!value.sText.empty() && value.sText.back() == 0)
                value.sText.pop_back();
        } else if (dwType == REG_DWORD && cbData == sizeof(DWORD)) {
            std::memcpy(&value.nNumber, lpData, sizeof(DWORD));
        } else {
            // The text form of the store has just two kinds of value, so other types, and a
            // REG_DWORD of another length, cannot be kept.
            return ERROR_INVALID_PARAMETER;
        }
        return RegistryFile::Update([&](CRegistryStore& store, bool& changed) {
            CRegistryKey* key = store.FindKey(path);
            if (!path.empty() && !key)
                return ERROR_KEY_DELETED;
            if (!key)
                return ERROR_ACCESS_DENIED; // the root holds no values here
            // FindValue ignores ASCII case. The whole value is replaced, so the new type and the
            // new spelling of the name take effect too.
            if (CRegistryValue* existing = key->FindValue(value.sName))
                *existing = value;
            else
                key->oValues.push_back(value);
            changed = true;
            return ERROR_SUCCESS;
        });
    });
}

// Serves size queries and reads alike. With a null lpData it reports type and size only; with a
// buffer, lpcbData gives the room on entry and the value's size on return.
STDAPI_(LSTATUS) RegQueryValueExW(HKEY hKey, LPCWSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData,
                                  LPDWORD lpcbData)
{
    if (lpData && !lpcbData)
        return ERROR_INVALID_PARAMETER;
    return Guarded([&] {
        std::u16string path;
        if (!PathOf(hKey, path))
            return ERROR_INVALID_HANDLE;
        CRegistryStore store;
        LONG result = RegistryFile::Read(store);
        if (result != ERROR_SUCCESS)
            return result;
        CRegistryKey* key = store.FindKey(path);
        if (!key)
            return path.empty() ? ERROR_FILE_NOT_FOUND : ERROR_KEY_DELETED;
        const CRegistryValue* value = key->FindValue(NameOf(lpValueName));
        if (!value)
            return ERROR_FILE_NOT_FOUND;
        if (lpType)
            *lpType = value->nType;
        const bool text = value->nType == REG_SZ;
        // The size is in bytes and includes the terminator: abc takes (3 + 1) * 2 = 8.
        const std::size_t size = text ? (value->sText.size() + 1) * sizeof(char16_t) : sizeof(DWORD);
        if (size > 0xFFFFFFFFu)
            return ERROR_MORE_DATA;
        if (!lpcbData)
            return ERROR_SUCCESS;
        // The caller's room has to be saved first, as the next statement overwrites it with the
        // needed size.
        const DWORD room = *lpcbData;
        *lpcbData = static_cast<DWORD>(size);
        if (!lpData)
            return ERROR_SUCCESS;
        // The needed size has already been handed back, so the caller can allocate that much and
        // call again.
        if (room < size)
            return ERROR_MORE_DATA;
        if (text) {
            std::memcpy(lpData, value->sText.c_str(), size);
        } else {
            std::memcpy(lpData, &value->nNumber, sizeof(DWORD));
        }
        return ERROR_SUCCESS;
    });
}

STDAPI_(LSTATUS) RegDeleteValueW(HKEY hKey, LPCWSTR lpValueName)
{
    return Guarded([&] {
        std::u16string path;
        if (!PathOf(hKey, path))
            return ERROR_INVALID_HANDLE;
        const std::u16string name = NameOf(lpValueName);
        return RegistryFile::Update([&](CRegistryStore& store, bool& changed) {
            CRegistryKey* key = store.FindKey(path);
            if (!key)
                return path.empty() ? ERROR_FILE_NOT_FOUND : ERROR_KEY_DELETED;
            const CRegistryValue* value = key->FindValue(name);
            if (!value)
                return ERROR_FILE_NOT_FOUND;
            // FindValue returns a pointer into the vector's contiguous storage, so subtracting
            // data() gives the index to erase. The pointer is invalid afterwards.
            key->oValues.erase(key->oValues.begin() + (value - key->oValues.data()));
            changed = true;
            return ERROR_SUCCESS;
        });
    });
}

// Deletes a single named key. An empty name is refused, so the handle's own key cannot be removed
// through this call.
STDAPI_(LSTATUS) RegDeleteKeyW(HKEY hKey, LPCWSTR lpSubKey)
{
    if (!lpSubKey || lpSubKey[0] == 0)
        return ERROR_INVALID_PARAMETER;
    return Guarded([&] {
        std::u16string path;
        const LONG result = Join(hKey, lpSubKey, path);
        if (result != ERROR_SUCCESS)
            return result;
        return RegistryFile::Update([&](CRegistryStore& store, bool& changed) {
            if (!store.HasKey(path))
                return ERROR_FILE_NOT_FOUND;
            // Deleting a key that has subkeys would leave them without a parent, and Parse refuses
            // a file in that state.
            if (store.HasSubkeys(path))
                return ERROR_ACCESS_DENIED;
            store.DeleteTree(path, false);
            changed = true;
            return ERROR_SUCCESS;
        });
    });
}

STDAPI_(LSTATUS) RegDeleteTreeW(HKEY hKey, LPCWSTR lpSubKey)
{
    return Guarded([&] {
        std::u16string path;
        const LONG result = Join(hKey, lpSubKey, path);
        if (result != ERROR_SUCCESS)
            return result;
        // Without a subkey name the handle's own key is emptied but kept; a named subkey is
        // removed together with its contents.
        const bool keepKey = !lpSubKey || lpSubKey[0] == 0;
        return RegistryFile::Update([&](CRegistryStore& store, bool& changed) {
            // In the first case the missing key is the one the handle stands for, in the second it
            // is the one the caller named.
            if (!store.HasKey(path))
                return keepKey ? ERROR_KEY_DELETED : ERROR_FILE_NOT_FOUND;
            store.DeleteTree(path, keepKey);
            changed = true;
            return ERROR_SUCCESS;
        });
    });
}

// The index counts the immediate subkeys in folded order, worked out anew on each call. Adding or
// deleting keys between calls therefore shifts it: once item 0 is deleted, the former item 1 is
// item 0, and a caller that moves on to index 1 skips it.
STDAPI_(LSTATUS) RegEnumKeyExW(HKEY hKey, DWORD dwIndex, LPWSTR lpName, LPDWORD lpcchName, LPDWORD lpReserved,
                               LPWSTR lpClass, LPDWORD lpcchClass, void* lpftLastWriteTime)
{
    if (!lpName || !lpcchName)
        return ERROR_INVALID_PARAMETER;
    return Guarded([&] {
        std::u16string path;
        if (!PathOf(hKey, path))
            return ERROR_INVALID_HANDLE;
        CRegistryStore store;
        const LONG result = RegistryFile::Read(store);
        if (result != ERROR_SUCCESS)
            return result;
        if (!store.HasKey(path))
            return ERROR_KEY_DELETED;
        const std::vector<std::u16string> names = store.Subkeys(path);
        if (dwIndex >= names.size())
            return ERROR_NO_MORE_ITEMS;
        const std::u16string& name = names[dwIndex];
        // On entry the count includes room for the terminator, on return it does not: a name of 5
        // characters needs 6 and reports 5.
        if (*lpcchName <= name.size())
            return ERROR_MORE_DATA;
        std::memcpy(lpName, name.c_str(), (name.size() + 1) * sizeof(char16_t));
        *lpcchName = static_cast<DWORD>(name.size());
        // The store keeps no class for a key, so its length is reported as zero.
        if (lpcchClass)
            *lpcchClass = 0;
        return ERROR_SUCCESS;
    });
}
