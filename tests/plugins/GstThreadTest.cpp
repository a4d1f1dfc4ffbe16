// The element inside this process: the overlay's objects are released when the streaming
// thread leaves the element, made again on the next run's thread, configured anew when the
// document changes between runs, and nothing of the media library outlives the pipeline.
#include "PluginFixture.h"

#include <orbel/MediaLibrary.h>

#include <gst/gst.h>

#include <mutex>
#include <thread>

namespace {

// The centroids of the red pixels of each BGRA 320 x 240 buffer a fakesink hands over, on
// the streaming thread; read after the run.
struct SSeen {
    std::mutex m_oLock;
    std::vector<SRedBlob> m_aBlobs;
    std::vector<std::thread::id> m_aThreads;
    // When set: the document given to the element once this many buffers were seen.
    GstElement* m_pElement = nullptr;
    size_t m_nChangeAfter = 0;
    const char* m_sNewDocument = nullptr;
};

void OnHandoff(GstElement*, GstBuffer* buffer, GstPad*, gpointer data)
{
    auto* seen = static_cast<SSeen*>(data);
    GstMapInfo map;
    if (!gst_buffer_map(buffer, &map, GST_MAP_READ))
        return;
    std::vector<uint8_t> rgb;
    const size_t pixels = 320 * 240;
    if (map.size >= pixels * 4)
        for (size_t i = 0; i < pixels; ++i)
            rgb.insert(rgb.end(), {map.data[i * 4 + 2], map.data[i * 4 + 1], map.data[i * 4]});
    gst_buffer_unmap(buffer, &map);
    std::lock_guard<std::mutex> hold(seen->m_oLock);
    seen->m_aBlobs.push_back(rgb.empty() ? SRedBlob{} : RedBlob(rgb, 320, 240));
    seen->m_aThreads.push_back(std::this_thread::get_id());
    if (seen->m_pElement && seen->m_aBlobs.size() == seen->m_nChangeAfter)
        g_object_set(seen->m_pElement, "location", "", "document", seen->m_sNewDocument, nullptr);
}

// Plays until the end or an error; true at the end.
bool PlayToEnd(GstElement* pipeline)
{
    if (gst_element_set_state(pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE)
        return false;
    GstBus* bus = gst_element_get_bus(pipeline);
    GstMessage* message = gst_bus_timed_pop_filtered(bus, 60 * GST_SECOND,
                                                     static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    const bool ended = message && GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS;
    if (message)
        gst_message_unref(message);
    gst_object_unref(bus);
    return ended;
}

} // namespace

TEST_F(PluginTest, RunsReleaseTheOverlayAndMakeItAgainWithTheCurrentDocument)
{
    gst_init(nullptr, nullptr);
    WriteFile("left.xml", "<o AlphaTransparency='255'><Move Path='0 60 50 1 60 50'/></o>");
    const std::string pipelineText =
        "orbeloverlay name=o location=" + m_sFolder + "/left.xml ! video/x-raw,format=BGRA ! "
        "fakesink name=sink signal-handoffs=true enable-last-sample=false " + Background("BGRA", 4) + RedOverlay(4);
    GError* error = nullptr;
    GstElement* pipeline = gst_parse_launch(pipelineText.c_str(), &error);
    ASSERT_NE(pipeline, nullptr) << (error ? error->message : "");
    SSeen seen;
    GstElement* sink = gst_bin_get_by_name(GST_BIN(pipeline), "sink");
    GstElement* element = gst_bin_get_by_name(GST_BIN(pipeline), "o");
    g_signal_connect(sink, "handoff", G_CALLBACK(OnHandoff), &seen);

    struct Run {
        const char* m_sDocument; // null: the file
        double m_dX, m_dY;
    };
    const Run runs[] = {{nullptr, 60, 50}, {"<o AlphaTransparency='255'><Move Path='0 200 150 1 200 150'/></o>", 200, 150},
                        {nullptr, 60, 50}};
    for (const Run& run : runs) {
        SCOPED_TRACE(run.m_sDocument ? run.m_sDocument : "left.xml");
        if (run.m_sDocument)
            g_object_set(element, "location", "", "document", run.m_sDocument, nullptr);
        else
            g_object_set(element, "location", (m_sFolder + "/left.xml").c_str(), nullptr);
        {
            std::lock_guard<std::mutex> hold(seen.m_oLock);
            seen.m_aBlobs.clear();
        }
        ASSERT_TRUE(PlayToEnd(pipeline));
        ASSERT_EQ(gst_element_set_state(pipeline, GST_STATE_READY), GST_STATE_CHANGE_SUCCESS);
        std::lock_guard<std::mutex> hold(seen.m_oLock);
        ASSERT_EQ(seen.m_aBlobs.size(), 4u);
        for (const SRedBlob& blob : seen.m_aBlobs) {
            EXPECT_NEAR(blob.m_dX, run.m_dX, 0.6);
            EXPECT_NEAR(blob.m_dY, run.m_dY, 0.6);
            EXPECT_NEAR(blob.m_dArea, 1200, 1);
        }
        EXPECT_NE(seen.m_aThreads.back(), std::this_thread::get_id()) << "drawn on a streaming thread";
        // Stopped: the overlay, its frames and the kept output frames are gone.
        EXPECT_EQ(OrbelMediaLiveObjects(), 0);
    }
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(element);
    gst_object_unref(sink);
    gst_object_unref(pipeline);
    EXPECT_EQ(OrbelMediaLiveObjects(), 0);
    EXPECT_EQ(OrbelMediaLiveFrames(), 0);
}

// A document set while playing is drawn from a later buffer on, without a restart.
TEST_F(PluginTest, ADocumentChangedWhilePlayingIsDrawnFromALaterBuffer)
{
    gst_init(nullptr, nullptr);
    const std::string pipelineText = "orbeloverlay name=o document=\"<o AlphaTransparency='255'><Move Path='0 60 50 1 60 "
                                     "50'/></o>\" ! video/x-raw,format=BGRA ! fakesink name=sink signal-handoffs=true "
                                     "sync=false enable-last-sample=false " +
                                     Background("BGRA", 12) + RedOverlay(12);
    GError* error = nullptr;
    GstElement* pipeline = gst_parse_launch(pipelineText.c_str(), &error);
    ASSERT_NE(pipeline, nullptr) << (error ? error->message : "");
    SSeen seen;
    GstElement* sink = gst_bin_get_by_name(GST_BIN(pipeline), "sink");
    seen.m_pElement = gst_bin_get_by_name(GST_BIN(pipeline), "o");
    seen.m_nChangeAfter = 4;
    seen.m_sNewDocument = "<o AlphaTransparency='255'><Move Path='0 200 150 1 200 150'/></o>";
    g_signal_connect(sink, "handoff", G_CALLBACK(OnHandoff), &seen);
    EXPECT_TRUE(PlayToEnd(pipeline));
    gst_element_set_state(pipeline, GST_STATE_NULL);
    {
        std::lock_guard<std::mutex> hold(seen.m_oLock);
        ASSERT_EQ(seen.m_aBlobs.size(), 12u);
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_NEAR(seen.m_aBlobs[i].m_dX, 60, 0.6) << "buffer " << i;
            EXPECT_NEAR(seen.m_aBlobs[i].m_dY, 50, 0.6) << "buffer " << i;
        }
        // The aggregator may have begun the next buffer when the property changed.
        for (size_t i = 6; i < 12; ++i) {
            EXPECT_NEAR(seen.m_aBlobs[i].m_dX, 200, 0.6) << "buffer " << i;
            EXPECT_NEAR(seen.m_aBlobs[i].m_dY, 150, 0.6) << "buffer " << i;
        }
    }
    gst_object_unref(seen.m_pElement);
    gst_object_unref(sink);
    gst_object_unref(pipeline);
    EXPECT_EQ(OrbelMediaLiveObjects(), 0);
}
