// The chroma key and the alpha level: the section readers, the alpha-mask stage, and
// what the rotation stage applies to the overlay bitmap.
#include "config/Numbers.h"
#include "media/Strict.h"
#include "media/Bstr.h"
#include "media/Variant.h"
#include "overlay/VideoOverlay.h"
#include "raster/GdiplusObjects.h"
#include "raster/PixelRows.h"
#include "xml/TextConversion.h"
#include "xml/XmlNode.h"

#include <algorithm>
#include <cstdio>
#include <new>

namespace {

// The effect description given to the effects processor, exactly in this form.
std::string ChromaKeyDocument(int32_t nColor, int32_t nThreshold)
{
    char sText[160];
    std::snprintf(sText, sizeof sText,
                  "<ImageTransform-EffectChromoKeyLevel color=\"%d\" threshold=\"%d\" composealpha=\"1\" >"
                  "</ImageTransform-EffectChromoKeyLevel>",
                  static_cast<int>(nColor), static_cast<int>(nThreshold));
    return sText;
}

} // namespace

int32_t CVideoOverlay::LoadChromokeySetting(XmlUtils::CXmlNode& oRoot)
{
    XmlUtils::CXmlNode oSection;
    if (!oRoot.FindChild("ChromokeySetting", oSection))
        return 0;
    m_nChromaColor = VideoOverlay::Atoi(oSection.ReadAttribute("color", ""));
    m_nChromaThreshold = VideoOverlay::Atoi(oSection.ReadAttribute("threshold", ""));
    const std::string sDocument = ChromaKeyDocument(m_nChromaColor, m_nChromaThreshold);
    if (FAILED(CoCreateInstance(CLSID_CImageEffects, nullptr, CLSCTX_ALL, IID_IImageEffects,
                                m_pChromaEffect.PutVoid()))) {
        m_pChromaEffect.Reset();
        return 1;
    }
    const Bstr oDocument(XmlUtils::ToWide(sDocument));
    VARIANT_BOOL bAccepted = VARIANT_FALSE;
    m_pChromaEffect->LoadEffect(oDocument.Get(), &bAccepted);
    TakePreparedKey();
    m_nChromaKey = 1;
    return 0;
}

int32_t CVideoOverlay::LoadAlphaTransparency(XmlUtils::CXmlNode& oRoot)
{
    // An absent value reads as 0: the level is then on, at 0.
    m_nAlpha = 255;
    m_bAlpha = false;
    m_nAlpha = VideoOverlay::Atoi(oRoot.ReadValue("AlphaTransparency", ""));
    if (m_nAlpha != 255)
        m_bAlpha = true;
    return 0;
}

int32_t CVideoOverlay::BuildAlphaMask()
{
    if (m_nChromaKey != 1 || !m_pRefFrame)
        return 0;
    // The one-pass draws key the overlay's pixels themselves.
    if (FusedDrawApplies() || PreparedDrawApplies())
        return 0;
    // A picture the draw cannot afford is not keyed: the mask stays as it was, as when
    // the processor gives nothing usable.
    LONG nWidth = 0, nHeight = 0;
    m_pRefFrame->GetWidth(&nWidth);
    m_pRefFrame->GetHeight(&nHeight);
    if (!m_oDrawBudget.AllowsPicture(nWidth, nHeight))
        return 0;
    ComPtr<IUnknown> pDuplicate;
    m_pRefFrame->Duplicate(DUPLICATE_DEEP, pDuplicate.Put());
    Variant oSource;
    oSource.SetUnknown(pDuplicate.Get());
    Strict(m_pChromaEffect->SetSource(0, *oSource.Get()), IID_IImageEffects);
    oSource.Clear();
    VARIANT_BOOL bMade = VARIANT_FALSE;
    m_pChromaEffect->Process(&bMade);
    // The processor stores into the variant without clearing it: it is empty here.
    Variant oResult;
    Strict(m_pChromaEffect->GetResult(0, oResult.Get()), IID_IImageEffects);
    ComPtr<IVideoFrame> pResult;
    if (oResult.Type() == VT_UNKNOWN)
        pResult = ComPtr<IUnknown>::Retain(V_UNKNOWN(oResult.Get())).Query<IVideoFrame>();
    oResult.Clear();
    if (pResult)
        CopyMaskFrom(pResult.Get());
    return 0;
}

void CVideoOverlay::CopyMaskFrom(IVideoFrame* pResult)
{
    LONG nWidth = 0;
    LONG nHeight = 0;
    m_pRefFrame->GetWidth(&nWidth);
    m_pRefFrame->GetHeight(&nHeight);
    const int64_t nPixels = int64_t{std::max<LONG>(nWidth, 0)} * std::max<LONG>(nHeight, 0);
    if (nPixels > 0x7FFFFFFF / 4) {
        FreeAlphaMask();
        return;
    }
    if (nPixels != m_nAlphaMaskSize) {
        FreeAlphaMask();
        if (nPixels == 0)
            return;
        m_pAlphaMask.reset(new (std::nothrow) BYTE[static_cast<size_t>(nPixels)]);
        if (!m_pAlphaMask)
            return;
        m_nAlphaMaskSize = static_cast<int32_t>(nPixels);
    }
    std::fill_n(m_pAlphaMask.get(), m_nAlphaMaskSize, BYTE{255});
    // Read only what lies inside the result's buffer: a smaller result leaves the rest
    // of the mask opaque.
    BYTE* pBuffer = nullptr;
    BYTE* pPlane = nullptr;
    LONG nSize = 0;
    pResult->GetBuffer(&pBuffer);
    pResult->GetBufferSize(&nSize);
    pResult->GetPlane(0, &pPlane);
    if (!pBuffer || !pPlane || pPlane < pBuffer || nSize <= 0 || pPlane - pBuffer >= nSize)
        return;
    const int64_t nAvailable = (nSize - (pPlane - pBuffer)) / 4;
    ExtractAlphaRow(pPlane, m_pAlphaMask.get(), static_cast<size_t>(std::min<int64_t>(nAvailable, m_nAlphaMaskSize)));
}

void CVideoOverlay::ApplyAlphaMask(const CGpBitmap& oBitmap)
{
    SetMaskedAlpha(oBitmap, 255);
}

bool CVideoOverlay::SetMaskedAlpha(const CGpBitmap& oBitmap, uint8_t nLevel)
{
    if (!m_pAlphaMask || !oBitmap)
        return false;
    const auto [w, h] = ImageSize(oBitmap);
    // A bitmap of another pixel count than the mask's is left alone.
    if (int64_t{w} * h != m_nAlphaMaskSize || w == 0)
        return false;
    const CGpBitmapLock oLock(oBitmap, w, h, Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeWrite);
    if (!oLock.Pixels() || oLock.Stride() < int64_t{w} * 4)
        return false;
    // The mask goes on with its rows reversed: the processor's result runs bottom first.
    for (INT y = 0; y < h; ++y)
        SetCappedAlphaRow(oLock.Pixels() + int64_t{y} * oLock.Stride(), m_pAlphaMask.get() + int64_t{h - 1 - y} * w,
                          nLevel, static_cast<size_t>(w));
    return true;
}

void CVideoOverlay::ApplyAlphaLevel(const CGpBitmap& oBitmap)
{
    if (!m_bAlpha || m_nAlpha == 255 || !oBitmap)
        return;
    const auto [w, h] = ImageSize(oBitmap);
    const CGpBitmapLock oLock(oBitmap, w, h, Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeWrite);
    if (!oLock.Pixels() || oLock.Stride() < int64_t{w} * 4)
        return;
    const auto nLevel = static_cast<uint8_t>(m_nAlpha & 0xFF);
    for (INT y = 0; y < h; ++y)
        CapAlphaRow(oLock.Pixels() + int64_t{y} * oLock.Stride(), nLevel, static_cast<size_t>(w));
}

void CVideoOverlay::ApplyAlphaMaskAndLevel(const CGpBitmap& oBitmap)
{
    // The level caps the mask's values as it would cap them after the mask went on.
    if (m_bAlpha && m_nAlpha != 255 && SetMaskedAlpha(oBitmap, static_cast<uint8_t>(m_nAlpha & 0xFF)))
        return;
    ApplyAlphaMask(oBitmap);
    ApplyAlphaLevel(oBitmap);
}
