// The platform's headers first: they define TRUE and FALSE, which GLib then leaves alone.
#include "BackgroundInPlace.h"
#include "COverlayDrawer.h"
#include "FramePlanes.h"

#include "GstOrbelOverlay.h"
#include "GstOrbelOverlayPad.h"
#include "OverlayDocument.h"
#include "TimeUnit.h"

#include <string>

GST_DEBUG_CATEGORY_STATIC(orbel_overlay_debug);
#define GST_CAT_DEFAULT orbel_overlay_debug

// Properties are read and written under the object lock; m_nRevision counts the changes
// of location, document and mode, so the drawing thread sees when to configure anew. The
// drawer belongs to the streaming thread while it runs (see LeaveTask).
struct _GstOrbelOverlay {
    GstVideoAggregator parent;
    GstVideoAggregatorPad* m_pBackground;
    GstVideoAggregatorPad* m_pOverlay;
    std::string* m_psLocation;
    std::string* m_psDocument;
    OrbelDrawMode m_nMode;
    OrbelTimeUnit m_nTimeUnit;
    unsigned m_nRevision;
    // What start() loaded: the text the drawing thread gives SetXML, and its revision.
    std::string* m_psLoaded;
    unsigned m_nLoadedRevision;
    COverlayDrawer* m_pDrawer;
    // The output path taken last (0 none yet, 1 into the background, 2 into a copy), so
    // that a change of path is logged once.
    int m_nPath;
    // The background pad's repeat-after-eos, kept by its notify signal (read and written
    // with g_atomic_int_*), so that the streaming thread does not look the property up
    // for each buffer.
    gint m_nBackgroundRepeats;
};

static void gst_orbel_overlay_child_proxy_init(gpointer iface, gpointer);

// The child proxy lets pipelines set the pads' properties as background::... and overlay::...
G_DEFINE_TYPE_WITH_CODE(GstOrbelOverlay, gst_orbel_overlay, GST_TYPE_VIDEO_AGGREGATOR,
                        G_IMPLEMENT_INTERFACE(GST_TYPE_CHILD_PROXY, gst_orbel_overlay_child_proxy_init))

namespace {

enum { PROP_0, PROP_LOCATION, PROP_DOCUMENT, PROP_MODE, PROP_TIME_UNIT };

#define ORBEL_BACKGROUND_FORMATS "{ BGRA, I420, YV12, YUY2, UYVY, BGR }"

GstStaticPadTemplate g_srcTemplate = GST_STATIC_PAD_TEMPLATE(
    "src", GST_PAD_SRC, GST_PAD_ALWAYS, GST_STATIC_CAPS(GST_VIDEO_CAPS_MAKE(ORBEL_BACKGROUND_FORMATS)));
GstStaticPadTemplate g_backgroundTemplate = GST_STATIC_PAD_TEMPLATE(
    "background", GST_PAD_SINK, GST_PAD_ALWAYS, GST_STATIC_CAPS(GST_VIDEO_CAPS_MAKE(ORBEL_BACKGROUND_FORMATS)));
GstStaticPadTemplate g_overlayTemplate = GST_STATIC_PAD_TEMPLATE(
    "overlay", GST_PAD_SINK, GST_PAD_ALWAYS, GST_STATIC_CAPS(GST_VIDEO_CAPS_MAKE(GST_VIDEO_FORMATS_ALL)));

GstOrbelOverlay* Self(gpointer object)
{
    return GST_ORBEL_OVERLAY(object);
}

// Text properties: a value that is not valid UTF-8 is refused with a warning.
bool TakeText(GstOrbelOverlay* self, const char* sName, const GValue* value, std::string& target)
{
    const char* text = g_value_get_string(value);
    if (text && !g_utf8_validate(text, -1, nullptr)) {
        g_warning("orbeloverlay: %s refused: not UTF-8 text", sName);
        return false;
    }
    target = text ? text : "";
    return true;
}

void SetProperty(GObject* object, guint id, const GValue* value, GParamSpec* pspec)
{
    GstOrbelOverlay* self = Self(object);
    GST_OBJECT_LOCK(self);
    bool changed = false;
    switch (id) {
    case PROP_LOCATION:
        changed = TakeText(self, "location", value, *self->m_psLocation);
        break;
    case PROP_DOCUMENT:
        changed = TakeText(self, "document", value, *self->m_psDocument);
        break;
    case PROP_MODE:
        self->m_nMode = static_cast<OrbelDrawMode>(g_value_get_enum(value));
        changed = true;
        break;
    case PROP_TIME_UNIT:
        self->m_nTimeUnit = static_cast<OrbelTimeUnit>(g_value_get_enum(value));
        break;
    default:
        G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec);
    }
    if (changed)
        ++self->m_nRevision;
    GST_OBJECT_UNLOCK(self);
}

void GetProperty(GObject* object, guint id, GValue* value, GParamSpec* pspec)
{
    GstOrbelOverlay* self = Self(object);
    GST_OBJECT_LOCK(self);
    switch (id) {
    case PROP_LOCATION:
        g_value_set_string(value, self->m_psLocation->c_str());
        break;
    case PROP_DOCUMENT:
        g_value_set_string(value, self->m_psDocument->c_str());
        break;
    case PROP_MODE:
        g_value_set_enum(value, self->m_nMode);
        break;
    case PROP_TIME_UNIT:
        g_value_set_enum(value, self->m_nTimeUnit);
        break;
    default:
        G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, pspec);
    }
    GST_OBJECT_UNLOCK(self);
}

// The document as the properties give it now, with its revision; false with the element
// error posted when it does not load.
bool LoadDocument(GstOrbelOverlay* self, std::string& sText, unsigned& nRevision)
{
    GST_OBJECT_LOCK(self);
    const std::string location = *self->m_psLocation, text = *self->m_psDocument;
    const OrbelDrawMode mode = self->m_nMode;
    nRevision = self->m_nRevision;
    GST_OBJECT_UNLOCK(self);
    SOverlayDocument document = LoadOverlayDocument(location, text, mode);
    std::string problem = document.m_sProblem;
    if (problem.empty() && !OverlayTakesDocument(document.m_sText, problem))
        problem = problem.empty() ? "the overlay does not load it" : problem;
    if (!problem.empty()) {
        GST_ELEMENT_ERROR(self, RESOURCE, SETTINGS,
                          ("Configuration document \"%s\" does not load: %s", document.m_sSubject.c_str(),
                           problem.c_str()),
                          ("%s: %s", document.m_sSubject.c_str(), problem.c_str()));
        return false;
    }
    sText = std::move(document.m_sText);
    return true;
}

// Called on the streaming thread as it leaves the source pad's task: the overlay's
// objects are released on the thread that made them.
void LeaveTask(GstTask*, GThread*, gpointer data)
{
    GstOrbelOverlay* self = Self(data);
    if (self->m_pDrawer->HeldHere()) {
        self->m_pDrawer->Release();
        GST_DEBUG_OBJECT(self, "overlay released on the streaming thread");
    }
}

gboolean Start(GstAggregator* agg)
{
    GstOrbelOverlay* self = Self(agg);
    std::string text;
    unsigned revision = 0;
    if (!LoadDocument(self, text, revision))
        return FALSE;
    *self->m_psLoaded = std::move(text);
    self->m_nLoadedRevision = revision;
    return GST_AGGREGATOR_CLASS(gst_orbel_overlay_parent_class)->start(agg);
}

gboolean Stop(GstAggregator* agg)
{
    // The task has ended; objects it did not release (its leave callback never ran) go here.
    Self(agg)->m_pDrawer->Release();
    return GST_AGGREGATOR_CLASS(gst_orbel_overlay_parent_class)->stop(agg);
}

GstStateChangeReturn ChangeState(GstElement* element, GstStateChange transition)
{
    const GstStateChangeReturn result =
        GST_ELEMENT_CLASS(gst_orbel_overlay_parent_class)->change_state(element, transition);
    if (result != GST_STATE_CHANGE_FAILURE && transition == GST_STATE_CHANGE_READY_TO_PAUSED) {
        GstPad* src = GST_AGGREGATOR_SRC_PAD(element);
        GST_OBJECT_LOCK(src);
        if (GstTask* task = GST_PAD_TASK(src))
            gst_task_set_leave_callback(task, LeaveTask, element, nullptr);
        GST_OBJECT_UNLOCK(src);
    }
    return result;
}

// The output takes the background's format.
void FindBestFormat(GstVideoAggregator* vagg, GstCaps*, GstVideoInfo* best, gboolean* alpha)
{
    GstOrbelOverlay* self = Self(vagg);
    GST_OBJECT_LOCK(vagg);
    *best = self->m_pBackground->info;
    GST_OBJECT_UNLOCK(vagg);
    *alpha = FALSE;
}

// And its size, aspect and rate.
GstCaps* FixateSrcCaps(GstAggregator* agg, GstCaps* caps)
{
    GstOrbelOverlay* self = Self(agg);
    GST_OBJECT_LOCK(agg);
    const GstVideoInfo info = self->m_pBackground->info;
    GST_OBJECT_UNLOCK(agg);
    if (GST_VIDEO_INFO_FORMAT(&info) == GST_VIDEO_FORMAT_UNKNOWN)
        return GST_AGGREGATOR_CLASS(gst_orbel_overlay_parent_class)->fixate_src_caps(agg, caps);
    caps = gst_caps_make_writable(caps);
    GstStructure* s = gst_caps_get_structure(caps, 0);
    gst_structure_fixate_field_nearest_int(s, "width", GST_VIDEO_INFO_WIDTH(&info));
    gst_structure_fixate_field_nearest_int(s, "height", GST_VIDEO_INFO_HEIGHT(&info));
    gst_structure_fixate_field_nearest_fraction(s, "framerate", GST_VIDEO_INFO_FPS_N(&info),
                                                GST_VIDEO_INFO_FPS_D(&info));
    if (gst_structure_has_field(s, "pixel-aspect-ratio"))
        gst_structure_fixate_field_nearest_fraction(s, "pixel-aspect-ratio", GST_VIDEO_INFO_PAR_N(&info),
                                                    GST_VIDEO_INFO_PAR_D(&info));
    return gst_caps_fixate(caps);
}

// The background buffer's running time, in nanoseconds.
guint64 BackgroundRunningTime(GstOrbelOverlay* self, GstBuffer* outbuf)
{
    GstBuffer* buffer = gst_video_aggregator_pad_get_current_buffer(self->m_pBackground);
    GstAggregatorPad* pad = GST_AGGREGATOR_PAD(self->m_pBackground);
    guint64 time = GST_CLOCK_TIME_NONE;
    GST_OBJECT_LOCK(pad);
    if (buffer && GST_BUFFER_PTS_IS_VALID(buffer))
        time = gst_segment_to_running_time(&pad->segment, GST_FORMAT_TIME, GST_BUFFER_PTS(buffer));
    GST_OBJECT_UNLOCK(pad);
    if (time == GST_CLOCK_TIME_NONE) {
        GstAggregatorPad* src = GST_AGGREGATOR_PAD(GST_AGGREGATOR_SRC_PAD(self));
        time = gst_segment_to_running_time(&src->segment, GST_FORMAT_TIME, GST_BUFFER_PTS(outbuf));
    }
    return time == GST_CLOCK_TIME_NONE ? 0 : time;
}

GstFlowReturn AggregateFrames(GstVideoAggregator* vagg, GstBuffer* outbuf)
{
    GstOrbelOverlay* self = Self(vagg);
    GstVideoFrame* background = gst_video_aggregator_pad_get_prepared_frame(self->m_pBackground);
    GstVideoFrame* overlay = gst_video_aggregator_pad_get_prepared_frame(self->m_pOverlay);
    GstVideoFrame output;
    if (!gst_video_frame_map(&output, &vagg->info, outbuf, GST_MAP_WRITE))
        return GST_FLOW_ERROR;
    if (!background) {
        // No background picture yet (or after its end while the overlay runs on): black.
        FillBlack(output);
        gst_video_frame_unmap(&output);
        return GST_FLOW_OK;
    }
    GST_OBJECT_LOCK(self);
    const OrbelTimeUnit unit = self->m_nTimeUnit;
    const bool current = self->m_nRevision == self->m_nLoadedRevision;
    GST_OBJECT_UNLOCK(self);
    if (!current) {
        std::string text;
        unsigned revision = 0;
        if (!LoadDocument(self, text, revision)) {
            gst_video_frame_unmap(&output);
            return GST_FLOW_ERROR;
        }
        *self->m_psLoaded = std::move(text);
        self->m_nLoadedRevision = revision;
    }
    const double time = OverlayTimeOf(unit, BackgroundRunningTime(self, outbuf),
                                      GST_VIDEO_INFO_FPS_N(&self->m_pBackground->info),
                                      GST_VIDEO_INFO_FPS_D(&self->m_pBackground->info));
    std::string problem;
    const bool drawn =
        self->m_pDrawer->Draw(*self->m_psLoaded, self->m_nLoadedRevision, *background, overlay, time, output, problem);
    gst_video_frame_unmap(&output);
    if (!drawn) {
        GST_ELEMENT_ERROR(self, STREAM, FAILED, ("Cannot draw the overlay: %s", problem.c_str()), (nullptr));
        return GST_FLOW_ERROR;
    }
    return GST_FLOW_OK;
}

// The running time at which the output about to be made ends, ns; none without a rate.
GstClockTime OutputEnd(GstVideoAggregator* vagg)
{
    GstAggregatorPad* src = GST_AGGREGATOR_PAD(GST_AGGREGATOR_SRC_PAD(vagg));
    GST_OBJECT_LOCK(vagg);
    const gint fpsN = GST_VIDEO_INFO_FPS_N(&vagg->info), fpsD = GST_VIDEO_INFO_FPS_D(&vagg->info);
    GstClockTime start = src->segment.position;
    if (!GST_CLOCK_TIME_IS_VALID(start) || start < src->segment.start)
        start = src->segment.start;
    const GstClockTime running = gst_segment_to_running_time(&src->segment, GST_FORMAT_TIME, start);
    GST_OBJECT_UNLOCK(vagg);
    if (fpsN <= 0 || fpsD <= 0 || !GST_CLOCK_TIME_IS_VALID(running))
        return GST_CLOCK_TIME_NONE;
    return running + gst_util_uint64_scale_int_ceil(GST_SECOND, fpsD, fpsN);
}

void NotePath(GstOrbelOverlay* self, int nPath)
{
    if (self->m_nPath == nPath)
        return;
    self->m_nPath = nPath;
    GST_DEBUG_OBJECT(self, nPath == 1 ? "drawing into the background buffers in place"
                                      : "drawing into copies of the background buffers");
}

// The background's own memory when it can be drawn into; otherwise output buffers over
// frames of the components, into which the background is copied and drawn over; the base
// class's buffers when none can be made.
// The background pad's current buffer is read here although GstVideoAggregator documents
// gst_video_aggregator_pad_get_current_buffer for aggregate_frames and prepare_frame: by
// this call the buffers of the output have been chosen and taken off the pads' queues
// (gst_aggregator_pad_peek_buffer gives the next one, or none), and the documented
// samples-selected signal with gst_aggregator_peek_next_sample comes only after this
// call, too late to choose the output buffer (GStreamer 1.22).
GstFlowReturn CreateOutputBuffer(GstVideoAggregator* vagg, GstBuffer** outbuf)
{
    GstOrbelOverlay* self = Self(vagg);
    const bool repeats = g_atomic_int_get(&self->m_nBackgroundRepeats) != 0;
    if (BackgroundCanBeDrawnInPlace(self->m_pBackground, vagg->info, OutputEnd(vagg), repeats) &&
        (*outbuf = self->m_pDrawer->NewOutputBufferOver(self->m_pBackground))) {
        NotePath(self, 1);
        return GST_FLOW_OK;
    }
    NotePath(self, 2);
    if ((*outbuf = self->m_pDrawer->NewOutputBuffer(vagg->info)))
        return GST_FLOW_OK;
    return GST_VIDEO_AGGREGATOR_CLASS(gst_orbel_overlay_parent_class)->create_output_buffer(vagg, outbuf);
}

void NoteBackgroundRepeats(GObject* pad, GParamSpec*, gpointer data)
{
    gboolean repeats = FALSE;
    g_object_get(pad, "repeat-after-eos", &repeats, nullptr);
    g_atomic_int_set(&Self(data)->m_nBackgroundRepeats, repeats ? 1 : 0);
}

GstVideoAggregatorPad* AddPad(GstOrbelOverlay* self, GstStaticPadTemplate* templ, GType type)
{
    GstPadTemplate* padTemplate = gst_element_get_pad_template(GST_ELEMENT(self), templ->name_template);
    auto* pad = GST_VIDEO_AGGREGATOR_PAD(g_object_new(type, "name", templ->name_template, "direction", GST_PAD_SINK,
                                                      "template", padTemplate, nullptr));
    gst_element_add_pad(GST_ELEMENT(self), GST_PAD(pad));
    return pad;
}

void Finalize(GObject* object)
{
    GstOrbelOverlay* self = Self(object);
    delete self->m_pDrawer;
    delete self->m_psLoaded;
    delete self->m_psDocument;
    delete self->m_psLocation;
    G_OBJECT_CLASS(gst_orbel_overlay_parent_class)->finalize(object);
}

// The sink pads, background first.
GObject* ChildByIndex(GstChildProxy* proxy, guint index)
{
    GstOrbelOverlay* self = Self(proxy);
    GstVideoAggregatorPad* pad = index == 0 ? self->m_pBackground : index == 1 ? self->m_pOverlay : nullptr;
    return pad ? G_OBJECT(gst_object_ref(pad)) : nullptr;
}

guint ChildrenCount(GstChildProxy*)
{
    return 2;
}

} // namespace

static void gst_orbel_overlay_child_proxy_init(gpointer iface, gpointer)
{
    auto* proxy = static_cast<GstChildProxyInterface*>(iface);
    proxy->get_child_by_index = ChildByIndex;
    proxy->get_children_count = ChildrenCount;
}

static void gst_orbel_overlay_class_init(GstOrbelOverlayClass* klass)
{
    GST_DEBUG_CATEGORY_INIT(orbel_overlay_debug, "orbeloverlay", 0, "animated overlay");
    GObjectClass* objectClass = G_OBJECT_CLASS(klass);
    objectClass->set_property = SetProperty;
    objectClass->get_property = GetProperty;
    objectClass->finalize = Finalize;
    const auto flags = static_cast<GParamFlags>(G_PARAM_READWRITE | G_PARAM_STATIC_STRINGS | GST_PARAM_MUTABLE_PLAYING);
    g_object_class_install_property(
        objectClass, PROP_LOCATION,
        g_param_spec_string("location", "Location",
                            "Configuration document file (takes precedence over the document property)", "",
                            flags));
    g_object_class_install_property(
        objectClass, PROP_DOCUMENT,
        g_param_spec_string("document", "Document", "Configuration document text, used when location is empty", "",
                            flags));
    g_object_class_install_property(
        objectClass, PROP_MODE,
        g_param_spec_enum("mode", "Mode", "Drawing mode; auto takes the one the document's root element names",
                          orbel_draw_mode_get_type(), ORBEL_MODE_AUTO, flags));
    g_object_class_install_property(
        objectClass, PROP_TIME_UNIT,
        g_param_spec_enum("time-unit", "Time unit",
                          "Unit of the background buffer's running time given to the overlay, and so of the "
                          "document's times",
                          orbel_time_unit_get_type(), ORBEL_TIME_SECONDS, flags));

    GstElementClass* elementClass = GST_ELEMENT_CLASS(klass);
    gst_element_class_add_static_pad_template_with_gtype(elementClass, &g_srcTemplate, GST_TYPE_AGGREGATOR_PAD);
    gst_element_class_add_static_pad_template_with_gtype(elementClass, &g_backgroundTemplate,
                                                         GST_TYPE_VIDEO_AGGREGATOR_PAD);
    gst_element_class_add_static_pad_template_with_gtype(elementClass, &g_overlayTemplate,
                                                         GST_TYPE_ORBEL_OVERLAY_PAD);
    gst_element_class_set_static_metadata(
        elementClass, "Animated overlay", "Filter/Editor/Video/Compositor",
        "Draws the overlay picture over the background, scaled, keyed, turned, moved and faded as a "
        "configuration document describes",
        "orbel");
    elementClass->change_state = ChangeState;

    GstAggregatorClass* aggClass = GST_AGGREGATOR_CLASS(klass);
    aggClass->start = Start;
    aggClass->stop = Stop;
    aggClass->fixate_src_caps = FixateSrcCaps;
    GstVideoAggregatorClass* vaggClass = GST_VIDEO_AGGREGATOR_CLASS(klass);
    vaggClass->find_best_format = FindBestFormat;
    vaggClass->aggregate_frames = AggregateFrames;
    vaggClass->create_output_buffer = CreateOutputBuffer;
    gst_type_mark_as_plugin_api(GST_TYPE_ORBEL_OVERLAY_PAD, static_cast<GstPluginAPIFlags>(0));
}

static void gst_orbel_overlay_init(GstOrbelOverlay* self)
{
    self->m_psLocation = new std::string();
    self->m_psDocument = new std::string();
    self->m_psLoaded = new std::string();
    self->m_nMode = ORBEL_MODE_AUTO;
    self->m_nTimeUnit = ORBEL_TIME_SECONDS;
    self->m_nRevision = 1;
    self->m_nLoadedRevision = 0;
    self->m_pDrawer = new COverlayDrawer();
    self->m_nPath = 0;
    self->m_pBackground = AddPad(self, &g_backgroundTemplate, GST_TYPE_VIDEO_AGGREGATOR_PAD);
    g_signal_connect_object(self->m_pBackground, "notify::repeat-after-eos", G_CALLBACK(NoteBackgroundRepeats), self,
                            static_cast<GConnectFlags>(0));
    NoteBackgroundRepeats(G_OBJECT(self->m_pBackground), nullptr, self);
    self->m_pOverlay = AddPad(self, &g_overlayTemplate, GST_TYPE_ORBEL_OVERLAY_PAD);
}
