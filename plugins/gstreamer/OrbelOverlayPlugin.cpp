#include "GstOrbelOverlay.h"

namespace {

gboolean PluginInit(GstPlugin* plugin)
{
    return gst_element_register(plugin, "orbeloverlay", GST_RANK_NONE, GST_TYPE_ORBEL_OVERLAY);
}

} // namespace

// The tree states no licence; "Proprietary" is the one GStreamer takes for that.
GST_PLUGIN_DEFINE(GST_VERSION_MAJOR, GST_VERSION_MINOR, orbeloverlay,
                  "Animated overlays drawn from a configuration document", PluginInit, VERSION, "Proprietary",
                  "orbel", "Unknown package origin")
