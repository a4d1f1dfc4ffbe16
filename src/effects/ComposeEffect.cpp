// Set-up, release and time keeping of the transitions.
#include "effects/ComposeEffect.h"

#include "media/Bstr.h"
#include "media/Strict.h"
#include "xml/TextConversion.h"

#include <charconv>

namespace {

// Times below this are no time: they change neither the stored time nor the processors.
constexpr double kLeastTime = 0.0001;

// The description loaded into a transition's processor, exactly in this form: the length
// with six decimals as "%f" writes it in the C locale (whatever the host's locale), the
// effect number, and no sound effect.
std::string VideoComposeDocument(double dLength, int32_t nEffectId)
{
    char sLength[400]; // room for any double with six decimals
    const auto oWritten = std::to_chars(sLength, sLength + sizeof sLength, dLength, std::chars_format::fixed, 6);
    const std::string sTime = oWritten.ec == std::errc() ? std::string(sLength, oWritten.ptr) : std::string("0.000000");
    return "<VideoCompose Time=\"" + sTime + "\" effectid=\"" + std::to_string(nEffectId) + "\" AudioEffectID=\"0\" />";
}

bool CreateProcessor(ComPtr<IImageEffects>& pEffect)
{
    return SUCCEEDED(CoCreateInstance(CLSID_CImageEffects, nullptr, CLSCTX_ALL, IID_IImageEffects,
                                      pEffect.PutVoid())) &&
           pEffect;
}

// Only the flag counts: the call's own result is not looked at.
bool LoadDescription(IImageEffects* pEffect, const std::string& sDocument)
{
    const Bstr oDocument(XmlUtils::ToWide(sDocument));
    VARIANT_BOOL bAccepted = VARIANT_FALSE;
    pEffect->LoadEffect(oDocument.Get(), &bAccepted);
    return bAccepted == VARIANT_TRUE;
}

} // namespace

CComposeEffect::~CComposeEffect()
{
    ReleaseComponents();
}

void CComposeEffect::LoadSections(double dBeginDuration, double dEndDuration, int32_t nBeginEffectId,
                                  int32_t nEndEffectId, double dOverlayStart, double dOverlayEnd)
{
    m_dBeginDuration = dBeginDuration;
    m_dEndDuration = dEndDuration;
    m_dOverlayStart = dOverlayStart;
    m_dOverlayEnd = dOverlayEnd;
    m_nBeginEffectId = nBeginEffectId;
    m_nEndEffectId = nEndEffectId;
    m_dDuration = m_dOverlayEnd - m_dOverlayStart;
    if (CreateEffects())
        m_bEnabled = true;
}

bool CComposeEffect::CreateEffects()
{
    ReleaseComponents();
    m_sBeginXml = VideoComposeDocument(m_dBeginDuration, m_nBeginEffectId);
    m_sEndXml = VideoComposeDocument(m_dEndDuration, m_nEndEffectId);
    // Made into locals and kept only when all succeeded, so that any failure, raised or
    // reported, releases everything made so far.
    ComPtr<IImageEffects> pBeginEffect;
    ComPtr<IImageEffects> pEndEffect;
    ComPtr<IVideoFrame> pBackground;
    if (!CreateProcessor(pBeginEffect) || !CreateProcessor(pEndEffect))
        return false;
    if (!LoadDescription(pBeginEffect.Get(), m_sBeginXml) || !LoadDescription(pEndEffect.Get(), m_sEndXml))
        return false;
    if (FAILED(CoCreateInstance(CLSID_CVideoFrame, nullptr, CLSCTX_ALL, IID_IVideoFrame, pBackground.PutVoid())) ||
        !pBackground)
        return false;
    m_pBeginEffect = std::move(pBeginEffect);
    m_pEndEffect = std::move(pEndEffect);
    m_pBackground = std::move(pBackground);
    return true;
}

void CComposeEffect::ReleaseComponents() noexcept
{
    m_bEnabled = false;
    m_pBeginEffect.Reset();
    m_pEndEffect.Reset();
    m_pBackground.Reset();
}

CComposeEffect::ETransitionPhase CComposeEffect::PhaseAt(double t) const noexcept
{
    // Both windows include both their ends; the start wins where they overlap. A time
    // that is no number lies in neither.
    if (t <= m_dBeginDuration)
        return ETransitionPhase::Begin;
    if (t >= EndWindowStart() && t <= m_dDuration)
        return ETransitionPhase::End;
    return ETransitionPhase::None;
}

void CComposeEffect::UpdateTime(double t)
{
    if (!m_bEnabled || !(t >= kLeastTime))
        return;
    m_dCurrentTime = t;
    switch (PhaseAt(t)) {
    case ETransitionPhase::Begin:
        Strict(m_pBeginEffect->SetEffectTime(t), IID_IImageEffects);
        break;
    case ETransitionPhase::End:
        Strict(m_pEndEffect->SetEffectTime(t - EndWindowStart()), IID_IImageEffects);
        break;
    case ETransitionPhase::None:
        break;
    }
}
