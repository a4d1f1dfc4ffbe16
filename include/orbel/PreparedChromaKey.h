// IPreparedChromaKey: a private interface of our own effects processor, through which a
// caller built from the same tree takes the chroma key it has loaded, prepared for the
// pixel kernels (components/pixels/ChromaKeyRow.h), and computes the key's alpha itself
// exactly as Process would. A processor that does not answer it is keyed through
// SetSource, Process and GetResult only.
#pragma once

#include <orbel/InterfaceId.h>

#include <cstddef>
#include <span>

struct ChromaKey;

// ChromaKeyRow.h's row kernel type: keys min(source, destination) / 4 pixels.
using PreparedChromaKeyRow = void (*)(const ChromaKey& key, std::span<const BYTE> source,
                                      std::span<BYTE> destination) noexcept;

// {E2658DE9-37EA-4F4E-A419-21319D9643EA}
inline constexpr IID IID_IPreparedChromaKey = {0xe2658de9, 0x37ea, 0x4f4e, {0xa4, 0x19, 0x21, 0x31, 0x9d, 0x96, 0x43, 0xea}};

struct IPreparedChromaKey : IUnknown {
    // Copies the loaded chroma key into *pKey and the row kernel Process keys with into
    // *pRow: S_OK. The kernel is the processor library's and stays callable while the
    // caller holds the processor. S_FALSE, nothing written, when the loaded effect is not
    // a chroma key; E_INVALIDARG when nSize is not the size of the processor's ChromaKey
    // (the two sides were built from different trees); E_POINTER for a null pointer.
    virtual HRESULT STDMETHODCALLTYPE GetPreparedKey(ChromaKey* pKey, ULONG nSize, PreparedChromaKeyRow* pRow) = 0;
};

ORBEL_INTERFACE_ID(IPreparedChromaKey, IID_IPreparedChromaKey);
