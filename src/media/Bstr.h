// Bstr owns one BSTR (null is the empty text).
#pragma once

#include <orbel/Platform.h>

#include <new>
#include <string_view>
#include <utility>

// Text comes in by copying, Attach or Put and leaves by Detach or a move; whatever is still held
// at the end the destructor frees.
class Bstr {
public:
    Bstr() noexcept = default;
    // Copies the text; throws std::bad_alloc when it cannot.
    explicit Bstr(std::u16string_view text)
        : m_s(SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text.data()), static_cast<UINT>(text.size())))
    {
        if (!m_s)
            throw std::bad_alloc();
    }
    Bstr(const Bstr&) = delete;
    Bstr& operator=(const Bstr&) = delete;
    Bstr(Bstr&& other) noexcept : m_s(std::exchange(other.m_s, nullptr)) {}
    Bstr& operator=(Bstr&& other) noexcept
    {
        // The old string passes to other and is freed with it, not here; moving onto itself
        // changes nothing.
        std::swap(m_s, other.m_s);
        return *this;
    }
    ~Bstr() { SysFreeString(m_s); }

    // Takes ownership without copying, so the caller must not free s afterwards.
    static Bstr Attach(BSTR s) noexcept
    {
        Bstr result;
        result.m_s = s;
        return result;
    }
    BSTR Get() const noexcept { return m_s; }
    [[nodiscard]] BSTR Detach() noexcept { return std::exchange(m_s, nullptr); }
    BSTR* Put() noexcept
    {
        // Freed first, because a callee filling an out-parameter overwrites the pointer without
        // freeing it.
        SysFreeString(std::exchange(m_s, nullptr));
        return &m_s;
    }
    UINT Length() const noexcept { return SysStringLen(m_s); }
    std::u16string_view View() const noexcept
    {
        // The length comes from the BSTR's own prefix, so embedded nulls stay in the view, which
        // dangles once the string is freed.
        return m_s ? std::u16string_view(reinterpret_cast<const char16_t*>(m_s), SysStringLen(m_s))
                   : std::u16string_view();
    }

private:
    BSTR m_s = nullptr;
};
