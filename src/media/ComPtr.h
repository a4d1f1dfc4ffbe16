// ComPtr<T> owns one counted reference to a COM object, or none.
//
// Adopting a reference that the caller already owns (Attach) and taking a reference of
// one's own (Retain) are different operations; Put() releases what is held and hands
// out the address for an out-parameter. Nothing outside this class and the IUnknown
// implementations calls AddRef or Release.
#pragma once

#include <orbel/InterfaceId.h>

#include <type_traits>
#include <utility>

template <class T>
class ComPtr {
public:
    ComPtr() noexcept = default;
    ComPtr(std::nullptr_t) noexcept {}
    ComPtr(const ComPtr& other) noexcept : m_p(other.m_p) { AddRefHeld(); }
    ComPtr(ComPtr&& other) noexcept : m_p(std::exchange(other.m_p, nullptr)) {}
    // From a reference to a derived interface (IVideoFrame to IUnknown, say).
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    ComPtr(const ComPtr<U>& other) noexcept : m_p(other.Get())
    {
        AddRefHeld();
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    ComPtr(ComPtr<U>&& other) noexcept : m_p(other.Detach())
    {
    }
    ~ComPtr() { Reset(); }

    ComPtr& operator=(const ComPtr& other) noexcept
    {
        ComPtr(other).Swap(*this);
        return *this;
    }
    ComPtr& operator=(ComPtr&& other) noexcept
    {
        ComPtr(std::move(other)).Swap(*this);
        return *this;
    }

    // Takes over a reference the caller owns.
    static ComPtr Attach(T* p) noexcept
    {
        ComPtr result;
        result.m_p = p;
        return result;
    }
    // Adds a reference of its own to p.
    static ComPtr Retain(T* p) noexcept
    {
        ComPtr result;
        result.m_p = p;
        result.AddRefHeld();
        return result;
    }

    T* Get() const noexcept { return m_p; }
    T* operator->() const noexcept { return m_p; }
    explicit operator bool() const noexcept { return m_p != nullptr; }

    // Releases the reference held, if any.
    void Reset() noexcept
    {
        if (T* p = std::exchange(m_p, nullptr))
            p->Release();
    }
    // Gives up ownership without releasing.
    [[nodiscard]] T* Detach() noexcept { return std::exchange(m_p, nullptr); }
    // Releases what is held and returns the address for an out-parameter.
    T** Put() noexcept
    {
        Reset();
        return &m_p;
    }
    void** PutVoid() noexcept { return reinterpret_cast<void**>(Put()); }
    // The address of the held pointer without releasing it, for callees that take an
    // in/out reference and release the entry value themselves.
    T** InOut() noexcept { return &m_p; }
    // Hands out a new reference to the caller; a null out-pointer gets nothing.
    HRESULT CopyTo(T** pp) const noexcept
    {
        if (!pp)
            return E_POINTER;
        *pp = m_p;
        if (m_p)
            m_p->AddRef();
        return S_OK;
    }

    // Queries the object for U; a null result when it is null or does not offer U.
    template <class U>
    ComPtr<U> Query() const noexcept
    {
        ComPtr<U> result;
        if (m_p)
            m_p->QueryInterface(InterfaceId<U>::Get(), result.PutVoid());
        return result;
    }
    template <class U>
    HRESULT QueryTo(ComPtr<U>& out) const noexcept
    {
        if (!m_p) {
            out.Reset();
            return E_POINTER;
        }
        return m_p->QueryInterface(InterfaceId<U>::Get(), out.PutVoid());
    }

    void Swap(ComPtr& other) noexcept { std::swap(m_p, other.m_p); }

private:
    void AddRefHeld() noexcept
    {
        if (m_p)
            m_p->AddRef();
    }

    T* m_p = nullptr;
};

template <class T, class U>
bool operator==(const ComPtr<T>& a, const ComPtr<U>& b) noexcept
{
    return a.Get() == b.Get();
}
template <class T>
bool operator==(const ComPtr<T>& a, std::nullptr_t) noexcept
{
    return a.Get() == nullptr;
}
