// Interfaces of the media components: video frames, their format description, the
// frame converter, the XML-driven image effects processor and the frame compositor.
// Integers are 32-bit signed; sizes are in pixels or bytes; getters return through a
// pointer. References handed out are counted; whoever receives one releases it.
#pragma once

#include <orbel/InterfaceId.h>

// Colour-space codes. A code names the pixel layout; CSP_VFLIP, the top bit, says that
// rows run bottom row first. Planar layouts keep their planes in one buffer, in memory
// order (I420: Y, U, V; YV12: Y, V, U), each plane with its own stride; chroma planes
// are ceil(w / 2) x ceil(h / 2).
inline constexpr LONG CSP_I420 = 2;
inline constexpr LONG CSP_YV12 = 4;
inline constexpr LONG CSP_YUY2 = 8;
inline constexpr LONG CSP_UYVY = 16;
inline constexpr LONG CSP_BGRA = 64;   // blue, green, red, alpha; rows of width x 4 bytes
inline constexpr LONG CSP_BGR = 512;   // blue, green, red; rows of width x 3 bytes
inline constexpr LONG CSP_VFLIP = static_cast<LONG>(0x80000000u);
inline constexpr LONG CSP_LAYOUT_MASK = 0x7FFFFFFF;

// The colour of YUV pictures (IVideoColor): the matrix between their samples and RGB, and
// the range of their samples. Unknown, the default, is the rule for pictures without a
// colour: BT.601 below 720 lines and BT.709 from 720 lines, limited range. RGB pictures
// (CSP_BGRA, CSP_BGR) have no colour: whatever a frame of theirs says is not read.
inline constexpr LONG COLOR_MATRIX_UNKNOWN = 0;
inline constexpr LONG COLOR_MATRIX_BT601 = 1; // luma weights of red and blue 0.299 and 0.114
inline constexpr LONG COLOR_MATRIX_BT709 = 2; // 0.2126 and 0.0722
inline constexpr LONG COLOR_RANGE_UNKNOWN = 0;
inline constexpr LONG COLOR_RANGE_LIMITED = 1; // Y 16 (black) to 235 (white), U and V 16 to 240
inline constexpr LONG COLOR_RANGE_FULL = 2;    // Y, U and V 0 to 255

// Duplicate modes.
inline constexpr LONG DUPLICATE_PROPERTIES = 1; // properties only, no buffer
inline constexpr LONG DUPLICATE_DEEP = 2;       // properties and a copy of the picture

// {2715859C-490A-4F6D-802B-3A62D882D573}
inline constexpr IID IID_IMediaData = {0x2715859c, 0x490a, 0x4f6d, {0x80, 0x2b, 0x3a, 0x62, 0xd8, 0x82, 0xd5, 0x73}};
// {B1867215-A111-4A1C-AFDC-9DE5C8C36174}
inline constexpr IID IID_IVideoFrame = {0xb1867215, 0xa111, 0x4a1c, {0xaf, 0xdc, 0x9d, 0xe5, 0xc8, 0xc3, 0x61, 0x74}};
// {C5DABB81-2DF8-4524-88B8-99CEC12EC101}
inline constexpr IID IID_IMediaFormat = {0xc5dabb81, 0x2df8, 0x4524, {0x88, 0xb8, 0x99, 0xce, 0xc1, 0x2e, 0xc1, 0x01}};
// {B95A400F-B91E-43C1-AC7D-166296CFF711}
inline constexpr IID IID_IVideoFormat = {0xb95a400f, 0xb91e, 0x43c1, {0xac, 0x7d, 0x16, 0x62, 0x96, 0xcf, 0xf7, 0x11}};
// {BBB5842C-606A-4B46-B4B7-9A4A0D47E9E0}
inline constexpr IID IID_IVideoFormatWindow = {0xbbb5842c, 0x606a, 0x4b46, {0xb4, 0xb7, 0x9a, 0x4a, 0x0d, 0x47, 0xe9, 0xe0}};
// {33D53987-7F3D-4F0C-87E2-FB1E744051EC}
inline constexpr IID IID_IVideoColor = {0x33d53987, 0x7f3d, 0x4f0c, {0x87, 0xe2, 0xfb, 0x1e, 0x74, 0x40, 0x51, 0xec}};
// {CEC92097-682C-4692-9924-EC59D021F43D}
inline constexpr IID IID_IFrameConverter = {0xcec92097, 0x682c, 0x4692, {0x99, 0x24, 0xec, 0x59, 0xd0, 0x21, 0xf4, 0x3d}};
// {2F1D6507-17B6-45ED-BB9B-CD2B62E02F49}
inline constexpr IID IID_IImageEffects = {0x2f1d6507, 0x17b6, 0x45ed, {0xbb, 0x9b, 0xcd, 0x2b, 0x62, 0xe0, 0x2f, 0x49}};
// {136739EC-4804-4309-8301-7CEAAAC83501}
inline constexpr IID IID_IFrameCompositor = {0x136739ec, 0x4804, 0x4309, {0x83, 0x01, 0x7c, 0xea, 0xaa, 0xc8, 0x35, 0x01}};

// {D65B8ED6-6596-40D9-9FF7-882E7C8DE67C}
inline constexpr CLSID CLSID_CVideoFrame = {0xd65b8ed6, 0x6596, 0x40d9, {0x9f, 0xf7, 0x88, 0x2e, 0x7c, 0x8d, 0xe6, 0x7c}};
// {B4854EB8-FF82-4F3C-82EE-44B917F28F2E}
inline constexpr CLSID CLSID_CVideoFormat = {0xb4854eb8, 0xff82, 0x4f3c, {0x82, 0xee, 0x44, 0xb9, 0x17, 0xf2, 0x8f, 0x2e}};
// {783F12A1-23DD-48BB-A889-33F1BE95DB7D}
inline constexpr CLSID CLSID_CFrameConverter = {0x783f12a1, 0x23dd, 0x48bb, {0xa8, 0x89, 0x33, 0xf1, 0xbe, 0x95, 0xdb, 0x7d}};
// {EA0E260A-655C-4388-8D86-0F3E69D93884}
inline constexpr CLSID CLSID_CImageEffects = {0xea0e260a, 0x655c, 0x4388, {0x8d, 0x86, 0x0f, 0x3e, 0x69, 0xd9, 0x38, 0x84}};
// {24917B02-9480-4BB9-A09A-F79713CC8CB7}
inline constexpr IID IID_IBorrowedBuffer = {0x24917b02, 0x9480, 0x4bb9, {0xa0, 0x9a, 0xf7, 0x97, 0x13, 0xcc, 0x8c, 0xb7}};

// {FBFD16E1-1C69-494B-AE82-0A69E517F4F9}
inline constexpr CLSID CLSID_CFrameCompositor = {0xfbfd16e1, 0x1c69, 0x494b, {0xae, 0x82, 0x0a, 0x69, 0xe5, 0x17, 0xf4, 0xf9}};

// A block of media data with its own buffer.
struct IMediaData : IUnknown {
    // A new object of the same kind; DUPLICATE_DEEP copies the picture as well.
    virtual HRESULT STDMETHODCALLTYPE Duplicate(LONG mode, IUnknown** ppDuplicate) = 0;
    // Replaces the buffer by one of byteCount bytes (0 frees it) and lays out the planes
    // of the current code and size in it when it is large enough. Its bytes are
    // unspecified until written (a frame's buffer is reused from frame to frame, as a
    // video allocator does): write every byte that will be read.
    virtual HRESULT STDMETHODCALLTYPE AllocateBuffer(LONG byteCount) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetBuffer(BYTE** ppBuffer) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetBufferSize(LONG* pByteCount) = 0;
};

// A video frame: a buffer, its planes and strides, and the picture's properties.
struct IVideoFrame : IMediaData {
    virtual HRESULT STDMETHODCALLTYPE GetPlane(LONG index, BYTE** ppPlane) = 0;
    // A plane must start inside the frame's own buffer.
    virtual HRESULT STDMETHODCALLTYPE SetPlane(LONG index, BYTE* pPlane) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetStride(LONG index, LONG bytesPerRow) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetColorSpace(LONG* pCode) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetColorSpace(LONG code) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetWidth(LONG* pWidth) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetWidth(LONG width) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetHeight(LONG* pHeight) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetHeight(LONG height) = 0;
    // The aspect pair is carried along, never interpreted.
    virtual HRESULT STDMETHODCALLTYPE GetAspectRatioX(LONG* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetAspectRatioX(LONG value) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetAspectRatioY(LONG* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetAspectRatioY(LONG value) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetFrameFlags(LONG flags) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetFrameFlags(LONG* pFlags) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetStride(LONG index, LONG* pBytesPerRow) = 0;
    // Number of planes of the current code (1 for packed layouts, 3 for planar ones).
    virtual HRESULT STDMETHODCALLTYPE GetPlaneCount(LONG* pCount) = 0;
};

// A frame over memory its caller owns, for a host that hands its own buffers to the
// components without copying them (answered by CLSID_CVideoFrame's frames).
struct IBorrowedBuffer : IUnknown {
    // Makes byteCount bytes at pBuffer the frame's buffer in place of the one it had, and
    // lays out the planes as AllocateBuffer does (SetPlane may then point into it). The
    // frame never frees, moves or resizes that memory. The caller keeps it alive and its
    // layout unchanged while the frame lives or until the frame gets another buffer
    // (AllocateBuffer, BorrowBuffer); DUPLICATE_DEEP copies it into a buffer the duplicate
    // owns. A null pBuffer or a negative byteCount: E_INVALIDARG, nothing changed.
    virtual HRESULT STDMETHODCALLTYPE BorrowBuffer(BYTE* pBuffer, LONG byteCount) = 0;
};

// A description of media to produce.
struct IMediaFormat : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE SetDefaults() = 0;
};

// Target of a conversion: size, colour-space code and aspect pair. Defaults: 0 x 0,
// CSP_BGRA, aspect 0 : 0.
struct IVideoFormat : IMediaFormat {
    virtual HRESULT STDMETHODCALLTYPE SetWidth(LONG width) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetHeight(LONG height) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetColorSpace(LONG code) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetAspectRatioX(LONG value) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetAspectRatioY(LONG value) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetWidth(LONG* pWidth) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetHeight(LONG* pHeight) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetColorSpace(LONG* pCode) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetAspectRatioX(LONG* pValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetAspectRatioY(LONG* pValue) = 0;
};

// The part of a conversion's target to produce, offered by a format description beside
// IVideoFormat. With a window set, the converter resizes the source to the description's
// width x height, a picture it never makes, and hands back only the window of it: a frame
// of the window's size whose pixels are the whole's there. Left and top are even, the
// window lies inside the whole and has at least one pixel; the converter refuses anything
// else. A width or height of 0 (the default, and after SetDefaults) means the whole.
struct IVideoFormatWindow : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE SetWindow(LONG left, LONG top, LONG width, LONG height) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetWindow(LONG* pLeft, LONG* pTop, LONG* pWidth, LONG* pHeight) = 0;
};

// The colour of a frame's YUV picture, offered by frames and format descriptions beside
// IVideoFrame and IVideoFormat. A frame's colour is one of its properties (Duplicate copies
// it); a description's is the colour of the frames to produce, where it leaves a part
// unknown the converter keeps the source's (for a YUV source) and otherwise follows the
// rule for pictures without a colour (above). Setters refuse a value that is not one of
// the COLOR_MATRIX_ or COLOR_RANGE_ codes with E_INVALIDARG and change nothing; getters
// give E_POINTER for a null pointer.
struct IVideoColor : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE SetColorMatrix(LONG matrix) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetColorMatrix(LONG* pMatrix) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetColorRange(LONG range) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetColorRange(LONG* pRange) = 0;
};

struct IFrameConverter : IUnknown {
    // Takes the description's properties as they are now as the target of Convert.
    virtual HRESULT STDMETHODCALLTYPE SetFormat(IVideoFormat* pFormat) = 0;
    // Stores into *ppResult a frame of the target format showing the source picture.
    // A reference found in *ppResult on entry is released when another frame is handed
    // back; on failure *ppResult is left as it was found.
    virtual HRESULT STDMETHODCALLTYPE Convert(IUnknown* pSource, IUnknown** ppResult) = 0;
};

struct IImageEffects : IUnknown {
    // Loads one effect described by one XML element; *pAccepted tells whether it was.
    virtual HRESULT STDMETHODCALLTYPE LoadEffect(BSTR description, VARIANT_BOOL* pAccepted) = 0;
    // Time since the start of the effect, in the host's time unit.
    virtual HRESULT STDMETHODCALLTYPE SetEffectTime(double time) = 0;
    // The input holds VT_UNKNOWN with a frame; the processor keeps its own reference.
    virtual HRESULT STDMETHODCALLTYPE SetSource(LONG input, VARIANT source) = 0;
    // Stores VT_UNKNOWN with a counted reference to the output into *pResult without
    // clearing what *pResult held.
    virtual HRESULT STDMETHODCALLTYPE GetResult(LONG output, VARIANT* pResult) = 0;
    // Runs the effect; *pMade tells whether an output was made.
    virtual HRESULT STDMETHODCALLTYPE Process(VARIANT_BOOL* pMade) = 0;
};

struct IFrameCompositor : IUnknown {
    // Blends the overlay into the destination in place by the overlay's alpha, its
    // top-left corner at (x, y) in destination pixels, clipped to the destination.
    virtual HRESULT STDMETHODCALLTYPE DrawOverlay(IVideoFrame* pDestination, LONG x, LONG y, IVideoFrame* pOverlay,
                                                  LONG flags) = 0;
};

ORBEL_INTERFACE_ID(IMediaData, IID_IMediaData);
ORBEL_INTERFACE_ID(IVideoFrame, IID_IVideoFrame);
ORBEL_INTERFACE_ID(IBorrowedBuffer, IID_IBorrowedBuffer);
ORBEL_INTERFACE_ID(IMediaFormat, IID_IMediaFormat);
ORBEL_INTERFACE_ID(IVideoFormat, IID_IVideoFormat);
ORBEL_INTERFACE_ID(IVideoFormatWindow, IID_IVideoFormatWindow);
ORBEL_INTERFACE_ID(IVideoColor, IID_IVideoColor);
ORBEL_INTERFACE_ID(IFrameConverter, IID_IFrameConverter);
ORBEL_INTERFACE_ID(IImageEffects, IID_IImageEffects);
ORBEL_INTERFACE_ID(IFrameCompositor, IID_IFrameCompositor);
