// Strict calls and the boundary that keeps their failures inside an interface method.
//
// A strict call is written Strict(obj->Op(...), IID_IDeclaring): a failure result
// throws ComError with the code and the identifier of the interface that declares the
// operation. Every interface method runs its body through ComBoundary, which catches
// and returns the failure code; no exception crosses an interface. An object that any
// thread may call runs its methods through LockedComBoundary with its own lock, so that
// two calls on it at once run one after the other.
#pragma once

#include <orbel/Platform.h>

#include <mutex>
#include <new>

struct ComError {
    HRESULT hr;
    IID iid;
};

inline HRESULT Strict(HRESULT hr, REFIID iid)
{
    if (FAILED(hr))
        throw ComError{hr, iid};
    return hr;
}

// Throws ComError{hr, IID_NULL} when hr is a failure: for failures of our own making.
inline void ThrowIfFailed(HRESULT hr)
{
    if (FAILED(hr))
        throw ComError{hr, IID_NULL};
}

template <class Body>
HRESULT ComBoundary(Body&& body) noexcept
{
    try {
        return body();
    } catch (const ComError& error) {
        return FAILED(error.hr) ? error.hr : E_FAIL;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_UNEXPECTED;
    }
}

// ComBoundary with oLock held for the body. The body must not call back into a method of
// the object that holds oLock.
template <class Body>
HRESULT LockedComBoundary(std::mutex& oLock, Body&& body) noexcept
{
    return ComBoundary([&] {
        std::lock_guard<std::mutex> guard(oLock);
        return body();
    });
}
