// Hands a sink the frames of an ordinary-mode render over transparency with straight
// alpha. In ordinary mode the overlay mixes its colour into the destination's by its
// alpha and writes that alpha: over transparent black a pixel of colour C and alpha a
// becomes C x a / 255 with alpha a, the colour premultiplied. Dividing by the alpha
// gives back C, as bgra mode (which copies the overlay's colour) writes it.
#pragma once

#include "IFrameSink.h"

class CStraightAlphaSink final : public IFrameSink {
public:
    // target: outlives this sink; it gets a straightened copy of every frame.
    explicit CStraightAlphaSink(IFrameSink& target);

    // pFrame: BGRA; it is only read. Throws CToolError for another layout.
    void Write(IVideoFrame* pFrame, int64_t nIndex) override;
    void Finish() override;

private:
    IFrameSink& m_rTarget;
};

// Divides the colour of every partly transparent pixel of a BGRA picture by its alpha
// (rounded, at most 255); transparent and opaque pixels stay as they are.
void StraightenRow(unsigned char* pPixels, int64_t nPixels) noexcept;
