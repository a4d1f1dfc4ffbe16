/*
 * Makes pictures by formula and keeps written frames as bytes, so renders can be compared exactly
 * without files. The source counts its calls and the sink its stored frames; each throws when its
 * count reaches the chosen number. A still is built once and then shared, while a moving picture
 * is a new frame at each call.
 */
#include "FakeMedia.h"

#include "ToolError.h"
#include "support/RealFrames.h"

#include <cmath>

CFakeSource::CFakeSource(int nWidth, int nHeight, bool bStill, int64_t nFailAt)
    : m_nWidth(nWidth), m_nHeight(nHeight), m_bStill(bStill), m_nFailAt(nFailAt)
{
}

ComPtr<IVideoFrame> CFakeSource::PictureAt(double t)
{
    // Counted before the failure check, so a failing call counts too; that check precedes the
    // cached still, so a still can also fail late.
    const int64_t call = m_nCalls.fetch_add(1);
    if (call == m_nFailAt)
        throw CToolError("source.fake", "cannot read picture " + std::to_string(call));
    if (m_bStill && m_pStill)
        return m_pStill;
    // A still: a key-green field with a red and blue block in the middle; a moving
    // source: gradients that shift by the frame.
    const int shift = static_cast<int>(std::lround(t * 25.0));
    std::vector<BYTE> pixels(static_cast<size_t>(m_nWidth) * m_nHeight * 4);
    for (int y = 0; y < m_nHeight; ++y)
        for (int x = 0; x < m_nWidth; ++x) {
            BYTE* p = &pixels[(static_cast<size_t>(y) * m_nWidth + x) * 4];
            // Strict on all sides: a 24x16 still has its block at x 7 to 17 and y 5 to 11.
            const bool inner = x > m_nWidth / 4 && x < 3 * m_nWidth / 4 && y > m_nHeight / 4 && y < 3 * m_nHeight / 4;
            if (m_bStill) {
                p[0] = inner ? static_cast<BYTE>(40 + 4 * x) : 0;
                p[1] = inner ? 30 : 255;
                p[2] = inner ? static_cast<BYTE>(220 - 3 * y) : 0;
            } else {
                // The casts keep the low eight bits, so gradients wrap: at t = 4 the shift is 100,
                // and x = 63 gives 289, stored as 33.
                p[0] = static_cast<BYTE>(x * 3 + shift);
                p[1] = static_cast<BYTE>(y * 5 + 2 * shift);
                p[2] = static_cast<BYTE>((x + y) * 2 - shift);
            }
            p[3] = 255;
        }
    ComPtr<IVideoFrame> frame = MakeFrame(m_nWidth, m_nHeight, pixels);
    if (m_bStill)
        m_pStill = frame;
    return frame;
}

CFakeSink::CFakeSink(int64_t nFailWriteAt, bool bFailFinish) : m_nFailWriteAt(nFailWriteAt), m_bFailFinish(bFailFinish)
{
}

void CFakeSink::Write(IVideoFrame* pFrame, int64_t nIndex)
{
    if (m_fnPacer)
        m_fnPacer(nIndex);
    // A failed write stores nothing, so the count stays and later writes fail too.
    if (static_cast<int64_t>(m_oFrames.size()) == m_nFailWriteAt)
        throw CToolError("sink.fake", "cannot write frame " + std::to_string(nIndex));
    m_oFrames.push_back(FramePixels(pFrame));
    m_oIndices.push_back(nIndex);
}

void CFakeSink::Finish()
{
    if (m_bFailFinish)
        throw CToolError("sink.fake", "cannot finish");
    m_bFinished = true;
}
