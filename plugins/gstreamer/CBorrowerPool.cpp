/*
 * Take hands out a waiting frame that matches the layout or makes a new one, and GiveBack detaches
 * a returned frame from its memory before keeping it.
 */
#include "CBorrowerPool.h"

#include "FramePlanes.h"

ComPtr<IVideoFrame> CBorrowerPool::Take(const GstVideoInfo& layout)
{
    {
        std::lock_guard<std::mutex> hold(m_oLock);
        for (auto it = m_aFree.begin(); it != m_aFree.end(); ++it)
            if (FrameMatches(it->Get(), layout)) {
                ComPtr<IVideoFrame> frame = std::move(*it);
                m_aFree.erase(it);
                return frame;
            }
    }
    return NewShapedFrame(layout);
}

void CBorrowerPool::GiveBack(ComPtr<IVideoFrame> pFrame) noexcept
{
    // Without a buffer, the frame can no longer reach the memory it borrowed.
    if (FAILED(pFrame->AllocateBuffer(0)))
        return;
    std::lock_guard<std::mutex> hold(m_oLock);
    if (m_aFree.size() >= kKept)
        m_aFree.erase(m_aFree.begin());
    m_aFree.push_back(std::move(pFrame));
}

void CBorrowerPool::Clear() noexcept
{
    // Declared before the guard and so destroyed after it: the frames are released with the mutex
    // already unlocked.
    std::vector<ComPtr<IVideoFrame>> frames;
    std::lock_guard<std::mutex> hold(m_oLock);
    frames.swap(m_aFree);
}
