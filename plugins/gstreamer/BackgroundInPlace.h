// Drawing into the background's own memory instead of a copy of it. The background buffer
// can be drawn into when the element is its only holder (no tee branch or queue sees the
// same buffer), its one memory can be written, and the aggregator will not show it again
// after this output (it ends within the output's time and its pad does not repeat it
// after the end of its stream): the picture drawn over is then never read as the
// background of anything else.
#pragma once

#include "CBorrowerPool.h"
#include "ComPtr.h"

#include <orbel/Media.h>

#include <gst/video/video.h>

#include <memory>

// Whether the background pad's current buffer may be drawn into for an output that ends
// at nOutputEnd (running time, ns) in the layout of info; bRepeats tells whether the pad
// repeats its last buffer after the end of its stream (its repeat-after-eos property).
bool BackgroundCanBeDrawnInPlace(GstVideoAggregatorPad* pBackground, const GstVideoInfo& info,
                                 GstClockTime nOutputEnd, bool bRepeats);

// A new output buffer over the memory of the background pad's current buffer, mapped for
// writing until the output buffer is freed (the output holds a reference to the
// background meanwhile), with the background's plane layout in its video meta; *ppFrame
// receives a frame of the components from pPool that borrows that memory until the
// output buffer is freed (it then goes back to pPool without it). Null when the memory
// cannot be mapped or has no layout the components take.
GstBuffer* WrapBackground(GstVideoAggregatorPad* pBackground, const std::shared_ptr<CBorrowerPool>& pPool,
                          ComPtr<IVideoFrame>* ppFrame);
