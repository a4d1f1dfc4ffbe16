// The overlay effect's public interface: the class CVideoOverlay with its dual
// interface IVideoOverlay. A host configures the object once with SetXML and then, per
// video frame, calls SetTime with the frame's time and DrawFrame with the frames.
#pragma once

#include <orbel/InterfaceId.h>

// {3CAF9BCC-4FA5-42D3-9966-FD4CDFB4B557}
inline constexpr CLSID CLSID_CVideoOverlay = {
    0x3caf9bcc, 0x4fa5, 0x42d3, {0x99, 0x66, 0xfd, 0x4c, 0xdf, 0xb4, 0xb5, 0x57}};
// {904B797B-22F7-4A82-877B-599FCE373662}
inline constexpr IID IID_IVideoOverlay = {
    0x904b797b, 0x22f7, 0x4a82, {0x87, 0x7b, 0x59, 0x9f, 0xce, 0x37, 0x36, 0x62}};
// {DF946F37-5916-421F-9FF2-88E45B9DC0A2}
inline constexpr GUID LIBID_OrbelVideoOverlay = {
    0xdf946f37, 0x5916, 0x421f, {0x9f, 0xf2, 0x88, 0xe4, 0x5b, 0x9d, 0xc0, 0xa2}};

// Dispatch identifiers of the three operations.
inline constexpr DISPID DISPID_VideoOverlay_SetXML = 100;
inline constexpr DISPID DISPID_VideoOverlay_SetTime = 110;
inline constexpr DISPID DISPID_VideoOverlay_DrawFrame = 120;

struct IVideoOverlay : IDispatch {
    // Configures the object. S_OK when configured; S_FALSE when the document does not
    // load or the compositor cannot be created (the object is then unconfigured).
    virtual HRESULT STDMETHODCALLTYPE SetXML(BSTR XML) = 0;
    // Evaluates every configured animation for the time, in the document's time unit.
    virtual HRESULT STDMETHODCALLTYPE SetTime(double Time) = 0;
    // Draws the overlay frame into the destination frame in place. Both arguments are
    // frames of the media components (IVideoFrame). S_FALSE when an argument is null or
    // the object is not configured.
    virtual HRESULT STDMETHODCALLTYPE DrawFrame(IUnknown* pFrame, IUnknown* pRefFrame) = 0;
};

ORBEL_INTERFACE_ID(IVideoOverlay, IID_IVideoOverlay);
