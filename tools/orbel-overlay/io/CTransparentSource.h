// The background of a render with --background none: every picture fully transparent
// BGRA (alpha 0, black), so that the output holds the overlay alone with its alpha.
#pragma once

#include "IPictureSource.h"

#include <string_view>

// True when a --background value asks for no background: "none" ("./none" names a file).
bool IsNoBackground(std::string_view sValue) noexcept;

class CTransparentSource final : public IPictureSource {
public:
    CTransparentSource(int nWidth, int nHeight);

    // One picture for every time; callers draw into copies of it.
    ComPtr<IVideoFrame> PictureAt(double t) override;
    int Width() const noexcept override { return m_nWidth; }
    int Height() const noexcept override { return m_nHeight; }
    std::optional<double> Duration() const noexcept override { return std::nullopt; }
    std::optional<std::pair<int, int>> FrameRate() const noexcept override { return std::nullopt; }

private:
    int m_nWidth;
    int m_nHeight;
    ComPtr<IVideoFrame> m_pPicture; // made at the first call, on the decoding thread
};
