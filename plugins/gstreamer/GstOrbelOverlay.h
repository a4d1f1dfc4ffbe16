// orbeloverlay: a video aggregator with a background and an overlay sink pad that draws
// the configured overlay over each background picture. The output has the background's
// format, size and rate; the overlay picture reaches the overlay object as BGRA.
#pragma once

#include <gst/video/video.h>

G_BEGIN_DECLS

#define GST_TYPE_ORBEL_OVERLAY (gst_orbel_overlay_get_type())
G_DECLARE_FINAL_TYPE(GstOrbelOverlay, gst_orbel_overlay, GST, ORBEL_OVERLAY, GstVideoAggregator)

G_END_DECLS
