// Variant owns one VARIANT and clears it when it goes.
#pragma once

#include "ComPtr.h"

class Variant {
public:
    Variant() noexcept { VariantInit(&m_v); }
    Variant(const Variant&) = delete;
    Variant& operator=(const Variant&) = delete;
    ~Variant() { VariantClear(&m_v); }

    // Clears what is held, then holds VT_UNKNOWN with a counted reference of its own.
    void SetUnknown(IUnknown* p) noexcept
    {
        VariantClear(&m_v);
        V_VT(&m_v) = VT_UNKNOWN;
        V_UNKNOWN(&m_v) = ComPtr<IUnknown>::Retain(p).Detach();
    }

    VARIANT* Get() noexcept { return &m_v; }
    const VARIANT* Get() const noexcept { return &m_v; }
    // Clears what is held and returns the address for an out-parameter.
    VARIANT* Put() noexcept
    {
        VariantClear(&m_v);
        return &m_v;
    }
    void Clear() noexcept { VariantClear(&m_v); }
    VARTYPE Type() const noexcept { return V_VT(&m_v); }

private:
    VARIANT m_v;
};
