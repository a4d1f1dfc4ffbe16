/*
 * Runs one loaded effect over up to three input frames and keeps the result until it is collected.
 * The calls go LoadEffect, SetSource and SetEffectTime, Process, then GetResult; Process picks
 * KeyChroma or Compose by the loaded kind, and both read their pictures through BgraPictureOf.
 * Each stores m_pOutput as its last step, so a run that throws midway leaves no output behind.
 * Since Process drops its inputs, SetSource must be called again before the next run, while the
 * effect and its time stay.
 */
#include "CImageEffects.h"

#include "MediaFaults.h"
#include "MediaModule.h"
#include "OutputFrame.h"
#include "TransitionRenderer.h"

#include <media/Strict.h>

#include <cmath>
#include <string_view>

namespace {

// The aspect pair of a frame, 0 : 0 where a getter fails.
void AspectOf(IVideoFrame* frame, LONG& x, LONG& y) noexcept
{
    // A failed getter may have left anything in the variable, so the value is set to 0 rather than
    // trusted. The two halves are treated separately: one can be 0 while the other is kept.
    if (FAILED(frame->GetAspectRatioX(&x)))
        x = 0;
    if (FAILED(frame->GetAspectRatioY(&y)))
        y = 0;
}

// The largest side of a picture the converter takes.
constexpr LONG kMaxConvertedSide = 1 << 20;

} // namespace

CImageEffects::CImageEffects() noexcept
    : FreeThreadedComObject(nullptr, &MediaModule::Objects()), m_pChromaKeyRow(SelectChromaKeyRow())
{
}

HRESULT CImageEffects::LoadEffect(BSTR description, VARIANT_BOOL* pAccepted) noexcept
{
    return LockedComBoundary(m_oLock, [&] {
        if (!pAccepted)
            return E_POINTER;
        *pAccepted = VARIANT_FALSE;
        // The old effect and output go before the text is read, so a description that is refused
        // or throws leaves the processor with no effect.
        m_oEffect = EffectDescription();
        m_pOutput.Reset();
        // A null BSTR is read as empty text. The length comes from SysStringLen, so a zero
        // character inside the string does not end it.
        const std::u16string_view text =
            description ? std::u16string_view(reinterpret_cast<const char16_t*>(description), SysStringLen(description))
                        : std::u16string_view();
        const EffectDescription loaded = ReadEffectDescription(text);
        if (loaded.m_nKind == EffectKind::None)
            return S_FALSE;
        // The key is prepared once here, so Process only applies it row by row. It is made before
        // m_oEffect is set, so the kind never says ChromaKey without a key to match.
        if (loaded.m_nKind == EffectKind::ChromaKey)
            m_oChromaKey = MakeChromaKey(loaded.m_oChromaKey.m_nColor, loaded.m_oChromaKey.m_nThreshold,
                                         loaded.m_oChromaKey.m_bComposeAlpha);
        m_oEffect = loaded;
        *pAccepted = VARIANT_TRUE;
        return S_OK;
    });
}

HRESULT CImageEffects::SetEffectTime(double time) noexcept
{
    return LockedComBoundary(m_oLock, [&] {
        ThrowIfFailed(MediaFaultPoint(MediaFault::SetEffectTime));
        m_dEffectTime = time;
        return S_OK;
    });
}

HRESULT CImageEffects::SetSource(LONG input, VARIANT source) noexcept
{
    return LockedComBoundary(m_oLock, [&] {
        ThrowIfFailed(MediaFaultPoint(MediaFault::SetSource));
        if (input < 0 || input >= kInputs || V_VT(&source) != VT_UNKNOWN)
            return E_INVALIDARG;
        ComPtr<IUnknown> object = ComPtr<IUnknown>::Retain(V_UNKNOWN(&source));
        ComPtr<IVideoFrame> frame;
        // A null object skips the query and leaves frame null, which clears the input below. The
        // slot is written only after every check, so a refused call keeps the earlier frame.
        if (object && FAILED(object.QueryTo(frame)))
            return E_INVALIDARG;
        m_pInputs[input] = std::move(frame);
        return S_OK;
    });
}

HRESULT CImageEffects::GetResult(LONG output, VARIANT* pResult) noexcept
{
    return LockedComBoundary(m_oLock, [&] {
        // Taken before anything can fail: the output goes with this call however it ends.
        ComPtr<IVideoFrame> pOutput = std::move(m_pOutput);
        ThrowIfFailed(MediaFaultPoint(MediaFault::GetResult));
        if (!pResult)
            return E_POINTER;
        if (output != 0)
            return E_INVALIDARG;
        if (!pOutput)
            return E_UNEXPECTED;
        // Stored over whatever the variant held: the caller no longer owns that.
        V_VT(pResult) = VT_UNKNOWN;
        // Detach passes the queried reference to the variant; otherwise the temporary pointer
        // would release it at the end of this statement.
        V_UNKNOWN(pResult) = pOutput.Query<IUnknown>().Detach();
        return S_OK;
    });
}

HRESULT CImageEffects::Process(VARIANT_BOOL* pMade) noexcept
{
    return LockedComBoundary(m_oLock, [&] {
        // The inputs go when Process ends, however it ends.
        struct CInputsRelease {
            // Declared before the first return, so its destructor also runs for a null pMade and
            // for a throw.
            CImageEffects& m_oEffects;
            ~CInputsRelease() { m_oEffects.ReleaseInputs(); }
        } oRelease{*this};
        if (!pMade)
            return E_POINTER;
        *pMade = VARIANT_FALSE;
        m_pOutput.Reset();
        // Stands as the result when neither kind below matches, that is, when no effect is loaded.
        HRESULT hr = E_UNEXPECTED;
        if (m_oEffect.m_nKind == EffectKind::ChromaKey)
            hr = KeyChroma();
        else if (m_oEffect.m_nKind == EffectKind::Compose)
            hr = Compose();
        // Compared with S_OK itself because S_FALSE also counts as success in COM, yet means that
        // no output was made.
        if (hr == S_OK)
            *pMade = VARIANT_TRUE;
        return hr;
    });
}

HRESULT CImageEffects::GetPreparedKey(ChromaKey* pKey, ULONG nSize, PreparedChromaKeyRow* pRow) noexcept
{
    return LockedComBoundary(m_oLock, [&] {
        if (!pKey || !pRow)
            return E_POINTER;
        // The caller passes the size of its own ChromaKey, so a caller built with a differently
        // sized struct is refused before anything is copied.
        if (nSize != sizeof(ChromaKey))
            return E_INVALIDARG;
        if (m_oEffect.m_nKind != EffectKind::ChromaKey)
            return S_FALSE;
        *pKey = m_oChromaKey;
        *pRow = m_pChromaKeyRow;
        return S_OK;
    });
}

void CImageEffects::ReleaseInputs() noexcept
{
    for (ComPtr<IVideoFrame>& pInput : m_pInputs)
        pInput.Reset();
    m_oFrom.Release();
    m_oTo.Release();
}

Picture CImageEffects::BgraPictureOf(LONG input)
{
    FrameView view;
    ThrowIfFailed(FrameView::Read(m_pInputs[input].Get(), view));
    const Picture picture = PictureOf(view);
    // The returned picture points into the input frame, so it is valid only while m_pInputs holds
    // that frame. An empty picture comes back in its own layout, as it has no pixels to convert.
    if (picture.m_eLayout == PixelLayout::Bgra || picture.m_nWidth == 0 || picture.m_nHeight == 0)
        return picture;
    if (picture.m_nWidth > kMaxConvertedSide || picture.m_nHeight > kMaxConvertedSide)
        throw ComError{E_INVALIDARG, IID_NULL};
    // Each input has its own buffer, so converting input 2 does not overwrite the picture just
    // made from input 1.
    const Picture converted = m_oConverted[input].Lay(PixelLayout::Bgra, picture.m_nWidth, picture.m_nHeight);
    m_oConverter.Convert(picture, converted);
    return converted;
}

HRESULT CImageEffects::KeyChroma()
{
    if (!m_pInputs[0])
        return S_FALSE;
    const Picture source = BgraPictureOf(0);
    LONG aspectX = 0, aspectY = 0;
    AspectOf(m_pInputs[0].Get(), aspectX, aspectY);
    ComPtr<CVideoFrame> output =
        NewOutputFrame(CSP_BGRA | CSP_VFLIP, source.m_nWidth, source.m_nHeight, aspectX, aspectY,
                       OutputBytes::Overwritten);
    FrameView keyed;
    ThrowIfFailed(FrameView::Read(output.Get(), keyed));
    // Widened before use, so four bytes a pixel are multiplied as size_t and not as LONG.
    const std::size_t rowBytes = 4 * static_cast<std::size_t>(source.m_nWidth);
    if (rowBytes > 0)
        for (LONG y = 0; y < source.m_nHeight; ++y)
            m_pChromaKeyRow(m_oChromaKey, {source.m_oPlanes[0].Row(y), rowBytes}, {keyed.Row(0, y), rowBytes});
    output->MarkBufferWritten();
    m_pOutput = std::move(output);
    return S_OK;
}

HRESULT CImageEffects::Compose()
{
    if (!m_pInputs[0])
        return S_FALSE;
    const TransitionKind* kind = FindTransition(m_oEffect.m_oCompose.m_nEffect);
    if (kind->m_nShape == TransitionShape::None) {
        // The output shares input 0's frame without reading it; the second reference keeps it
        // alive when the inputs are released.
        m_pOutput = m_pInputs[0];
        return S_OK;
    }
    if (!m_pInputs[1] || !m_pInputs[2])
        return S_FALSE;
    FrameView size;
    // Input 0 is only measured, never converted, so the side limit in BgraPictureOf is not applied
    // to it.
    ThrowIfFailed(FrameView::Read(m_pInputs[0].Get(), size));
    const Picture from = BgraPictureOf(1), to = BgraPictureOf(2);
    LONG aspectX = 0, aspectY = 0;
    AspectOf(m_pInputs[0].Get(), aspectX, aspectY);
    // Every kind writes every pixel of every row.
    ComPtr<CVideoFrame> output =
        NewOutputFrame(CSP_BGRA, size.Width(), size.Height(), aspectX, aspectY, OutputBytes::Overwritten);
    FrameView out;
    ThrowIfFailed(FrameView::Read(output.Get(), out));
    // An output without pixels skips the drawing but is still stored, and the run counts as made.
    if (out.Width() > 0 && out.Height() > 0) {
        m_oFrom.Conform(from, out.Width(), out.Height());
        m_oTo.Conform(to, out.Width(), out.Height());
        RenderTransition(*kind, CTransitionCanvas(m_oFrom, m_oTo, out, Progress(), m_oScratch));
    }
    output->MarkBufferWritten();
    m_pOutput = std::move(output);
    return S_OK;
}

double CImageEffects::Progress() const noexcept
{
    const double duration = m_oEffect.m_oCompose.m_dDuration;
    // Written as a negated comparison so that a duration that is not a number also gives 1, as
    // zero and negative ones do.
    if (!(duration > 0))
        return 1;
    const double progress = m_dEffectTime / duration;
    // Must precede the clamp: both comparisons there are false for NaN, which would then be
    // returned as it is.
    if (std::isnan(progress))
        return 0;
    // With a duration of 2, time 0.5 gives 0.25, time 3 gives 1.5 and is held to 1, and time -1 is
    // held to 0.
    return progress < 0 ? 0 : progress > 1 ? 1 : progress;
}
