/*
 * Each method passes a short lambda to LockedComBoundary with the object's own lock, so a call
 * reads or writes m_oProperties as one step. Most methods go through two helpers: Out checks the
 * caller's pointer and copies a field out, In stores a value and returns S_OK. The window pair
 * moves four fields under one lock, and the colour setters test their code before they store it.
 */
#include "CVideoFormat.h"

#include "MediaFaults.h"
#include "MediaModule.h"

#include <media/Strict.h>

namespace {

// The null test runs inside the caller's lambda, so a getter given null returns E_POINTER with
// nothing written.
HRESULT Out(LONG* p, LONG value) noexcept
{
    if (!p)
        return E_POINTER;
    *p = value;
    return S_OK;
}

// Returning S_OK from the store lets a setter be a single return expression, and gives both
// returns of the colour setters the type HRESULT.
HRESULT In(LONG& field, LONG value) noexcept
{
    field = value;
    return S_OK;
}

} // namespace

// No property is set here: the member initialisers of Properties supply the same defaults that
// SetDefaults restores.
CVideoFormat::CVideoFormat() noexcept : FreeThreadedComObject(nullptr, &MediaModule::Objects()) {}

HRESULT CVideoFormat::SetDefaults() noexcept
{
    return LockedComBoundary(m_oLock, [&] {
        // Comes before the assignment, so a failure raised here leaves every property as it was.
        ThrowIfFailed(MediaFaultPoint(MediaFault::SetDefaults));
        // Assigning a fresh Properties resets the window and colour along with the rest; a field
        // added to the struct is covered without a change here.
        m_oProperties = Properties();
        return S_OK;
    });
}

HRESULT CVideoFormat::SetWidth(LONG width) noexcept
{
    return LockedComBoundary(m_oLock, [&] { return In(m_oProperties.m_nWidth, width); });
}

HRESULT CVideoFormat::SetHeight(LONG height) noexcept
{
    return LockedComBoundary(m_oLock, [&] { return In(m_oProperties.m_nHeight, height); });
}

HRESULT CVideoFormat::SetColorSpace(LONG code) noexcept
{
    return LockedComBoundary(m_oLock, [&] { return In(m_oProperties.m_nColorSpace, code); });
}

HRESULT CVideoFormat::SetAspectRatioX(LONG value) noexcept
{
    return LockedComBoundary(m_oLock, [&] { return In(m_oProperties.m_nAspectX, value); });
}

HRESULT CVideoFormat::SetAspectRatioY(LONG value) noexcept
{
    return LockedComBoundary(m_oLock, [&] { return In(m_oProperties.m_nAspectY, value); });
}

HRESULT CVideoFormat::GetWidth(LONG* pWidth) noexcept
{
    return LockedComBoundary(m_oLock, [&] { return Out(pWidth, m_oProperties.m_nWidth); });
}

HRESULT CVideoFormat::GetHeight(LONG* pHeight) noexcept
{
    return LockedComBoundary(m_oLock, [&] { return Out(pHeight, m_oProperties.m_nHeight); });
}

HRESULT CVideoFormat::GetColorSpace(LONG* pCode) noexcept
{
    return LockedComBoundary(m_oLock, [&] { return Out(pCode, m_oProperties.m_nColorSpace); });
}

HRESULT CVideoFormat::GetAspectRatioX(LONG* pValue) noexcept
{
    return LockedComBoundary(m_oLock, [&] { return Out(pValue, m_oProperties.m_nAspectX); });
}

HRESULT CVideoFormat::GetAspectRatioY(LONG* pValue) noexcept
{
    return LockedComBoundary(m_oLock, [&] { return Out(pValue, m_oProperties.m_nAspectY); });
}

HRESULT CVideoFormat::SetWindow(LONG left, LONG top, LONG width, LONG height) noexcept
{
    // One lock spans the four stores, so GetWindow cannot return the left of one window with the
    // width of another. Values are stored unchecked, negative ones included.
    return LockedComBoundary(m_oLock, [&] {
        m_oProperties.m_nWindowLeft = left;
        m_oProperties.m_nWindowTop = top;
        m_oProperties.m_nWindowWidth = width;
        m_oProperties.m_nWindowHeight = height;
        return S_OK;
    });
}

HRESULT CVideoFormat::GetWindow(LONG* pLeft, LONG* pTop, LONG* pWidth, LONG* pHeight) noexcept
{
    return LockedComBoundary(m_oLock, [&] {
        // All four pointers are tested before the first write, so one null among them leaves the
        // other three targets untouched.
        if (!pLeft || !pTop || !pWidth || !pHeight)
            return E_POINTER;
        *pLeft = m_oProperties.m_nWindowLeft;
        *pTop = m_oProperties.m_nWindowTop;
        *pWidth = m_oProperties.m_nWindowWidth;
        *pHeight = m_oProperties.m_nWindowHeight;
        return S_OK;
    });
}

HRESULT CVideoFormat::SetColorMatrix(LONG matrix) noexcept
{
    return LockedComBoundary(m_oLock, [&] {
        // Tested before the store: a refused code keeps the matrix set earlier.
        if (!IsColorMatrix(matrix))
            return E_INVALIDARG;
        return In(m_oProperties.m_oColour.m_nMatrix, matrix);
    });
}

HRESULT CVideoFormat::GetColorMatrix(LONG* pMatrix) noexcept
{
    return LockedComBoundary(m_oLock, [&] { return Out(pMatrix, m_oProperties.m_oColour.m_nMatrix); });
}

HRESULT CVideoFormat::SetColorRange(LONG range) noexcept
{
    return LockedComBoundary(m_oLock, [&] {
        if (!IsColorRange(range))
            return E_INVALIDARG;
        return In(m_oProperties.m_oColour.m_nRange, range);
    });
}

HRESULT CVideoFormat::GetColorRange(LONG* pRange) noexcept
{
    return LockedComBoundary(m_oLock, [&] { return Out(pRange, m_oProperties.m_oColour.m_nRange); });
}
