// LoadEffect with the input's description, inputs of small frames (or no frame), an
// effect time, Process and GetResult, all from the input.
#include "FuzzInput.h"

#include "media/Bstr.h"
#include "media/Variant.h"
#include "xml/TextConversion.h"

#include <orbel/MediaLibrary.h>

// Runs the image effects processor once per input, from loading a description to reading the
// output's bytes. The classes are registered once at start-up, because each run creates the
// processor and its frames through CoCreateInstance. A run takes the input strictly in order
// (description, number of sources, each source with its slot, effect time), so reordering the
// reads changes what a saved input means. The COM pointers live in an inner scope, since the
// live-object count is checked after it and must be zero.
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
        ComPtr<IImageEffects> effects;
        FuzzExpect(SUCCEEDED(CoCreateInstance(CLSID_CImageEffects, nullptr, CLSCTX_ALL, IID_IImageEffects,
                                              effects.PutVoid())),
                   "the effects processor is made");
        Bstr description(XmlUtils::ToWide(input.Text()));
        // 7 is neither VARIANT_TRUE (-1) nor VARIANT_FALSE (0), so the check fails if LoadEffect
        // leaves the flag unwritten, even on a failing call.
        VARIANT_BOOL accepted = 7;
        effects->LoadEffect(description.Get(), &accepted);
        FuzzExpect(accepted == VARIANT_TRUE || accepted == VARIANT_FALSE, "the flag is written");
        const int inputs = input.Byte() % 4;
        for (int i = 0; i < inputs; ++i) {
            const std::uint8_t kind = input.Byte();
            Variant source;
            if (kind % 8 == 7) {
                V_VT(source.Get()) = VT_I4;
                V_I4(source.Get()) = kind;
            } else if (kind % 8 == 6) {
                source.SetUnknown(nullptr);
            } else {
                ComPtr<IVideoFrame> frame = FuzzFrame(input);
                source.SetUnknown(frame.Get());
            }
            // The slot is drawn separately from i, so sources may replace one another or leave
            // gaps.
            effects->SetSource(static_cast<LONG>(input.Byte() % 4), *source.Get());
        }
        effects->SetEffectTime(input.Real());
        VARIANT_BOOL made = 7;
        if (SUCCEEDED(effects->Process(&made)) && made == VARIANT_TRUE) {
            Variant result;
            FuzzExpect(SUCCEEDED(effects->GetResult(0, result.Get())), "a made output is handed out");
            FuzzExpect(result.Type() == VT_UNKNOWN && V_UNKNOWN(result.Get()), "the output is an object");
            ComPtr<IVideoFrame> frame = ComPtr<IUnknown>::Retain(V_UNKNOWN(result.Get())).Query<IVideoFrame>();
            FuzzExpect(static_cast<bool>(frame), "the output is a frame");
            BYTE* buffer = nullptr;
            LONG bytes = 0;
            frame->GetBuffer(&buffer);
            frame->GetBufferSize(&bytes);
            // volatile keeps the compiler from dropping the reads, whose sum is otherwise unused.
            volatile BYTE sum = 0;
            for (LONG i = 0; buffer && i < bytes; ++i)
                sum = sum + buffer[i]; // every byte of the output is readable
        }
    }
    FuzzExpect(OrbelMediaLiveObjects() == 0, "no media object outlives the processor");
    return 0;
}
