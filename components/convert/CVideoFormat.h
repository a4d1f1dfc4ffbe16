// CVideoFormat: the description of frames to produce that a frame converter is given.
//
// It holds width, height, colour-space code and aspect pair as they are set, any values:
// the converter, not the description, judges them; its colour (IVideoColor) only takes
// the COLOR_ codes. Defaults (at creation and after SetDefaults): 0 x 0, CSP_BGRA, aspect
// 0 : 0, no window (the whole), colour unknown. Getters give E_POINTER for a null pointer.
//
// Threads: any thread may hold and call a description; each method runs under its lock.
// A converter reads the properties one getter at a time, so a description changed by one
// thread while another gives it to SetFormat may pass a mix of old and new values.
#pragma once

#include <orbel/Media.h>

#include "frame/FrameColour.h"

#include <media/ComObject.h>

#include <mutex>

class CVideoFormat final
    : public FreeThreadedComObject<ComInterface<IVideoFormat, IMediaFormat>, IVideoFormatWindow, IVideoColor> {
public:
    CVideoFormat() noexcept;

    HRESULT STDMETHODCALLTYPE SetDefaults() noexcept override;
    HRESULT STDMETHODCALLTYPE SetWidth(LONG width) noexcept override;
    HRESULT STDMETHODCALLTYPE SetHeight(LONG height) noexcept override;
    HRESULT STDMETHODCALLTYPE SetColorSpace(LONG code) noexcept override;
    HRESULT STDMETHODCALLTYPE SetAspectRatioX(LONG value) noexcept override;
    HRESULT STDMETHODCALLTYPE SetAspectRatioY(LONG value) noexcept override;
    HRESULT STDMETHODCALLTYPE GetWidth(LONG* pWidth) noexcept override;
    HRESULT STDMETHODCALLTYPE GetHeight(LONG* pHeight) noexcept override;
    HRESULT STDMETHODCALLTYPE GetColorSpace(LONG* pCode) noexcept override;
    HRESULT STDMETHODCALLTYPE GetAspectRatioX(LONG* pValue) noexcept override;
    HRESULT STDMETHODCALLTYPE GetAspectRatioY(LONG* pValue) noexcept override;
    HRESULT STDMETHODCALLTYPE SetWindow(LONG left, LONG top, LONG width, LONG height) noexcept override;
    HRESULT STDMETHODCALLTYPE GetWindow(LONG* pLeft, LONG* pTop, LONG* pWidth, LONG* pHeight) noexcept override;
    HRESULT STDMETHODCALLTYPE SetColorMatrix(LONG matrix) noexcept override;
    HRESULT STDMETHODCALLTYPE GetColorMatrix(LONG* pMatrix) noexcept override;
    HRESULT STDMETHODCALLTYPE SetColorRange(LONG range) noexcept override;
    HRESULT STDMETHODCALLTYPE GetColorRange(LONG* pRange) noexcept override;

private:
    struct Properties {
        LONG m_nWidth = 0;
        LONG m_nHeight = 0;
        LONG m_nColorSpace = CSP_BGRA;
        LONG m_nAspectX = 0;
        LONG m_nAspectY = 0;
        LONG m_nWindowLeft = 0;
        LONG m_nWindowTop = 0;
        LONG m_nWindowWidth = 0;
        LONG m_nWindowHeight = 0;
        FrameColour m_oColour;
    };

    Properties m_oProperties;
    // Held by every interface method for its whole call.
    std::mutex m_oLock;
};
