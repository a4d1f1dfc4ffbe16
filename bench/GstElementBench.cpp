// The GStreamer element's own cost a buffer, its sources' work taken out: the CPU time of
// the aggregating thread (the source pad's task, which makes, draws and pushes each output
// buffer into fakesink) between its first and its last output buffer, divided by the
// buffers between them. The sources render on threads of their own, so their time is not
// counted; neither is the first buffer's (the overlay object made and configured).
//
// The same placement as DrawFrameBench's Place/1920: an opaque 640 x 360 BGRA picture in
// the middle of 1080p BGRA backgrounds. Names: Element/inplace (backgrounds rendered anew
// for each buffer, drawn into in place), Element/inplace-hidden (the same with the overlay
// placed far outside the frame, so that DrawFrame draws nothing: the element's work
// around the draw), Element/copy (one background repeated by
// imagefreeze, its buffers shared, so each is drawn into a copy), Element/rgb-overlay (in
// place, the overlay arriving as RGBx, so it passes the pad's conversion),
// Compositor/place (compositor placing the same picture over the same backgrounds).
// Each iteration is one pipeline run of kBuffers buffers; its manual time is the
// per-buffer CPU time of the aggregating thread, "faults" its minor page faults a buffer.
#include <benchmark/benchmark.h>

#include <gst/gst.h>

#include <sys/resource.h>

#include <ctime>
#include <string>

namespace {

constexpr int kBuffers = 300;

constexpr const char* kPlacementDocument =
    "<overlay AlphaTransparency='255'><Move Path='0 960 540 100000 960 540'/></overlay>";
// The same overlay placed far outside the frame: DrawFrame draws nothing, so what the
// element costs then is its own work around the draw.
constexpr const char* kHiddenDocument =
    "<overlay AlphaTransparency='255'><Move Path='0 -20000 -20000 100000 -20000 -20000'/></overlay>";

// The aggregating thread's CPU clock at its first and last output buffers.
struct SThreadClock {
    int m_nBuffers = 0;
    double m_dFirst = 0;
    double m_dLast = 0;
    long m_nFirstFaults = 0;
    long m_nLastFaults = 0;
};

long MinorFaults() noexcept
{
    rusage usage {};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

double ThreadSeconds() noexcept
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Runs on the aggregating thread as it pushes each output buffer.
GstPadProbeReturn Tick(GstPad*, GstPadProbeInfo*, gpointer data)
{
    auto* clock = static_cast<SThreadClock*>(data);
    const double now = ThreadSeconds();
    const long faults = MinorFaults();
    if (clock->m_nBuffers++ == 0) {
        clock->m_dFirst = now;
        clock->m_nFirstFaults = faults;
    }
    clock->m_dLast = now;
    clock->m_nLastFaults = faults;
    return GST_PAD_PROBE_OK;
}

std::string Source(const std::string& sCaps, const std::string& sPattern, bool bFrozen)
{
    if (!bFrozen)
        return "videotestsrc num-buffers=" + std::to_string(kBuffers) + " " + sPattern + " ! " + sCaps;
    return "videotestsrc num-buffers=1 " + sPattern + " ! " + sCaps + " ! imagefreeze num-buffers=" +
           std::to_string(kBuffers);
}

const std::string kBackgroundCaps = "video/x-raw,format=BGRA,width=1920,height=1080,framerate=25/1";

std::string OverlaySource(const char* sFormat)
{
    return Source(std::string("video/x-raw,format=") + sFormat + ",width=640,height=360,framerate=25/1",
                  "pattern=solid-color foreground-color=0xffff0000", true);
}

struct SPerBuffer {
    double m_dSeconds = -1; // negative when the run failed
    double m_dFaults = 0;   // minor page faults
};

// One run of the pipeline to its end: what the aggregating thread spent a buffer.
SPerBuffer RunOnce(const std::string& sPipeline, const char* sDocument)
{
    GError* error = nullptr;
    GstElement* pipeline = gst_parse_launch(sPipeline.c_str(), &error);
    if (!pipeline) {
        g_clear_error(&error);
        return {};
    }
    GstElement* agg = gst_bin_get_by_name(GST_BIN(pipeline), "agg");
    if (sDocument)
        g_object_set(agg, "document", sDocument, nullptr);
    SThreadClock clock;
    GstPad* src = gst_element_get_static_pad(agg, "src");
    gst_pad_add_probe(src, GST_PAD_PROBE_TYPE_BUFFER, Tick, &clock, nullptr);
    gst_object_unref(src);
    gst_object_unref(agg);
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    GstBus* bus = gst_element_get_bus(pipeline);
    GstMessage* end = gst_bus_timed_pop_filtered(bus, GST_CLOCK_TIME_NONE,
                                                 static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    const bool ok = end && GST_MESSAGE_TYPE(end) == GST_MESSAGE_EOS;
    if (end)
        gst_message_unref(end);
    gst_object_unref(bus);
    // The state change joins the streaming threads: the clock is complete afterwards.
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    if (!ok || clock.m_nBuffers < 2)
        return {};
    const double buffers = clock.m_nBuffers - 1;
    return {(clock.m_dLast - clock.m_dFirst) / buffers, static_cast<double>(clock.m_nLastFaults - clock.m_nFirstFaults) / buffers};
}

void Pipeline(benchmark::State& state, const std::string& sPipeline, const char* sDocument)
{
    double faults = 0;
    for (auto _ : state) {
        const SPerBuffer cost = RunOnce(sPipeline, sDocument);
        if (cost.m_dSeconds < 0) {
            state.SkipWithError("the pipeline did not run to its end");
            return;
        }
        state.SetIterationTime(cost.m_dSeconds);
        faults += cost.m_dFaults;
    }
    state.counters["faults"] = faults / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations());
}

std::string Ours(bool bFrozenBackground, const char* sOverlayFormat)
{
    return "orbeloverlay name=agg ! fakesink sync=false " +
           Source(kBackgroundCaps, "pattern=black", bFrozenBackground) + " ! agg.background " +
           OverlaySource(sOverlayFormat) + " ! agg.overlay";
}

void Register()
{
    const struct {
        const char* m_sName;
        std::string m_sPipeline;
        const char* m_sDocument;
    } cases[] = {
        {"Element/inplace", Ours(false, "BGRA"), kPlacementDocument},
        {"Element/inplace-hidden", Ours(false, "BGRA"), kHiddenDocument},
        {"Element/copy", Ours(true, "BGRA"), kPlacementDocument},
        {"Element/rgb-overlay", Ours(false, "RGBx"), kPlacementDocument},
        {"Compositor/place",
         "compositor name=agg background=black sink_1::xpos=640 sink_1::ypos=360 ! " + kBackgroundCaps +
             " ! fakesink sync=false " + Source(kBackgroundCaps, "pattern=black", false) + " ! agg.sink_0 " +
             OverlaySource("BGRA") + " ! agg.sink_1",
         nullptr},
    };
    for (const auto& c : cases)
        benchmark::RegisterBenchmark(c.m_sName, [=](benchmark::State& state) {
            Pipeline(state, c.m_sPipeline, c.m_sDocument);
        })->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
}

} // namespace

int main(int argc, char** argv)
{
    gst_init(&argc, &argv);
    // The element from the build tree, whatever GST_PLUGIN_PATH says.
    gst_registry_scan_path(gst_registry_get(), ORBEL_GST_PLUGIN_DIR);
    Register();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
