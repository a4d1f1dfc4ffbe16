// The frei0r plugin loaded as a frei0r host loads it: dlopen by path, entry points by name.
#pragma once

extern "C" {
#include <frei0r.h>
}

#include <cstdint>
#include <string>
#include <vector>

struct Frei0rLibrary {
    decltype(&f0r_init) m_pInit = nullptr;
    decltype(&f0r_deinit) m_pDeinit = nullptr;
    decltype(&f0r_get_plugin_info) m_pPluginInfo = nullptr;
    decltype(&f0r_get_param_info) m_pParamInfo = nullptr;
    decltype(&f0r_construct) m_pConstruct = nullptr;
    decltype(&f0r_destruct) m_pDestruct = nullptr;
    decltype(&f0r_set_param_value) m_pSetParam = nullptr;
    decltype(&f0r_get_param_value) m_pGetParam = nullptr;
    decltype(&f0r_update2) m_pUpdate2 = nullptr;
};

// The plugin built beside the tests, loaded once for the process (as hosts keep it);
// every entry point non-null or the test fails.
const Frei0rLibrary& Frei0r();

// An RGBA8888 picture (bytes R, G, B, A) of one colour.
std::vector<uint8_t> SolidRgba(unsigned nWidth, unsigned nHeight, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255);

// The red pixels of a picture of nChannels bytes a pixel, red first: their count and
// centroid (pixel centres at .5).
struct RedBlob {
    double m_dArea = 0, m_dX = 0, m_dY = 0;
};
RedBlob RedPixels(const uint8_t* pPixels, unsigned nWidth, unsigned nHeight, unsigned nChannels);

// A file of the text in the folder; its path.
std::string WriteTextFile(const std::string& sFolder, const std::string& sName, const std::string& sText);

// A fresh folder under /tmp, removed by the returned object's destructor.
class CTempFolder {
public:
    CTempFolder();
    ~CTempFolder();
    CTempFolder(const CTempFolder&) = delete;
    CTempFolder& operator=(const CTempFolder&) = delete;
    const std::string& Path() const noexcept { return m_sPath; }

private:
    std::string m_sPath;
};
