/*
 * Moves test pictures into BGRA frames and back row by row, and drives an effects processor
 * through its COM interface. A typical test creates the processor, sets its inputs, loads a
 * description, then processes and turns the fetched frame back into a picture for comparison.
 * Failed checks are recorded without ending the test, so callers must test returned pointers for
 * null themselves.
 */
#include "EffectsTest.h"

#include <xml/TextConversion.h>

#include <cstdio>

std::ostream& operator<<(std::ostream& out, const Picture& picture)
{
    out << picture.m_nWidth << "x" << picture.m_nHeight;
    // Stops after 64 bytes, or 16 pixels, to keep failure messages short.
    for (std::size_t i = 0; i < picture.m_oPixels.size() && i < 64; ++i)
        out << (i % 4 ? "," : " ") << int(picture.m_oPixels[i]);
    return out;
}

Picture RandomPicture(LONG width, LONG height, std::mt19937& random)
{
    Picture picture{width, height, std::vector<BYTE>(4 * std::size_t(width) * height)};
    for (BYTE& b : picture.m_oPixels)
        b = static_cast<BYTE>(random());
    return picture;
}

ComPtr<IVideoFrame> FrameOf(const Picture& picture, LONG code)
{
    ComPtr<IVideoFrame> frame = NewBgraFrame(code, picture.m_nWidth, picture.m_nHeight);
    // With no width the pixel vector is empty, and At would index outside it.
    if (frame && picture.m_nWidth > 0)
        for (LONG y = 0; y < picture.m_nHeight; ++y)
            std::copy_n(picture.At(0, y), 4 * std::size_t(picture.m_nWidth), FrameRow(frame.Get(), y));
    return frame;
}

Picture PictureOf(IVideoFrame* frame)
{
    Picture picture;
    EXPECT_HR(S_OK, frame->GetWidth(&picture.m_nWidth));
    EXPECT_HR(S_OK, frame->GetHeight(&picture.m_nHeight));
    picture.m_oPixels.resize(4 * std::size_t(picture.m_nWidth) * picture.m_nHeight);
    if (picture.m_nWidth > 0)
        for (LONG y = 0; y < picture.m_nHeight; ++y)
            std::copy_n(FrameRow(frame, y), 4 * std::size_t(picture.m_nWidth), picture.At(0, y));
    return picture;
}

ComPtr<IImageEffects> NewEffects()
{
    ComPtr<IImageEffects> effects;
    EXPECT_HR(S_OK, CoCreateInstance(CLSID_CImageEffects, nullptr, CLSCTX_ALL, IID_IImageEffects, effects.PutVoid()));
    return effects;
}

bool Load(IImageEffects* effects, std::u16string_view text, HRESULT* pResult)
{
    Bstr description(text);
    // Neither VARIANT_TRUE (-1) nor VARIANT_FALSE (0), so a flag left unwritten is noticed below.
    VARIANT_BOOL accepted = 12345;
    const HRESULT hr = effects->LoadEffect(description.Get(), &accepted);
    if (pResult)
        *pResult = hr;
    EXPECT_TRUE(accepted == VARIANT_TRUE || accepted == VARIANT_FALSE) << "the flag is always written";
    return accepted == VARIANT_TRUE;
}

HRESULT SetInput(IImageEffects* effects, LONG input, IUnknown* frame)
{
    Variant source;
    source.SetUnknown(frame);
    return effects->SetSource(input, *source.Get());
}

ComPtr<IVideoFrame> ProcessAndFetch(IImageEffects* effects)
{
    VARIANT_BOOL made = VARIANT_FALSE;
    EXPECT_HR(S_OK, effects->Process(&made));
    EXPECT_EQ(VARIANT_TRUE, made);
    Variant result;
    EXPECT_HR(S_OK, effects->GetResult(0, result.Get()));
    // The variant is a union, so its pointer may be read only once the type is known.
    if (result.Type() != VT_UNKNOWN)
        return nullptr;
    return ComPtr<IUnknown>::Retain(V_UNKNOWN(result.Get())).Query<IVideoFrame>();
}

std::u16string ComposeText(double duration, int effect)
{
    // Room for the largest double, which "%f" writes with 309 digits before the point.
    char text[400];
    std::snprintf(text, sizeof text, "<VideoCompose Time=\"%f\" effectid=\"%d\" AudioEffectID=\"%d\" />", duration,
                  effect, 0);
    return XmlUtils::ToWide(text);
}

uint32_t Crc32(const BYTE* bytes, std::size_t count, uint32_t crc)
{
    // Inverting on entry and exit lets calls be chained: passing the result for one block as crc
    // continues over the next.
    crc = ~crc;
    for (std::size_t i = 0; i < count; ++i) {
        crc ^= bytes[i];
        // Subtracting the low bit from 0 gives a mask of all ones or zeros, which applies the
        // polynomial without a branch.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}
