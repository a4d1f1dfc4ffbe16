// FFmpeg's filters doing DrawFrame's work on one core, as the peer DrawFrameBench is
// compared against: a 640 x 360 BGRA overlay chroma-keyed on green (threshold 40 of 255),
// turned by 30 degrees with a transparent surround, its alpha scaled to 128 / 255, and
// composited over a BGRA or I420 destination so that its centre falls on (w / 2 + 0.3,
// h / 2 + 0.7); scaled, a 1280 x 720 overlay goes through a bilinear 0.5 scale first; beside a
// copy of the destination's bytes in the same run. The pictures carry the patterns
// DrawFrameBench draws. On an I420 destination the turned overlay is converted to YUVA 4:2:0
// (format) and overlay composes in YUV, as a decoder's frames would be composed.
// Names: FfmpegFilterChain/WIDTH/I420/SCALED. A measured iteration pushes one destination and one overlay
// frame and pulls one composited frame.
//
// The sources keep their own references (AV_BUFFERSRC_FLAG_KEEP_REF), so colorkey and
// overlay, which work in place, first copy their input; that copy is part of the chain's cost
// just as DrawFrame's own buffer handling is part of ours. overlay places at whole pixels, so
// the sub-pixel part of the centre only reaches the picture through rotate's resampling.
#include <benchmark/benchmark.h>

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/frame.h>
#include <libavutil/opt.h>
#include <libavutil/pixfmt.h>
}

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int OverlayWidth = 640;
constexpr int OverlayHeight = 360;

// The pattern of DrawFrameBench's I420Frame().
AVFrame* I420Frame(int w, int h, uint8_t shade)
{
    AVFrame* frame = av_frame_alloc();
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = w;
    frame->height = h;
    if (av_frame_get_buffer(frame, 0) < 0) {
        av_frame_free(&frame);
        return nullptr;
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            frame->data[0][static_cast<std::ptrdiff_t>(y) * frame->linesize[0] + x] =
                static_cast<uint8_t>(16 + ((y * w + x) * 7 + shade) % 220);
    for (int plane = 1; plane < 3; ++plane)
        for (int y = 0; y < h / 2; ++y)
            for (int x = 0; x < w / 2; ++x) {
                const int i = (plane - 1) * (w * h / 4) + y * (w / 2) + x;
                frame->data[plane][static_cast<std::ptrdiff_t>(y) * frame->linesize[plane] + x] =
                    static_cast<uint8_t>(96 + (i >> 4) % 64);
            }
    return frame;
}

// The pattern of DrawFrameBench's BgraFrame(): B, G, R, A bytes; every third pixel full green.
AVFrame* Frame(int w, int h, uint8_t shade)
{
    AVFrame* frame = av_frame_alloc();
    frame->format = AV_PIX_FMT_BGRA;
    frame->width = w;
    frame->height = h;
    if (av_frame_get_buffer(frame, 0) < 0) {
        av_frame_free(&frame);
        return nullptr;
    }
    for (int y = 0; y < h; ++y) {
        uint8_t* row = frame->data[0] + static_cast<std::ptrdiff_t>(y) * frame->linesize[0];
        for (int x = 0; x < w; ++x) {
            const int i = y * w + x;
            row[x * 4] = static_cast<uint8_t>(i * 7 + shade);
            row[x * 4 + 1] = static_cast<uint8_t>(i % 3 == 0 ? 255 : shade);
            row[x * 4 + 2] = static_cast<uint8_t>(i >> 5);
            row[x * 4 + 3] = 255;
        }
    }
    return frame;
}

// colorkey's similarity is the RGB distance normalised to [0, 1], so a threshold of 40 on
// the 0..255 scale is 40 / 255; the small blend softens the key's edge as ours does.
std::string Chain(int w, int h, bool bI420, bool bScaled)
{
    const std::string cx = std::to_string(w / 2) + ".3";
    const std::string cy = std::to_string(h / 2) + ".7";
    return std::string("[ovl]") + (bScaled ? "scale=640:360:flags=bilinear," : "") +
           "colorkey=0x00FF00:0.156863:0.01,"
           "rotate=30*PI/180:ow=rotw(30*PI/180):oh=roth(30*PI/180):c=none,"
           "colorchannelmixer=aa=0.502" + (bI420 ? ",scale=out_range=tv,format=yuva420p" : "") + "[keyed];"
           "[dst][keyed]overlay=x=" + cx + "-overlay_w/2:y=" + cy + "-overlay_h/2:format=" +
           (bI420 ? "yuv420" : "rgb") + ":eval=init[out]";
}

// One configured graph: two sources, the chain, a BGRA sink; every filter on one thread.
struct Graph {
    AVFilterGraph* graph = nullptr;
    AVFilterContext* destination = nullptr;
    AVFilterContext* overlay = nullptr;
    AVFilterContext* sink = nullptr;
    std::string error;

    Graph(int w, int h, bool bI420, bool bScaled)
    {
        graph = avfilter_graph_alloc();
        // Set before any filter is made: the graph's thread pool is decided at the first one.
        graph->nb_threads = 1;
        const auto source = [&](const char* name, int sw, int sh, const char* format) -> AVFilterContext* {
            const std::string args = "video_size=" + std::to_string(sw) + "x" + std::to_string(sh) +
                                     ":pix_fmt=" + format + ":time_base=1/25:pixel_aspect=1/1";
            AVFilterContext* context = nullptr;
            if (avfilter_graph_create_filter(&context, avfilter_get_by_name("buffer"), name, args.c_str(), nullptr,
                                             graph) < 0)
                return nullptr;
            return context;
        };
        destination = source("dst", w, h, bI420 ? "yuv420p" : "bgra");
        overlay = bScaled ? source("ovl", 2 * OverlayWidth, 2 * OverlayHeight, "bgra")
                          : source("ovl", OverlayWidth, OverlayHeight, "bgra");
        if (!destination || !overlay) {
            error = "buffer source";
            return;
        }
        if (avfilter_graph_create_filter(&sink, avfilter_get_by_name("buffersink"), "out", nullptr, nullptr, graph) < 0) {
            error = "buffer sink";
            return;
        }
        const AVPixelFormat formats[] = {bI420 ? AV_PIX_FMT_YUV420P : AV_PIX_FMT_BGRA, AV_PIX_FMT_NONE};
        if (av_opt_set_int_list(sink, "pix_fmts", formats, AV_PIX_FMT_NONE, AV_OPT_SEARCH_CHILDREN) < 0) {
            error = "sink formats";
            return;
        }

        // The parser's open ends: its inputs are fed by the sources, its output feeds the sink.
        AVFilterInOut* outputs = Link("dst", destination, Link("ovl", overlay, nullptr));
        AVFilterInOut* inputs = Link("out", sink, nullptr);
        const std::string chain = Chain(w, h, bI420, bScaled);
        const int parsed = avfilter_graph_parse_ptr(graph, chain.c_str(), &inputs, &outputs, nullptr);
        avfilter_inout_free(&inputs);
        avfilter_inout_free(&outputs);
        if (parsed < 0) {
            error = "parse";
            return;
        }
        for (unsigned i = 0; i < graph->nb_filters; ++i)
            graph->filters[i]->nb_threads = 1;
        if (avfilter_graph_config(graph, nullptr) < 0) {
            error = "config";
            return;
        }
        // The named formats end to end: a conversion filter inserted by negotiation would
        // measure libswscale where the chain does not ask for it.
        for (unsigned i = 0; i < graph->nb_filters; ++i)
            if (std::strncmp(graph->filters[i]->name, "auto_", 5) == 0)
                error = std::string("negotiation inserted ") + graph->filters[i]->name;
    }

    ~Graph() { avfilter_graph_free(&graph); }
    Graph(const Graph&) = delete;
    Graph& operator=(const Graph&) = delete;

    static AVFilterInOut* Link(const char* name, AVFilterContext* context, AVFilterInOut* next)
    {
        AVFilterInOut* link = avfilter_inout_alloc();
        link->name = av_strdup(name);
        link->filter_ctx = context;
        link->pad_idx = 0;
        link->next = next;
        return link;
    }

    // Pushes one frame pair at pts; false on a failed push.
    bool Push(AVFrame* dst, AVFrame* ovl, int64_t pts)
    {
        dst->pts = pts;
        ovl->pts = pts;
        return av_buffersrc_add_frame_flags(destination, dst, AV_BUFFERSRC_FLAG_KEEP_REF) >= 0 &&
               av_buffersrc_add_frame_flags(overlay, ovl, AV_BUFFERSRC_FLAG_KEEP_REF) >= 0;
    }
};

void FfmpegFilterChain(benchmark::State& state)
{
    const int w = static_cast<int>(state.range(0));
    const int h = w * 9 / 16;
    const bool bI420 = state.range(1) != 0, bScaled = state.range(2) != 0;
    Graph graph(w, h, bI420, bScaled);
    if (!graph.error.empty()) {
        state.SkipWithError(graph.error.c_str());
        return;
    }
    AVFrame* destination = bI420 ? I420Frame(w, h, 40) : Frame(w, h, 40);
    AVFrame* picture = bScaled ? Frame(2 * OverlayWidth, 2 * OverlayHeight, 200) : Frame(OverlayWidth, OverlayHeight, 200);
    AVFrame* out = av_frame_alloc();
    int64_t pts = 0;
    // overlay may hold a frame until it sees the next pair; fill that latency before timing
    // so each measured push of a pair yields exactly one frame.
    int primed = 0;
    while (primed < 4) {
        if (!graph.Push(destination, picture, pts++)) {
            state.SkipWithError("push");
            break;
        }
        const int got = av_buffersink_get_frame(graph.sink, out);
        if (got >= 0) {
            av_frame_unref(out);
            break;
        }
        if (got != AVERROR(EAGAIN)) {
            state.SkipWithError("pull");
            break;
        }
        ++primed;
    }
    if (primed == 4)
        state.SkipWithError("no frame after four pairs");
    if (!state.error_occurred()) {
        for (auto _ : state) {
            if (!graph.Push(destination, picture, pts++) || av_buffersink_get_frame(graph.sink, out) < 0) {
                state.SkipWithError("chain stalled");
                break;
            }
            benchmark::DoNotOptimize(out->data[0]);
            av_frame_unref(out);
        }
        state.SetItemsProcessed(state.iterations());
    }
    av_frame_free(&out);
    av_frame_free(&picture);
    av_frame_free(&destination);
}

void CopyDestination(benchmark::State& state)
{
    const size_t bytes = static_cast<size_t>(state.range(0)) * (state.range(0) * 9 / 16) * 4;
    std::vector<uint8_t> source(bytes, 1), target(bytes);
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

} // namespace

BENCHMARK(FfmpegFilterChain)
    ->ArgsProduct({{1280, 1920, 3840}, {0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(CopyDestination)->Arg(1920)->Arg(3840)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
