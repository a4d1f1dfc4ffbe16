// SetXML with the input's document, then SetTime and DrawFrame on small frames whose
// sizes, codes, pixels and times come from the input. Every call must return, no
// exception may leave the object, and nothing may stay alive once all is released.
#include "FuzzInput.h"

#include "media/Bstr.h"
#include "overlay/VideoOverlay.h"
#include "xml/TextConversion.h"

#include <orbel/MediaLibrary.h>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    CoInitialize(nullptr);
    FuzzExpect(SUCCEEDED(OrbelMediaRegisterClasses()), "media classes register");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CFuzzInput input(data, size);
    {
        Bstr document(XmlUtils::ToWide(input.Text()));
        auto overlay = ComPtr<CVideoOverlay>::Attach(new CVideoOverlay());
        const HRESULT configured = overlay->SetXML(document.Get());
        FuzzExpect(configured == S_OK || configured == S_FALSE, "SetXML reports configured or not");
        const int draws = 1 + input.Byte() % 4;
        for (int i = 0; i < draws; ++i) {
            FuzzExpect(overlay->SetTime(input.Real()) == S_OK, "SetTime succeeds with the real components");
            ComPtr<IVideoFrame> destination = FuzzFrame(input);
            ComPtr<IVideoFrame> picture = FuzzFrame(input);
            const HRESULT drawn = overlay->DrawFrame(destination.Get(), picture.Get());
            FuzzExpect(configured == S_OK ? drawn == S_OK || FAILED(drawn) : drawn == S_FALSE,
                       "DrawFrame draws when configured");
        }
        if (input.Byte() & 1)
            overlay->SetXML(document.Get());
    }
    FuzzExpect(OrbelMediaLiveObjects() == 0, "no media object outlives the overlay and the frames");
    return 0;
}
