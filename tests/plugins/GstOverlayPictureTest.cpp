// The overlay pad's picture is lent to the overlay without a copy: it is read, never
// written, whatever the document's stages do with it, in either mode. Pictures and BGRA
// backgrounds whose rows are padded past their width (as a video meta may describe them)
// are drawn as packed ones are.
#include "PluginFixture.h"

#include <gst/app/gstappsrc.h>
#include <gst/video/video.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>

namespace {

// Every stage that works on the picture: scaled, keyed, turned and blended at half alpha.
constexpr const char* kEveryStage = R"(<overlay centerx="80" centery="60" AlphaTransparency="128">
  <ChromokeySetting color="65280" threshold="40"/>
  <Scale Units="0 0.5 100 0.5"/>
  <Rotate Angle="30"/>
</overlay>)";

constexpr int kFrames = 10;

std::string ReadAll(const std::string& sPath)
{
    std::ifstream file(sPath, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// A 64 x 48 BGRA picture with green, for the key to take out, and colours around it.
std::string Picture(int nFrames)
{
    const std::string source = "videotestsrc num-buffers=1 pattern=smpte ! "
                               "video/x-raw,format=BGRA,width=64,height=48,framerate=25/1";
    return nFrames == 1 ? source : source + " ! imagefreeze num-buffers=" + std::to_string(nFrames);
}

// The red blobs of the BGRA 320 x 240 buffers a fakesink hands over.
struct SDrawn {
    std::vector<SRedBlob> m_aBlobs;
    std::vector<std::vector<uint8_t>> m_aPictures; // RGB24
};
struct SBlobs {
    std::mutex m_oLock;
    SDrawn m_oDrawn;
};

// Reads the buffer in the layout its video meta gives (the pad's caps' without one).
void CollectBlob(GstElement*, GstBuffer* buffer, GstPad* pad, gpointer data)
{
    GstVideoInfo info;
    GstCaps* caps = gst_pad_get_current_caps(pad);
    const bool described = caps && gst_video_info_from_caps(&info, caps);
    if (caps)
        gst_caps_unref(caps);
    GstVideoFrame frame;
    if (!described || GST_VIDEO_INFO_WIDTH(&info) != 320 || GST_VIDEO_INFO_HEIGHT(&info) != 240 ||
        !gst_video_frame_map(&frame, &info, buffer, GST_MAP_READ))
        return;
    std::vector<uint8_t> rgb;
    for (int y = 0; y < 240; ++y) {
        const auto* row = static_cast<const uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0)) +
                          static_cast<size_t>(y) * static_cast<size_t>(GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0));
        for (int x = 0; x < 320; ++x)
            rgb.insert(rgb.end(), {row[x * 4 + 2], row[x * 4 + 1], row[x * 4]});
    }
    gst_video_frame_unmap(&frame);
    auto* blobs = static_cast<SBlobs*>(data);
    std::lock_guard<std::mutex> hold(blobs->m_oLock);
    blobs->m_oDrawn.m_aBlobs.push_back(RedBlob(rgb, 320, 240));
    blobs->m_oDrawn.m_aPictures.push_back(std::move(rgb));
}

// An opaque BGRA picture of one colour (B, G, R) in rows of nStride bytes, the padding
// green, with a video meta that gives the stride; buffer nIndex of 25 fps.
GstBuffer* PaddedPicture(int nIndex, gint nWidth, gint nHeight, gint nStride, const guint8 (&colour)[3])
{
    const gsize bytes = static_cast<gsize>(nStride) * static_cast<gsize>(nHeight);
    GstBuffer* buffer = gst_buffer_new_allocate(nullptr, bytes, nullptr);
    GstMapInfo map;
    gst_buffer_map(buffer, &map, GST_MAP_WRITE);
    for (gsize i = 0; i + 4 <= bytes; i += 4) {
        const bool padding = i % static_cast<gsize>(nStride) >= static_cast<gsize>(nWidth) * 4;
        // Blue rises along each row, so that rows read from the wrong place show.
        const auto blue = static_cast<guint8>(colour[0] + (i % static_cast<gsize>(nStride)) / 4 % 64);
        const guint8 pixel[4] = {padding ? guint8{0} : blue, padding ? guint8{255} : colour[1],
                                 padding ? guint8{0} : colour[2], 255};
        std::memcpy(map.data + i, pixel, 4);
    }
    gst_buffer_unmap(buffer, &map);
    gsize offsets[GST_VIDEO_MAX_PLANES] = {0};
    gint strides[GST_VIDEO_MAX_PLANES] = {nStride};
    gst_buffer_add_video_meta_full(buffer, GST_VIDEO_FRAME_FLAG_NONE, GST_VIDEO_FORMAT_BGRA, static_cast<guint>(nWidth),
                                   static_cast<guint>(nHeight), 1, offsets, strides);
    GST_BUFFER_PTS(buffer) = gst_util_uint64_scale_int(nIndex, GST_SECOND, 25);
    GST_BUFFER_DURATION(buffer) = gst_util_uint64_scale_int(1, GST_SECOND, 25);
    return buffer;
}

constexpr guint8 kRed[3] = {0, 0, 255};
constexpr guint8 kBlack[3] = {0, 0, 0};

// Plays the pipeline with four buffers pushed into each appsrc named: background (320 x
// 240, rows of nBackgroundStride bytes) and picture (60 x 20, rows of nPictureStride
// bytes); the red blobs of the element's output.
SDrawn DrawPadded(const std::string& sPipeline, gint nBackgroundStride, gint nPictureStride)
{
    GError* error = nullptr;
    GstElement* pipeline = gst_parse_launch(sPipeline.c_str(), &error);
    SBlobs blobs;
    EXPECT_NE(pipeline, nullptr) << (error ? error->message : "");
    if (!pipeline)
        return {};
    GstElement* sink = gst_bin_get_by_name(GST_BIN(pipeline), "sink");
    g_signal_connect(sink, "handoff", G_CALLBACK(CollectBlob), &blobs);
    const struct {
        const char* m_sName;
        gint m_nWidth, m_nHeight, m_nStride;
        const guint8 (&m_aColour)[3];
    } sources[] = {{"background", 320, 240, nBackgroundStride, kBlack}, {"picture", 60, 20, nPictureStride, kRed}};
    for (const auto& source : sources)
        if (GstElement* appsrc = gst_bin_get_by_name(GST_BIN(pipeline), source.m_sName)) {
            for (int i = 0; i < 4; ++i) {
                GstBuffer* buffer =
                    PaddedPicture(i, source.m_nWidth, source.m_nHeight, source.m_nStride, source.m_aColour);
                gst_app_src_push_buffer(GST_APP_SRC(appsrc), buffer);
            }
            gst_app_src_end_of_stream(GST_APP_SRC(appsrc));
            gst_object_unref(appsrc);
        }
    EXPECT_NE(gst_element_set_state(pipeline, GST_STATE_PLAYING), GST_STATE_CHANGE_FAILURE);
    GstBus* bus = gst_element_get_bus(pipeline);
    GstMessage* end = gst_bus_timed_pop_filtered(bus, 60 * GST_SECOND,
                                                 static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    EXPECT_TRUE(end && GST_MESSAGE_TYPE(end) == GST_MESSAGE_EOS);
    if (end)
        gst_message_unref(end);
    gst_object_unref(bus);
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(sink);
    gst_object_unref(pipeline);
    // The streaming threads have ended.
    return std::move(blobs.m_oDrawn);
}

constexpr const char* kPlaced =
    "orbeloverlay name=o document=\"<o AlphaTransparency='255'><Move Path='0 60 50 1 60 50'/></o>\" ! "
    "video/x-raw,format=BGRA ! fakesink name=sink signal-handoffs=true sync=false enable-last-sample=false ";
constexpr const char* kBackgroundSource =
    "appsrc name=background format=time caps=video/x-raw,format=BGRA,width=320,height=240,framerate=25/1 ! "
    "o.background ";
constexpr const char* kPictureSource =
    "appsrc name=picture format=time caps=video/x-raw,format=BGRA,width=60,height=20,framerate=25/1 ! o.overlay ";

void ExpectPlacedRed(const SDrawn& drawn)
{
    ASSERT_EQ(drawn.m_aBlobs.size(), 4u);
    for (const SRedBlob& blob : drawn.m_aBlobs) {
        EXPECT_NEAR(blob.m_dX, 60, 0.6);
        EXPECT_NEAR(blob.m_dY, 50, 0.6);
        EXPECT_NEAR(blob.m_dArea, 1200, 1);
    }
}

} // namespace

// imagefreeze hands out the one picture for every buffer; a tee shows it to the element
// and to a branch whose queue keeps every buffer until the stream ends, after the element
// has drawn with them: that branch's pictures are the source's, untouched.
TEST_F(PluginTest, TheOverlayPictureIsReadAndNeverWritten)
{
    WriteFile("stages.xml", kEveryStage);
    const ProcessResult single = Launch(Picture(1) + " ! filesink location=picture.raw");
    ASSERT_EQ(single.m_nExitCode, 0) << single.m_sErr;
    const std::string picture = ReadAll(m_sFolder + "/picture.raw");
    ASSERT_EQ(picture.size(), 64u * 48 * 4);
    std::string unchanged;
    for (int i = 0; i < kFrames; ++i)
        unchanged += picture;
    for (const char* mode : {"ordinary", "bgra"}) {
        SCOPED_TRACE(mode);
        const ProcessResult run =
            Launch(std::string("orbeloverlay name=o location=stages.xml mode=") + mode + ToRgbFile("drawn.rgb") +
                   Background("BGRA", kFrames) + Picture(kFrames) +
                   " ! tee name=t t. ! queue ! o.overlay t. ! queue min-threshold-buffers=" + std::to_string(kFrames) +
                   " ! filesink location=branch.raw");
        ASSERT_EQ(run.m_nExitCode, 0) << run.m_sErr;
        EXPECT_TRUE(ReadAll(m_sFolder + "/branch.raw") == unchanged) << "the overlay's picture was written";
        const std::vector<std::vector<uint8_t>> drawn = ReadRgb("drawn.rgb", 320, 240);
        ASSERT_EQ(drawn.size(), static_cast<size_t>(kFrames));
        bool anyDrawn = false;
        for (uint8_t byte : drawn.back())
            anyDrawn = anyDrawn || byte > 40;
        EXPECT_TRUE(anyDrawn) << "nothing was drawn over the black background";
    }
}

// Rows padded past the picture's width (with green the key would not even need): the
// picture drawn is the 60 x 20 red one, in the place the document gives, for packed rows
// and for padded ones alike.
TEST_F(PluginTest, APictureWithPaddedRowsIsDrawnAsAPackedOne)
{
    gst_init(nullptr, nullptr);
    for (gint stride : {60 * 4, 64 * 4, 61 * 4 + 4 * 7}) {
        SCOPED_TRACE(stride);
        ExpectPlacedRed(DrawPadded(kPlaced + Background("BGRA", 4) + kPictureSource, 320 * 4, stride));
    }
}

// A background whose rows are padded is drawn over in its own layout: the picture lands
// where the document puts it, and at half alpha over the background's own pixels the
// result is the one of packed rows, whether the background is drawn into in place or
// copied.
TEST_F(PluginTest, ABackgroundWithPaddedRowsIsDrawnInItsOwnLayout)
{
    gst_init(nullptr, nullptr);
    const std::string placed = kPlaced;
    const std::string halfAlpha = std::string(kPlaced).replace(placed.find("'255'"), 5, "'128'");
    const std::string sources = std::string(kBackgroundSource) + kPictureSource;
    const SDrawn packed = DrawPadded(halfAlpha + sources, 320 * 4, 60 * 4);
    ASSERT_EQ(packed.m_aPictures.size(), 4u);
    for (gint stride : {336 * 4, 321 * 4}) {
        SCOPED_TRACE(stride);
        ExpectPlacedRed(DrawPadded(placed + sources, stride, 60 * 4));
        const SDrawn padded = DrawPadded(halfAlpha + sources, stride, 60 * 4);
        EXPECT_TRUE(padded.m_aPictures == packed.m_aPictures) << "the padded background is drawn otherwise";
    }
}
