/*
 * Loads the plugin into the test process and hands out its entry points, and provides the helpers
 * that make pictures and files and measure the red in a rendered picture. The first call of Frei0r
 * opens the library, looks up the entries and runs f0r_init, so the plugin is initialised before a
 * test constructs an instance; later calls return the same table. A failure is recorded without
 * stopping the caller, so the table may hold null entries.
 */
#include "Frei0rLibrary.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

namespace {

// F is deduced from the table's field, so the address takes the type that frei0r.h declares for
// that function.
template <class F>
void Bind(void* library, const char* name, F& entry)
{
    entry = reinterpret_cast<F>(dlsym(library, name));
    EXPECT_NE(entry, nullptr) << name;
}

} // namespace

const Frei0rLibrary& Frei0r()
{
    static const Frei0rLibrary library = [] {
        Frei0rLibrary entries;
        // RTLD_NOW makes an unresolved symbol fail here and not in the middle of a test. The
        // handle is never closed, because the table's pointers must stay valid until the process
        // ends.
        void* handle = dlopen(ORBEL_FREI0R_PLUGIN, RTLD_NOW | RTLD_LOCAL);
        EXPECT_NE(handle, nullptr) << dlerror();
        if (!handle)
            return entries;
        Bind(handle, "f0r_init", entries.m_pInit);
        Bind(handle, "f0r_deinit", entries.m_pDeinit);
        Bind(handle, "f0r_get_plugin_info", entries.m_pPluginInfo);
        Bind(handle, "f0r_get_param_info", entries.m_pParamInfo);
        Bind(handle, "f0r_construct", entries.m_pConstruct);
        Bind(handle, "f0r_destruct", entries.m_pDestruct);
        Bind(handle, "f0r_set_param_value", entries.m_pSetParam);
        Bind(handle, "f0r_get_param_value", entries.m_pGetParam);
        Bind(handle, "f0r_update2", entries.m_pUpdate2);
        if (entries.m_pInit) {
            EXPECT_EQ(entries.m_pInit(), 1);
        }
        return entries;
    }();
    // Stands outside the initialiser, which runs once, so that every test asking for a broken
    // plugin fails and not just the first.
    if (!library.m_pUpdate2 || !library.m_pConstruct || !library.m_pSetParam || !library.m_pGetParam)
        ADD_FAILURE() << "the plugin does not load";
    return library;
}

std::vector<uint8_t> SolidRgba(unsigned nWidth, unsigned nHeight, uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    // Widened before multiplying, so that the size is not computed in 32 bits.
    std::vector<uint8_t> pixels(static_cast<size_t>(nWidth) * nHeight * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = r;
        pixels[i + 1] = g;
        pixels[i + 2] = b;
        pixels[i + 3] = a;
    }
    return pixels;
}

RedBlob RedPixels(const uint8_t* pPixels, unsigned nWidth, unsigned nHeight, unsigned nChannels)
{
    double n = 0, sx = 0, sy = 0;
    for (unsigned y = 0; y < nHeight; ++y)
        for (unsigned x = 0; x < nWidth; ++x) {
            const uint8_t* p = pPixels + (static_cast<size_t>(y) * nWidth + x) * nChannels;
            // Green and blue must be low as well, so that white does not count; a dark grey of 64
            // fails on its red.
            if (p[0] > 128 && p[1] < 100 && p[2] < 100) {
                n += 1;
                // Pixel centres: two red pixels at x 0 and 1 give (0.5 + 1.5) / 2 = 1, the edge
                // between them.
                sx += x + 0.5;
                sy += y + 0.5;
            }
        }
    RedBlob blob;
    // Without a red pixel the blob stays all zero and nothing is divided by 0.
    if (n > 0) {
        blob.m_dArea = n;
        blob.m_dX = sx / n;
        blob.m_dY = sy / n;
    }
    return blob;
}

std::string WriteTextFile(const std::string& sFolder, const std::string& sName, const std::string& sText)
{
    const std::string path = sFolder + "/" + sName;
    std::ofstream(path, std::ios::binary) << sText;
    return path;
}

CTempFolder::CTempFolder()
{
    // mkdtemp writes the name into this array, so it cannot be a constant. If it fails the path
    // stays empty and the destructor removes nothing.
    char pattern[] = "/tmp/orbel-frei0r-XXXXXX";
    if (mkdtemp(pattern))
        m_sPath = pattern;
    EXPECT_FALSE(m_sPath.empty());
}

CTempFolder::~CTempFolder()
{
    // With an error code given, a failed removal is not thrown out of the destructor.
    std::error_code ignored;
    if (!m_sPath.empty())
        std::filesystem::remove_all(m_sPath, ignored);
}
