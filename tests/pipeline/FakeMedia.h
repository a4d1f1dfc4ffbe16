// Sources and sinks of a render without files: pictures made from the time, frames kept
// in memory, and failures at a chosen frame.
#pragma once

#include "IFrameSink.h"
#include "IPictureSource.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A BGRA picture of w x h for each time: a pattern that moves with t, or, for a still,
// the same frame at every time. PictureAt call number nFailAt (from 0) throws CToolError
// naming "source.fake"; -1 never.
class CFakeSource final : public IPictureSource {
public:
    CFakeSource(int nWidth, int nHeight, bool bStill, int64_t nFailAt = -1);

    ComPtr<IVideoFrame> PictureAt(double t) override;
    int Width() const noexcept override { return m_nWidth; }
    int Height() const noexcept override { return m_nHeight; }
    std::optional<double> Duration() const noexcept override { return std::nullopt; }
    std::optional<std::pair<int, int>> FrameRate() const noexcept override { return std::nullopt; }

    // PictureAt calls begun, read from any thread.
    int64_t Calls() const noexcept { return m_nCalls.load(); }

private:
    int m_nWidth;
    int m_nHeight;
    bool m_bStill;
    int64_t m_nFailAt;
    std::atomic<int64_t> m_nCalls{0};
    ComPtr<IVideoFrame> m_pStill;
};

// Keeps the bytes of every frame written. Write number nFailWriteAt (from 0) throws
// CToolError naming "sink.fake", as does Finish when bFailFinish. A pacer, when given,
// runs at each Write before anything else (to slow the sink or to look at the render).
class CFakeSink final : public IFrameSink {
public:
    explicit CFakeSink(int64_t nFailWriteAt = -1, bool bFailFinish = false);

    void Write(IVideoFrame* pFrame, int64_t nIndex) override;
    void Finish() override;

    std::function<void(int64_t nIndex)> m_fnPacer;
    std::vector<std::vector<uint8_t>> m_oFrames;
    std::vector<int64_t> m_oIndices;
    bool m_bFinished = false;

private:
    int64_t m_nFailWriteAt;
    bool m_bFailFinish;
};
