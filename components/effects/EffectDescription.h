// The effect descriptions the effects processor accepts: one XML element, exactly one of
//
//   <ImageTransform-EffectChromoKeyLevel color="C" threshold="T" composealpha="A" ...>
//   <VideoCompose Time="D" effectid="E" AudioEffectID="F" .../>
//
// Every listed attribute must be present. C, T, E and F are decimal integers as printf
// "%d" writes them (an optional minus sign, then digits; no blank or plus sign) within 32
// bits; A is "0" or "1"; D is a decimal number as "%f" writes it (an optional minus
// sign, digits, and optionally a point and digits). E must name a transition of the
// catalogue. Other attributes and the element's content are not looked at; names are
// case-sensitive. Anything else, including text that is not one well-formed element,
// text beginning with a declaration or comment, and text holding a NUL character, is no
// description.
#pragma once

#include <cstdint>
#include <string_view>

enum class EffectKind : int32_t { None, ChromaKey, Compose };

struct ChromaKeySettings {
    int32_t m_nColor = 0; // 0x00BBGGRR
    int32_t m_nThreshold = 0;
    bool m_bComposeAlpha = false;
};

struct ComposeSettings {
    double m_dDuration = 0; // "Time", in the unit of the effect time
    int32_t m_nEffect = 0;  // a number of the transition catalogue
    int32_t m_nAudioEffect = 0; // read and kept; pictures have no sound
};

struct EffectDescription {
    EffectKind m_nKind = EffectKind::None;
    ChromaKeySettings m_oChromaKey;
    ComposeSettings m_oCompose;
};

// The description in text (UTF-16, as it arrives in a BSTR); m_nKind None when it is
// none of the above. Throws std::bad_alloc only.
EffectDescription ReadEffectDescription(std::u16string_view text);
