/*
 * Makes a convert pad deliver BGRA: class_init installs CreateConversionInfo as the hook through
 * which the base class asks for the format to convert to.
 */
#include "GstOrbelOverlayPad.h"

struct _GstOrbelOverlayPad {
    GstVideoAggregatorConvertPad parent;
};

G_DEFINE_TYPE(GstOrbelOverlayPad, gst_orbel_overlay_pad, GST_TYPE_VIDEO_AGGREGATOR_CONVERT_PAD)

namespace {

void CreateConversionInfo(GstVideoAggregatorConvertPad* pad, GstVideoAggregator* agg, GstVideoInfo* conversion)
{
    const GstVideoInfo* in = &GST_VIDEO_AGGREGATOR_PAD(pad)->info;
    // No format is set yet, so there is no size to derive a target from and conversion stays an
    // initialised info of unknown format.
    if (GST_VIDEO_INFO_FORMAT(in) == GST_VIDEO_FORMAT_UNKNOWN) {
        gst_video_info_init(conversion);
        return;
    }
    if (GST_VIDEO_INFO_FORMAT(in) == GST_VIDEO_FORMAT_BGRA) {
        *conversion = *in;
        return;
    }
    gst_video_info_set_format(conversion, GST_VIDEO_FORMAT_BGRA, GST_VIDEO_INFO_WIDTH(in), GST_VIDEO_INFO_HEIGHT(in));
    // gst_video_info_set_format resets the whole info, so aspect ratio and frame rate must be
    // copied after it.
    GST_VIDEO_INFO_PAR_N(conversion) = GST_VIDEO_INFO_PAR_N(in);
    GST_VIDEO_INFO_PAR_D(conversion) = GST_VIDEO_INFO_PAR_D(in);
    GST_VIDEO_INFO_FPS_N(conversion) = GST_VIDEO_INFO_FPS_N(in);
    GST_VIDEO_INFO_FPS_D(conversion) = GST_VIDEO_INFO_FPS_D(in);
}

} // namespace

static void gst_orbel_overlay_pad_class_init(GstOrbelOverlayPadClass* klass)
{
    GST_VIDEO_AGGREGATOR_CONVERT_PAD_CLASS(klass)->create_conversion_info = CreateConversionInfo;
}

static void gst_orbel_overlay_pad_init(GstOrbelOverlayPad*) {}
