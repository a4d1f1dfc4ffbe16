#include "PixelMemory.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>

namespace OrbelGdiplus {
namespace {

// Blocks of at least kSmallest bytes are kept, up to kKept of them and kMostBytes in all;
// a newly given-back block takes the place of the oldest.
constexpr std::size_t kSmallest = 1 << 20;
constexpr std::size_t kKept = 4;
constexpr std::size_t kMostBytes = std::size_t{256} << 20;

class CKeptBlocks {
public:
    // Never destroyed, so that bitmaps released during the process's exit find it.
    static CKeptBlocks& Instance()
    {
        static auto* blocks = new CKeptBlocks;
        return *blocks;
    }

    // A kept block of exactly size bytes, or null.
    unsigned char* Take(std::size_t size) noexcept
    {
        std::lock_guard<std::mutex> guard(m_oLock);
        for (std::size_t i = 0; i < m_nCount; ++i)
            if (m_oBlocks[i].nSize == size) {
                unsigned char* block = m_oBlocks[i].pBytes;
                Remove(i);
                return block;
            }
        return nullptr;
    }

    // Keeps the block, or frees it (or the oldest kept) when it does not fit.
    void Give(unsigned char* block, std::size_t size) noexcept
    {
        if (size < kSmallest || size > kMostBytes) {
            std::free(block);
            return;
        }
        std::lock_guard<std::mutex> guard(m_oLock);
        while (m_nCount > 0 && (m_nCount == kKept || m_nBytes + size > kMostBytes)) {
            std::free(m_oBlocks[0].pBytes);
            Remove(0);
        }
        m_oBlocks[m_nCount++] = {block, size};
        m_nBytes += size;
    }

private:
    struct Block {
        unsigned char* pBytes;
        std::size_t nSize;
    };

    void Remove(std::size_t i) noexcept
    {
        m_nBytes -= m_oBlocks[i].nSize;
        for (std::size_t k = i + 1; k < m_nCount; ++k)
            m_oBlocks[k - 1] = m_oBlocks[k];
        --m_nCount;
    }

    std::mutex m_oLock;
    Block m_oBlocks[kKept] = {};
    std::size_t m_nCount = 0;
    std::size_t m_nBytes = 0;
};

} // namespace

CPixelBlock::CPixelBlock(std::size_t bytes) noexcept
    : m_nSize(bytes)
{
    m_pBytes = CKeptBlocks::Instance().Take(bytes);
    if (m_pBytes)
        std::memset(m_pBytes, 0, bytes);
    else
        m_pBytes = static_cast<unsigned char*>(std::calloc(bytes, 1));
}

CPixelBlock::CPixelBlock(CPixelBlock&& other) noexcept
    : m_pBytes(std::exchange(other.m_pBytes, nullptr))
    , m_nSize(std::exchange(other.m_nSize, 0))
{
}

CPixelBlock::~CPixelBlock()
{
    if (m_pBytes)
        CKeptBlocks::Instance().Give(m_pBytes, m_nSize);
}

} // namespace OrbelGdiplus
