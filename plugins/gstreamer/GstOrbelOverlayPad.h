// The overlay's sink pad: a converting pad whose pictures always reach the element as
// BGRA of the pad's own size (any format the converter reads), whatever the output's
// format, so that the overlay's alpha survives.
#pragma once

#include <gst/video/video.h>

G_BEGIN_DECLS

#define GST_TYPE_ORBEL_OVERLAY_PAD (gst_orbel_overlay_pad_get_type())
G_DECLARE_FINAL_TYPE(GstOrbelOverlayPad, gst_orbel_overlay_pad, GST, ORBEL_OVERLAY_PAD, GstVideoAggregatorConvertPad)

G_END_DECLS
