// A minimal host of the overlay effect on Linux: loads the server library, registers the
// media classes, configures an overlay and draws one frame, then prints a few pixels.
//
//   overlay-host PATH/TO/libOrbelVideoOverlay.so
#include <orbel/MediaLibrary.h>
#include <orbel/VideoOverlay.h>

#include <dlfcn.h>

#include <cstdio>
#include <cstring>

namespace {

using GetClassObjectFn = HRESULT (*)(REFCLSID, REFIID, void**);

// Returns a packed BGRA frame of one colour with a reference the caller releases, or null when the
// class cannot be created.
IVideoFrame* MakeFrame(LONG w, LONG h, BYTE b, BYTE g, BYTE r, BYTE a)
{
    IVideoFrame* frame = nullptr;
    if (FAILED(CoCreateInstance(CLSID_CVideoFrame, nullptr, CLSCTX_ALL, IID_IVideoFrame,
                                reinterpret_cast<void**>(&frame))))
        return nullptr;
    // Code and size come before AllocateBuffer, which lays out the planes from them; 64 x 48 needs
    // 12288 bytes.
    frame->SetColorSpace(CSP_BGRA);
    frame->SetWidth(w);
    frame->SetHeight(h);
    frame->AllocateBuffer(w * h * 4);
    BYTE* pixels = nullptr;
    frame->GetBuffer(&pixels);
    // A new buffer's bytes are unspecified, so every pixel is written; a null buffer skips the
    // fill.
    for (LONG i = 0; pixels && i < w * h; ++i) {
        const BYTE pixel[4] = {b, g, r, a};
        std::memcpy(pixels + 4 * i, pixel, 4);
    }
    return frame;
}

// Needs a frame with a buffer, rows of exactly width x 4 bytes and (x, y) inside it: (32, 24) at
// width 64 reads from byte 4 * (24 * 64 + 32) = 6272.
void PrintPixel(IVideoFrame* frame, LONG x, LONG y)
{
    BYTE* pixels = nullptr;
    LONG w = 0;
    frame->GetBuffer(&pixels);
    frame->GetWidth(&w);
    const BYTE* p = pixels + 4 * (y * w + x);
    std::printf("pixel (%d, %d): blue %u green %u red %u alpha %u\n", x, y, p[0], p[1], p[2], p[3]);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s PATH/TO/libOrbelVideoOverlay.so\n", argv[0]);
        return 2;
    }
    void* library = dlopen(argv[1], RTLD_NOW);
    auto getClassObject = library ? reinterpret_cast<GetClassObjectFn>(dlsym(library, "DllGetClassObject")) : nullptr;
    if (!getClassObject) {
        std::fprintf(stderr, "cannot load the overlay server: %s\n", dlerror());
        return 1;
    }

    // Registration fails on an uninitialised thread, and MakeFrame's CoCreateInstance relies on
    // both calls.
    CoInitialize(nullptr);
    OrbelMediaRegisterClasses();

    IClassFactory* factory = nullptr;
    IVideoOverlay* overlay = nullptr;
    // The factory comes straight from the loaded library, so the overlay class needs no
    // registration; || keeps a failed first call from using factory.
    if (FAILED(getClassObject(CLSID_CVideoOverlay, IID_IClassFactory, reinterpret_cast<void**>(&factory))) ||
        FAILED(factory->CreateInstance(nullptr, IID_IVideoOverlay, reinterpret_cast<void**>(&overlay)))) {
        std::fprintf(stderr, "cannot create the overlay object\n");
        return 1;
    }
    factory->Release();

    // A 16 x 16 red square, centred on (32, 24) of a grey 64 x 48 picture.
    BSTR document =
        SysAllocString(u"<overlay StartTime='0' EndTime='10' centerx='32' centery='24' AlphaTransparency='255'/>");
    const HRESULT configured = overlay->SetXML(document);
    SysFreeString(document);
    // S_FALSE also passes SUCCEEDED, so only S_OK counts as configured.
    std::printf("SetXML: %s\n", configured == S_OK ? "configured" : "not configured");

    IVideoFrame* destination = MakeFrame(64, 48, 128, 128, 128, 255);
    IVideoFrame* picture = MakeFrame(16, 16, 0, 0, 255, 255);
    overlay->SetTime(0.0);
    std::printf("DrawFrame: 0x%08x\n", static_cast<unsigned>(overlay->DrawFrame(destination, picture)));
    // This corner lies outside the square, which covers x 24 to 39 and y 16 to 31; the next pixel
    // lies inside.
    PrintPixel(destination, 0, 0);
    PrintPixel(destination, 32, 24);

    // Objects go first, then the registrations, which must be revoked before CoUninitialize ends
    // the apartment.
    picture->Release();
    destination->Release();
    overlay->Release();
    OrbelMediaRevokeClasses();
    CoUninitialize();
    return 0;
}
