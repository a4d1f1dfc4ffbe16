// ComObject: the one shape of our COM classes.
//
//   class CThing final : public ComObject<ComInterface<IDerived, IBase>, IOther> { ... };
//
// Each entry names an interface the class inherits and answers in QueryInterface;
// ComInterface<I, Bases...> also answers the base interfaces of I through I. IUnknown is
// always answered, through the first entry, so that every query for it gives the same
// pointer (the object's identity).
//
// The class chooses how its references are counted. ComObject follows the apartment
// model: the count is a plain integer and the object is used by the thread of its
// apartment only. FreeThreadedComObject counts atomically, for objects that any thread
// may hold and release (class objects, cached type information, the media components);
// whatever else such a class keeps that two threads could reach at once it guards itself.
// A new object holds one reference, owned by its creator (take it with
// ComPtr<T>::Attach); the last Release deletes it, on whichever thread makes it.
//
// Counters (ComCounter) are shared between threads and atomic. An object may be given up
// to two: one for the instances of its class and one for its module; each is incremented
// for the object's whole life, so that a count of zero proves that nothing leaked and
// that a module may unload.
#pragma once

#include <orbel/InterfaceId.h>

#include <atomic>
#include <type_traits>

// A count of live things (objects, locks) that any thread may read.
class ComCounter {
public:
    void Increment() noexcept { m_nValue.fetch_add(1, std::memory_order_relaxed); }
    void Decrement() noexcept { m_nValue.fetch_sub(1, std::memory_order_relaxed); }
    LONG Value() const noexcept { return m_nValue.load(std::memory_order_relaxed); }

private:
    std::atomic<LONG> m_nValue{0};
};

// Entry of a ComObject: the class implements Interface and answers Interface and Bases,
// which must be base interfaces of Interface.
template <class Interface, class... Bases>
struct ComInterface {
    static_assert((std::is_base_of_v<Bases, Interface> && ...), "a base entry must be a base of the interface");
};

namespace ComObjectDetail {

// The pointer that answers riid as Wanted, or null.
template <class Wanted, class Interface>
void* Answer(Interface* p, REFIID riid) noexcept
{
    return IsEqualIID(riid, InterfaceId<Wanted>::Get()) ? static_cast<Wanted*>(p) : nullptr;
}

template <class Entry>
struct EntryTraits {
    using Interface = Entry;
    static void* Find(Interface* p, REFIID riid) noexcept { return Answer<Entry>(p, riid); }
};

template <class Interface_, class... Bases>
struct EntryTraits<ComInterface<Interface_, Bases...>> {
    using Interface = Interface_;
    static void* Find(Interface* p, REFIID riid) noexcept
    {
        void* found = Answer<Interface>(p, riid);
        ((found = found ? found : Answer<Bases>(p, riid)), ...);
        return found;
    }
};

template <class First, class...>
struct FirstOf {
    using Type = First;
};

} // namespace ComObjectDetail

// The count of an object of the apartment model: one thread changes it.
class ApartmentReferenceCount {
public:
    ULONG Increment() noexcept { return ++m_nValue; }
    ULONG Decrement() noexcept { return --m_nValue; }

private:
    ULONG m_nValue = 1;
};

// The count of an object that any thread may hold. The last decrement acquires what the
// other threads released, so that the deletion sees every write they made to the object.
class AtomicReferenceCount {
public:
    ULONG Increment() noexcept { return m_nValue.fetch_add(1, std::memory_order_relaxed) + 1; }
    ULONG Decrement() noexcept { return m_nValue.fetch_sub(1, std::memory_order_acq_rel) - 1; }

private:
    std::atomic<ULONG> m_nValue{1};
};

// The implementation shared by ComObject and FreeThreadedComObject; Count is one of the
// two counts above.
template <class Count, class... Entries>
class ComObjectWith : public ComObjectDetail::EntryTraits<Entries>::Interface... {
    static_assert(sizeof...(Entries) > 0, "a COM object implements at least one interface");
    using Primary = typename ComObjectDetail::EntryTraits<typename ComObjectDetail::FirstOf<Entries...>::Type>::Interface;

public:
    ComObjectWith(const ComObjectWith&) = delete;
    ComObjectWith& operator=(const ComObjectWith&) = delete;

    // *ppv is null on every failure: E_POINTER for a null ppv, E_NOINTERFACE for an
    // interface the object does not offer. On success it holds a new reference.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) noexcept override
    {
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        if (IsEqualIID(riid, IID_IUnknown))
            *ppv = static_cast<IUnknown*>(static_cast<Primary*>(this));
        else
            (FindEntry<Entries>(riid, ppv) || ...);
        if (!*ppv)
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() noexcept override { return m_oReferences.Increment(); }
    ULONG STDMETHODCALLTYPE Release() noexcept override
    {
        const ULONG remaining = m_oReferences.Decrement();
        if (remaining == 0)
            delete this;
        return remaining;
    }

protected:
    // pClassCount and pModuleCount, when given, count this object for its whole life and
    // must outlive it.
    explicit ComObjectWith(ComCounter* pClassCount = nullptr, ComCounter* pModuleCount = nullptr) noexcept
        : m_pClassCount(pClassCount), m_pModuleCount(pModuleCount)
    {
        if (m_pClassCount)
            m_pClassCount->Increment();
        if (m_pModuleCount)
            m_pModuleCount->Increment();
    }
    virtual ~ComObjectWith()
    {
        if (m_pModuleCount)
            m_pModuleCount->Decrement();
        if (m_pClassCount)
            m_pClassCount->Decrement();
    }

private:
    template <class Entry>
    bool FindEntry(REFIID riid, void** ppv) noexcept
    {
        using Traits = ComObjectDetail::EntryTraits<Entry>;
        *ppv = Traits::Find(static_cast<typename Traits::Interface*>(this), riid);
        return *ppv != nullptr;
    }

    Count m_oReferences;
    ComCounter* m_pClassCount;
    ComCounter* m_pModuleCount;
};

// An object of the apartment model: a plain count.
template <class... Entries>
class ComObject : public ComObjectWith<ApartmentReferenceCount, Entries...> {
protected:
    using ComObjectWith<ApartmentReferenceCount, Entries...>::ComObjectWith;
};

// An object any thread may hold: an atomic count.
template <class... Entries>
class FreeThreadedComObject : public ComObjectWith<AtomicReferenceCount, Entries...> {
protected:
    using ComObjectWith<AtomicReferenceCount, Entries...>::ComObjectWith;
};
