// The overlay pad's picture is lent to the overlay without a copy: it is read, never
// written, whatever the document's stages do with it, in either mode; a picture whose rows
// are padded is copied into packed rows first, and drawn the same.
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
struct SBlobs {
    std::mutex m_oLock;
    std::vector<SRedBlob> m_aBlobs;
};

void CollectBlob(GstElement*, GstBuffer* buffer, GstPad*, gpointer data)
{
    GstMapInfo map;
    if (!gst_buffer_map(buffer, &map, GST_MAP_READ))
        return;
    std::vector<uint8_t> rgb;
    const size_t pixels = 320 * 240;
    if (map.size >= pixels * 4)
        for (size_t i = 0; i < pixels; ++i)
            rgb.insert(rgb.end(), {map.data[i * 4 + 2], map.data[i * 4 + 1], map.data[i * 4]});
    gst_buffer_unmap(buffer, &map);
    auto* blobs = static_cast<SBlobs*>(data);
    std::lock_guard<std::mutex> hold(blobs->m_oLock);
    blobs->m_aBlobs.push_back(rgb.empty() ? SRedBlob{} : RedBlob(rgb, 320, 240));
}

// A 60 x 20 opaque red BGRA picture in rows of nStride bytes, the padding green, with a
// video meta that gives the stride; 25 fps.
GstBuffer* PaddedRedPicture(int nIndex, gint nStride)
{
    const gsize bytes = static_cast<gsize>(nStride) * 20;
    GstBuffer* buffer = gst_buffer_new_allocate(nullptr, bytes, nullptr);
    GstMapInfo map;
    gst_buffer_map(buffer, &map, GST_MAP_WRITE);
    for (gsize i = 0; i + 4 <= bytes; i += 4) {
        const bool padding = i % static_cast<gsize>(nStride) >= 60 * 4;
        const guint8 pixel[4] = {0, static_cast<guint8>(padding ? 255 : 0), static_cast<guint8>(padding ? 0 : 255), 255};
        std::memcpy(map.data + i, pixel, 4);
    }
    gst_buffer_unmap(buffer, &map);
    gsize offsets[GST_VIDEO_MAX_PLANES] = {0};
    gint strides[GST_VIDEO_MAX_PLANES] = {nStride};
    gst_buffer_add_video_meta_full(buffer, GST_VIDEO_FRAME_FLAG_NONE, GST_VIDEO_FORMAT_BGRA, 60, 20, 1, offsets, strides);
    GST_BUFFER_PTS(buffer) = gst_util_uint64_scale_int(nIndex, GST_SECOND, 25);
    GST_BUFFER_DURATION(buffer) = gst_util_uint64_scale_int(1, GST_SECOND, 25);
    return buffer;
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
        const std::string text =
            "orbeloverlay name=o document=\"<o AlphaTransparency='255'><Move Path='0 60 50 1 60 50'/></o>\" ! "
            "video/x-raw,format=BGRA ! fakesink name=sink signal-handoffs=true sync=false enable-last-sample=false " +
            Background("BGRA", 4) +
            "appsrc name=picture format=time caps=video/x-raw,format=BGRA,width=60,height=20,framerate=25/1 ! o.overlay";
        GError* error = nullptr;
        GstElement* pipeline = gst_parse_launch(text.c_str(), &error);
        ASSERT_NE(pipeline, nullptr) << (error ? error->message : "");
        GstElement* sink = gst_bin_get_by_name(GST_BIN(pipeline), "sink");
        GstElement* source = gst_bin_get_by_name(GST_BIN(pipeline), "picture");
        SBlobs blobs;
        g_signal_connect(sink, "handoff", G_CALLBACK(CollectBlob), &blobs);
        for (int i = 0; i < 4; ++i)
            ASSERT_EQ(gst_app_src_push_buffer(GST_APP_SRC(source), PaddedRedPicture(i, stride)), GST_FLOW_OK);
        gst_app_src_end_of_stream(GST_APP_SRC(source));
        ASSERT_NE(gst_element_set_state(pipeline, GST_STATE_PLAYING), GST_STATE_CHANGE_FAILURE);
        GstBus* bus = gst_element_get_bus(pipeline);
        GstMessage* end = gst_bus_timed_pop_filtered(bus, 60 * GST_SECOND,
                                                     static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
        EXPECT_TRUE(end && GST_MESSAGE_TYPE(end) == GST_MESSAGE_EOS);
        if (end)
            gst_message_unref(end);
        gst_object_unref(bus);
        gst_element_set_state(pipeline, GST_STATE_NULL);
        gst_object_unref(source);
        gst_object_unref(sink);
        gst_object_unref(pipeline);
        std::lock_guard<std::mutex> hold(blobs.m_oLock);
        ASSERT_EQ(blobs.m_aBlobs.size(), 4u);
        for (const SRedBlob& blob : blobs.m_aBlobs) {
            EXPECT_NEAR(blob.m_dX, 60, 0.6);
            EXPECT_NEAR(blob.m_dY, 50, 0.6);
            EXPECT_NEAR(blob.m_dArea, 1200, 1);
        }
    }
}
