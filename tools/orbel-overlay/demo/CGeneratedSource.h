// Pictures made by a function of time instead of read from a file (the demo's inputs).
#pragma once

#include "IPictureSource.h"

#include <functional>

class CGeneratedSource final : public IPictureSource {
public:
    using Painter = std::function<ComPtr<IVideoFrame>(double t)>;

    // A still paints once, at time 0; a moving source paints at every call.
    CGeneratedSource(int nWidth, int nHeight, bool bStill, Painter painter);

    ComPtr<IVideoFrame> PictureAt(double t) override;
    int Width() const noexcept override { return m_nWidth; }
    int Height() const noexcept override { return m_nHeight; }
    std::optional<double> Duration() const noexcept override { return std::nullopt; }
    std::optional<std::pair<int, int>> FrameRate() const noexcept override { return std::nullopt; }

private:
    int m_nWidth;
    int m_nHeight;
    bool m_bStill;
    Painter m_oPainter;
    ComPtr<IVideoFrame> m_pStill;
};
