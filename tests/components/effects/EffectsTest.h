// Helpers of the effects processor's tests: pictures as the tests see them, frames made
// of them and read back, descriptions, and a checksum.
#pragma once

#include "components/MediaTest.h"

#include <media/Bstr.h>
#include <media/ComPtr.h>
#include <media/Variant.h>

#include <cstdint>
#include <ostream>
#include <random>
#include <string_view>
#include <vector>

// BGRA pixels, top row first, no padding.
struct Picture {
    LONG m_nWidth = 0;
    LONG m_nHeight = 0;
    std::vector<BYTE> m_oPixels;

    BYTE* At(LONG x, LONG y) { return &m_oPixels[4 * (std::size_t(y) * m_nWidth + x)]; }
    const BYTE* At(LONG x, LONG y) const { return &m_oPixels[4 * (std::size_t(y) * m_nWidth + x)]; }
    bool operator==(const Picture&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Picture& picture);

Picture RandomPicture(LONG width, LONG height, std::mt19937& random);

// The frame's row y from the top, whatever its row order.
// A frame of the code (CSP_BGRA with or without CSP_VFLIP) showing the picture.
ComPtr<IVideoFrame> FrameOf(const Picture& picture, LONG code);
// The picture a BGRA frame shows.
Picture PictureOf(IVideoFrame* frame);

// A new effects processor; fails the test when it cannot be made.
ComPtr<IImageEffects> NewEffects();

// A media test with an effects processor of its own, m_pEffects, made before each test
// and released before the media library's tear-down.
class EffectsFixture : public MediaTest {
protected:
    void SetUp() override
    {
        MediaTest::SetUp();
        m_pEffects = NewEffects();
        ASSERT_TRUE(m_pEffects);
    }
    void TearDown() override
    {
        m_pEffects.Reset();
        MediaTest::TearDown();
    }

    ComPtr<IImageEffects> m_pEffects;
};
// LoadEffect with the text; the flag it gives, and its result in *pResult when asked.
bool Load(IImageEffects* effects, std::u16string_view text, HRESULT* pResult = nullptr);
// SetSource with a VT_UNKNOWN variant of the frame (null: a null VT_UNKNOWN).
HRESULT SetInput(IImageEffects* effects, LONG input, IUnknown* frame);
// Process and GetResult: the output frame, or null (with the failure recorded) when
// there is none.
ComPtr<IVideoFrame> ProcessAndFetch(IImageEffects* effects);

// The VideoCompose description as the overlay writes it: "%f" for the length.
std::u16string ComposeText(double duration, int effect);

// CRC-32 (the polynomial of zlib) of bytes, continuing from crc.
uint32_t Crc32(const BYTE* bytes, std::size_t count, uint32_t crc = 0);
