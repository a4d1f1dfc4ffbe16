// CImageEffects: the XML-driven effects processor, with the chroma key and the
// transitions of EffectDescription.h.
//
// LoadEffect reads one description (EffectDescription.h). Accepted: *pAccepted is
// VARIANT_TRUE and the result S_OK. Anything else: VARIANT_FALSE, S_FALSE, and no effect
// is loaded (not even one loaded before). Either way the previous output is let go.
//
// SetSource keeps its own reference to input 0, 1 or 2: the variant must hold VT_UNKNOWN
// with an object that answers IVideoFrame, or a null VT_UNKNOWN, which lets the input go.
// Any other input number, variant type or object gives E_INVALIDARG and changes nothing.
// Inputs are kept until replaced, until the next Process ends, or until the processor
// goes; what they hold is read by Process.
//
// SetEffectTime keeps any number; the transitions read it at Process.
//
// Process first lets go of the previous output and sets *pMade to VARIANT_FALSE, then
// runs the loaded effect over the inputs' pictures. A picture of any code this library
// knows is read as BGRA: BGRA frames (either row order) as they are, others converted as
// the frame converter converts them (YUV by its frame's colour, else the matrix of its
// height; alpha 255).
//   chroma key     input 0 -> a BGRA frame of its size, rows bottom row first
//                  (CSP_BGRA | CSP_VFLIP), colours copied, alpha keyed
//                  (pixels/ChromaKeyRow.h), its aspect pair copied;
//   VideoCompose   effect 0: the output is input 0 itself, whatever it holds. Others:
//                  a top-row-first BGRA frame of input 0's size (input 0's aspect pair)
//                  drawing the transition from input 1 to input 2 at progress
//                  p = effect time / Time held to 0 ... 1 (Time 0 or below: p = 1; a
//                  progress that is no number, as infinity over infinity: p = 0). An
//                  input 1 or 2 of another size is placed at the top-left corner and
//                  clipped, transparent black where it has no pixel. Of input 0 only the
//                  size is used.
// and on success stores the output, sets *pMade to VARIANT_TRUE and returns S_OK.
// Without an output: S_FALSE when an input the effect needs was never set (or was let
// go); E_UNEXPECTED when no effect is loaded; MEDIA_E_BAD_FRAME for a frame whose
// properties contradict its buffer; E_INVALIDARG for a picture to convert with a side
// above 2^20 pixels; E_OUTOFMEMORY when the output cannot be made. Buffers of the
// conversions and transitions are kept, so that frames of one size allocate nothing but
// their output frame. However it ends, Process then lets go of every input and of every
// view of their pixels: each run is given its inputs anew, and between runs the
// processor holds no caller's frame (a host recycling its frames finds them free), only
// its output until that is handed out; for effect 0 the output is input 0 itself.
//
// GetResult(0, pResult) hands the output over: it stores VT_UNKNOWN with the counted
// reference the processor held into *pResult without clearing what *pResult held (it is
// a pure output). Any call lets the output go, whatever its result, so an output is
// handed out at most once and never outlives the call that could take it. No output:
// E_UNEXPECTED, *pResult untouched; an output number other than 0: E_INVALIDARG.
//
// GetPreparedKey (IPreparedChromaKey) gives the loaded chroma key and the kernel Process
// applies it with.
//
// Threads: any thread may hold and call a processor; each method runs under its lock (for
// a Process, the whole effect), so that calls at once run one after the other. Under
// that lock it calls its input frames, never the other way round.
#pragma once

#include "EffectDescription.h"
#include "SourcePicture.h"
#include "TransitionScratch.h"

#include "convert/CPictureBuffer.h"
#include "convert/CPictureConverter.h"
#include "frame/FrameView.h"
#include "pixels/ChromaKeyRow.h"

#include <media/ComObject.h>
#include <media/ComPtr.h>
#include <orbel/PreparedChromaKey.h>

#include <mutex>

class CImageEffects final : public FreeThreadedComObject<IImageEffects, IPreparedChromaKey> {
public:
    CImageEffects() noexcept;

    HRESULT STDMETHODCALLTYPE LoadEffect(BSTR description, VARIANT_BOOL* pAccepted) noexcept override;
    HRESULT STDMETHODCALLTYPE SetEffectTime(double time) noexcept override;
    HRESULT STDMETHODCALLTYPE SetSource(LONG input, VARIANT source) noexcept override;
    HRESULT STDMETHODCALLTYPE GetResult(LONG output, VARIANT* pResult) noexcept override;
    HRESULT STDMETHODCALLTYPE Process(VARIANT_BOOL* pMade) noexcept override;

    HRESULT STDMETHODCALLTYPE GetPreparedKey(ChromaKey* pKey, ULONG nSize, PreparedChromaKeyRow* pRow) noexcept override;

private:
    static constexpr LONG kInputs = 3;

    // Each returns S_OK with m_pOutput set, S_FALSE for a missing input, or throws ComError.
    HRESULT KeyChroma();
    HRESULT Compose();
    // Input `input`, which must be set, as a BGRA picture: its own pixels, or converted into
    // m_oConverted[input]. Throws ComError for a frame that cannot be read or converted.
    Picture BgraPictureOf(LONG input);
    double Progress() const noexcept;
    // Lets go of the inputs and of the views of their pixels.
    void ReleaseInputs() noexcept;

    EffectDescription m_oEffect;
    ChromaKey m_oChromaKey;
    ChromaKeyRowFunction m_pChromaKeyRow;
    double m_dEffectTime = 0;
    ComPtr<IVideoFrame> m_pInputs[kInputs];
    ComPtr<IVideoFrame> m_pOutput;
    CPictureConverter m_oConverter;
    CPictureBuffer m_oConverted[kInputs];
    CSourcePicture m_oFrom;
    CSourcePicture m_oTo;
    CTransitionScratch m_oScratch;
    // Held by every interface method for its whole call.
    std::mutex m_oLock;
};
