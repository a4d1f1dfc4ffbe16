// The frei0r plugin driven directly through its entry points, as a frei0r host drives it.
#include "Frei0rLibrary.h"

#include <orbel/MediaLibrary.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <thread>
#include <vector>

namespace {

// Checks the overlay plugin by setting parameters on an instance, drawing single frames into
// memory and judging the bytes that come back. The usual path is to write an XML document into the
// fixture's folder, pass its path as parameter 0, then call Draw with a time in seconds and a
// background and overlay picture. Results are judged by the centroid and area of the red pixels,
// or by comparing whole buffers with the background or with another drawing. The solid pictures
// are shared between tests and threads and are only read. The last two tests add threads,
// comparing their frames with a single thread's and counting the media library's live frames as
// instances come and go.
constexpr unsigned kWidth = 64;
constexpr unsigned kHeight = 48;
// The background, a colour whose red and blue differ so that a channel exchanged on the
// way in and not out (or out and not in) shows.
constexpr uint8_t kBack[4] = {10, 20, 200, 255};

// The whole-picture red overlay at a quarter of its size (16 x 12), its centre moving
// from (16, 12) to (48, 36) over 2 s and staying there.
constexpr const char* kPathDocument = "<overlay AlphaTransparency='255'><Scale Units='0 0.25 10 0.25'/>"
                                      "<Move Path='0 16 12 2 48 36 10 48 36'/></overlay>";

// One instance for the test's scope.
class CInstance {
public:
    // The handle is null when the plugin refuses the size, and nothing here reports that, so a
    // test that depends on construction itself has to look at Get().
    CInstance(unsigned nWidth = kWidth, unsigned nHeight = kHeight) : m_h(Frei0r().m_pConstruct(nWidth, nHeight)) {}
    ~CInstance()
    {
        // Release() leaves a null handle behind, and this check keeps the same instance from being
        // destructed a second time.
        if (m_h)
            Frei0r().m_pDestruct(m_h);
    }
    // The wrapper owns its handle. A copy would destruct the same handle again, so copying is
    // deleted, which also leaves the class without a move; tests that need to store instances hold
    // them by unique_ptr.
    CInstance(const CInstance&) = delete;
    CInstance& operator=(const CInstance&) = delete;
    f0r_instance_t Get() const noexcept { return m_h; }
    // Ends the plugin instance while the wrapper lives on, so that a test can choose the thread on
    // which the destruction happens.
    void Release()
    {
        Frei0r().m_pDestruct(m_h);
        m_h = nullptr;
    }

    void SetString(int index, const char* sValue) const
    {
        // A frei0r string parameter is itself a char pointer and is passed by its address. A null
        // sValue therefore reaches the plugin as a valid address holding a null string, which is
        // the case the parameter test exercises.
        f0r_param_string value = const_cast<char*>(sValue);
        Frei0r().m_pSetParam(m_h, &value, index);
    }
    void SetDouble(int index, double dValue) const
    {
        f0r_param_double value = dValue;
        Frei0r().m_pSetParam(m_h, &value, index);
    }
    std::string GetString(int index) const
    {
        f0r_param_string value = nullptr;
        Frei0r().m_pGetParam(m_h, &value, index);
        // Copied into a std::string at once, so the result does not depend on how long the plugin
        // keeps its own text. The marker keeps a null apart from an empty string, which is what an
        // unset document must read as.
        return value ? value : "(null)";
    }
    double GetDouble(int index) const
    {
        // A start value that no test expects, so a get that writes nothing cannot pass for a
        // correct read.
        f0r_param_double value = -12345;
        Frei0r().m_pGetParam(m_h, &value, index);
        return value;
    }
    // The output of one update over the background and the overlay picture.
    std::vector<uint8_t> Draw(double dTime, const std::vector<uint8_t>& background,
                              const std::vector<uint8_t>* pOverlay) const
    {
        // The output takes its size from the background, which must therefore be a full frame for
        // the instance, 64 x 48 x 4 = 12288 bytes at the default size. The 0x77 filling matches
        // none of the background's bytes, so a pixel left unwritten shows up in the comparisons.
        std::vector<uint8_t> out(background.size(), 0x77);
        // The frames go in as one uint32_t per pixel, while the tests address them as bytes in the
        // order red, green, blue, alpha. The third input stays null because a two-input mixer does
        // not use it.
        Frei0r().m_pUpdate2(m_h, dTime, reinterpret_cast<const uint32_t*>(background.data()),
                            pOverlay ? reinterpret_cast<const uint32_t*>(pOverlay->data()) : nullptr, nullptr,
                            reinterpret_cast<uint32_t*>(out.data()));
        return out;
    }

private:
    f0r_instance_t m_h;
};

const std::vector<uint8_t>& Background()
{
    // A static local is initialised once even when several threads arrive together, and it is
    // const afterwards, so the drawing threads can share it without a lock.
    static const auto pixels = SolidRgba(kWidth, kHeight, kBack[0], kBack[1], kBack[2], kBack[3]);
    return pixels;
}

const std::vector<uint8_t>& RedOverlay()
{
    static const auto pixels = SolidRgba(kWidth, kHeight, 255, 0, 0);
    return pixels;
}

class Frei0rPlugin : public ::testing::Test {
protected:
    // A file of the text in the test's folder; its path.
    std::string Document(const char* sText, const char* sName = "doc.xml") const
    {
        // A test that needs two documents at once must give them different names, as the default
        // name would lead both to the same path.
        return WriteTextFile(m_oFolder.Path(), sName, sText);
    }
    // GoogleTest builds a new fixture object for each test, so documents of the same name in
    // different tests do not meet.
    CTempFolder m_oFolder;
};

} // namespace

TEST_F(Frei0rPlugin, DescribesItselfAsAnRgbaMixerOfTwoInputsWithItsParameters)
{
    // Zeroed first, so a field the plugin does not fill reads as null or 0 and fails its check
    // instead of holding stray memory.
    f0r_plugin_info_t info{};
    Frei0r().m_pPluginInfo(&info);
    EXPECT_STREQ(info.name, "orbel_overlay");
    EXPECT_EQ(info.plugin_type, F0R_PLUGIN_TYPE_MIXER2);
    EXPECT_EQ(info.color_model, F0R_COLOR_MODEL_RGBA8888);
    EXPECT_EQ(info.frei0r_version, FREI0R_MAJOR_VERSION);
    ASSERT_EQ(info.num_params, 4);
    struct Case {
        const char* m_sName;
        int m_nType;
    };
    // The position in this table is the parameter index that the other tests pass as a bare
    // number: 0 document, 1 time_unit, 2 frame_rate, 3 mode. Reordering the parameters breaks
    // those calls as well.
    const Case cases[] = {{"document", F0R_PARAM_STRING},
                          {"time_unit", F0R_PARAM_STRING},
                          {"frame_rate", F0R_PARAM_DOUBLE},
                          {"mode", F0R_PARAM_STRING}};
    for (int i = 0; i < 4; ++i) {
        f0r_param_info_t param{};
        Frei0r().m_pParamInfo(&param, i);
        EXPECT_STREQ(param.name, cases[i].m_sName);
        EXPECT_EQ(param.type, cases[i].m_nType);
        EXPECT_NE(param.explanation, nullptr);
    }
}

TEST_F(Frei0rPlugin, ParametersReadBackAndRefusedValuesLeaveTheLastGoodOne)
{
    CInstance instance;
    ASSERT_NE(instance.Get(), nullptr);
    // The defaults, read before anything is set. Other tests lean on them: the frames unit without
    // a rate counts on 25, and a document drawn without a mode counts on "document".
    EXPECT_EQ(instance.GetString(0), "");
    EXPECT_EQ(instance.GetString(1), "seconds");
    EXPECT_EQ(instance.GetDouble(2), 25.0);
    EXPECT_EQ(instance.GetString(3), "document");

    struct StringCase {
        int m_nIndex;
        const char* m_sValue;
        const char* m_sRead;
    };
    // The rows run in order on one instance, so a refused value is expected to read as whatever
    // the row before left. After "frames", both "weeks" and the empty string still read "frames".
    // Null differs by parameter: it empties the document path but leaves the unit and the mode as
    // they were.
    const StringCase strings[] = {
        {0, "/some/where.xml", "/some/where.xml"}, {0, nullptr, ""},  {1, "frames", "frames"},
        {1, "weeks", "frames"},                    {1, "", "frames"}, {1, "milliseconds", "milliseconds"},
        {1, nullptr, "milliseconds"},              {1, "seconds", "seconds"},
        {3, "bgra", "bgra"},                       {3, "BGRA", "bgra"},
        {3, "ordinary", "ordinary"},               {3, nullptr, "ordinary"},
        {3, "document", "document"},
    };
    for (const StringCase& c : strings) {
        SCOPED_TRACE(testing::Message() << c.m_nIndex << " = " << (c.m_sValue ? c.m_sValue : "null"));
        instance.SetString(c.m_nIndex, c.m_sValue);
        EXPECT_EQ(instance.GetString(c.m_nIndex), c.m_sRead);
    }
    struct RateCase {
        double m_dValue;
        double m_dRead;
    };
    // 50 is set first so that the refused values have something other than the default 25 to leave
    // in place. The closing 29.97 shows that a valid rate is still taken after the refusals.
    const RateCase rates[] = {{50, 50},
                              {std::numeric_limits<double>::quiet_NaN(), 50},
                              {-1, 50},
                              {0, 50},
                              {std::numeric_limits<double>::infinity(), 50},
                              {29.97, 29.97}};
    for (const RateCase& c : rates) {
        SCOPED_TRACE(c.m_dValue);
        instance.SetDouble(2, c.m_dValue);
        EXPECT_EQ(instance.GetDouble(2), c.m_dRead);
    }
}

TEST_F(Frei0rPlugin, DrawsTheOverlayAlongItsPathAtTheHostsTime)
{
    CInstance instance;
    const std::string path = Document(kPathDocument);
    instance.SetString(0, path.c_str());
    // The last time lies past the 2 s at which the centre arrives, so it checks that the overlay
    // stays there.
    for (const double t : {0.0, 0.5, 1.0, 1.5, 3.0}) {
        SCOPED_TRACE(t);
        const auto out = instance.Draw(t, Background(), &RedOverlay());
        const RedBlob blob = RedPixels(out.data(), kWidth, kHeight, 4);
        // The share of the path covered, held at 1 after 2 s. At 0.5 s it is 0.25, which puts the
        // centre at (16 + 8, 12 + 6) = (24, 18).
        const double along = std::min(t, 2.0) / 2.0;
        EXPECT_NEAR(blob.m_dX, 16 + 32 * along, 0.5);
        EXPECT_NEAR(blob.m_dY, 12 + 24 * along, 0.5);
        // 16 x 12 = 192 pixels; the tolerance leaves room for edge pixels when the centre falls
        // between whole positions.
        EXPECT_NEAR(blob.m_dArea, 192, 10);
        // Far from the overlay the background comes through byte for byte.
        EXPECT_EQ(0, std::memcmp(out.data(), kBack, 4));
        // The first and last pixels stay clear at every tested time: the overlay starts at about x
        // 8 to 24, y 6 to 18 and ends at about x 40 to 56, y 30 to 42.
        EXPECT_EQ(0, std::memcmp(out.data() + out.size() - 4, kBack, 4));
    }
}

TEST_F(Frei0rPlugin, DrawingInPlaceGivesTheSamePicture)
{
    CInstance instance;
    const std::string path = Document(kPathDocument);
    instance.SetString(0, path.c_str());
    const auto apart = instance.Draw(0.7, Background(), &RedOverlay());
    std::vector<uint8_t> inPlace = Background();
    // Background and output are the same buffer, so a pixel written too early would be read back
    // as background. The buffer is a copy, because the shared background must not change.
    Frei0r().m_pUpdate2(instance.Get(), 0.7, reinterpret_cast<const uint32_t*>(inPlace.data()),
                        reinterpret_cast<const uint32_t*>(RedOverlay().data()), nullptr,
                        reinterpret_cast<uint32_t*>(inPlace.data()));
    EXPECT_EQ(inPlace, apart);
    // Without this, two pictures with no overlay drawn would also be equal and the test would
    // prove nothing.
    EXPECT_GT(RedPixels(apart.data(), kWidth, kHeight, 4).m_dArea, 100);
}

TEST_F(Frei0rPlugin, KeyColourIsTheHostsRedNotItsBlue)
{
    // An overlay picture red on the left and blue on the right, at half its size in the
    // middle, red keyed out (0x00BBGGRR 255): only blue may remain, on the right.
    std::vector<uint8_t> overlay = SolidRgba(kWidth, kHeight, 0, 0, 255);
    for (unsigned y = 0; y < kHeight; ++y)
        for (unsigned x = 0; x < kWidth / 2; ++x) {
            uint8_t* p = &overlay[(static_cast<size_t>(y) * kWidth + x) * 4];
            // Turns the left half from blue to red; green and alpha stay as SolidRgba set them.
            p[0] = 255, p[2] = 0;
        }
    // Mostly green, so an untouched background pixel falls into neither the red nor the blue count
    // below.
    const auto background = SolidRgba(kWidth, kHeight, 10, 200, 20);
    CInstance instance;
    const std::string path = Document("<overlay AlphaTransparency='255'><ChromokeySetting color='255' threshold='70'/>"
                                      "<Scale Units='0 0.5 100 0.5'/><Move Path='0 32 24 100 32 24'/></overlay>");
    instance.SetString(0, path.c_str());
    const auto out = instance.Draw(1.0, background, &overlay);
    size_t red = 0, blue = 0, blueLeft = 0;
    for (unsigned y = 0; y < kHeight; ++y)
        for (unsigned x = 0; x < kWidth; ++x) {
            const uint8_t* p = &out[(static_cast<size_t>(y) * kWidth + x) * 4];
            red += p[0] > 128 && p[1] < 100 && p[2] < 100;
            const bool isBlue = p[2] > 128 && p[0] < 100 && p[1] < 100;
            blue += isBlue;
            blueLeft += isBlue && x < kWidth / 2;
        }
    EXPECT_EQ(red, 0u);
    // At half size the overlay is 32 x 24 around (32, 24), covering x 16 to 48. Its blue half is
    // the 16 columns from x 32, so 16 x 24 = 384 pixels, with one column's worth of tolerance.
    EXPECT_NEAR(static_cast<double>(blue), 16 * 24, 24);
    EXPECT_EQ(blueLeft, 0u);
}

TEST_F(Frei0rPlugin, ModeParameterDrawsAsTheDocumentWithThatRootWould)
{
    // An overlay picture of varied alpha, half-transparent and turned, where the two modes
    // give different pixels.
    std::vector<uint8_t> overlay(static_cast<size_t>(kWidth) * kHeight * 4);
    // A row is 256 bytes and 256 * 73 is a multiple of 256, so the product alone would repeat the
    // same row all the way down. The shifted term adds 2 per row, which makes the rows differ. The
    // alpha bytes vary too: 3 * 73 = 219 for the first pixel, 7 * 73 = 511, cut to 255, for the
    // second.
    for (size_t i = 0; i < overlay.size(); ++i)
        overlay[i] = static_cast<uint8_t>(i * 73 + (i >> 7));
    // Starts inside the root's opening tag and leaves out the closing one, so the same attributes
    // and elements can be put under either root name.
    const char* body = " AlphaTransparency='128'><Scale Units='0 0.5 100 0.5'/><Rotate Units='0 30 100 30'/>"
                       "<Move Path='0 30.3 20.7 100 30.3 20.7'/>";
    const std::string ordinaryPath = Document((std::string("<overlay") + body + "</overlay>").c_str(), "o.xml");
    const std::string bgraPath = Document((std::string("<bgra") + body + "</bgra>\n").c_str(), "b.xml");
    // Draws one frame with a new instance each time, so no mode or document carries over between
    // cases. A null mode leaves the parameter at its default.
    const auto drawn = [&](const std::string& path, const char* mode) {
        CInstance instance;
        instance.SetString(0, path.c_str());
        if (mode)
            instance.SetString(3, mode);
        return instance.Draw(1.0, Background(), &overlay);
    };
    const auto ordinary = drawn(ordinaryPath, nullptr);
    const auto bgra = drawn(bgraPath, nullptr);
    ASSERT_NE(ordinary, bgra) << "the modes must differ here for the cases below to tell";
    ASSERT_NE(ordinary, Background());
    ASSERT_NE(bgra, Background());
    struct Case {
        const std::string& m_sPath;
        const char* m_sMode;
        const std::vector<uint8_t>& m_oExpected;
    };
    // With "document" the root element decides the mode; the other two values override it in both
    // directions, so the overlay root drawn as "bgra" must equal the bgra root's picture.
    const Case cases[] = {{ordinaryPath, "document", ordinary}, {ordinaryPath, "bgra", bgra},
                          {ordinaryPath, "ordinary", ordinary}, {bgraPath, "document", bgra},
                          {bgraPath, "bgra", bgra},             {bgraPath, "ordinary", ordinary}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.m_sPath << " " << c.m_sMode);
        EXPECT_EQ(drawn(c.m_sPath, c.m_sMode), c.m_oExpected);
    }
    // A mode set after drawing takes effect at the next frame.
    CInstance instance;
    instance.SetString(0, ordinaryPath.c_str());
    EXPECT_EQ(instance.Draw(1.0, Background(), &overlay), ordinary);
    // Only the mode changes here: document, time and pictures are the same as for the frame
    // before, so a different result can come from nothing else.
    instance.SetString(3, "bgra");
    EXPECT_EQ(instance.Draw(1.0, Background(), &overlay), bgra);
}

TEST_F(Frei0rPlugin, TimeUnitsGiveTheSamePlacementForTheSameMoment)
{
    // The centre at 1 s of the host's clock, with the document's times in each unit.
    struct Case {
        const char* m_sUnit;
        double m_dRate; // 0: left at its default
        const char* m_sPath;
    };
    // Each path reaches its end at 2 s: 2 seconds, 2000 milliseconds, 50 frames at the default 25
    // per second, or 20 frames at 10. At 1 s each is halfway, at (32, 24).
    const Case cases[] = {{"seconds", 0, "0 16 12 2 48 36"},
                          {"milliseconds", 0, "0 16 12 2000 48 36"},
                          {"frames", 0, "0 16 12 50 48 36"},
                          {"frames", 10, "0 16 12 20 48 36"}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.m_sUnit << " " << c.m_dRate);
        CInstance instance;
        // Each case has a file name of its own, so a document from an earlier case cannot stand in
        // for it. The scale's last key at 100000 lies beyond the moment drawn in every unit, the
        // largest being 1000 in milliseconds.
        const std::string path = Document(
            (std::string("<o AlphaTransparency='255'><Scale Units='0 0.25 100000 0.25'/><Move Path='") + c.m_sPath + "'/></o>")
                .c_str(),
            ("unit" + std::to_string(n++) + ".xml").c_str());
        instance.SetString(0, path.c_str());
        instance.SetString(1, c.m_sUnit);
        if (c.m_dRate > 0)
            instance.SetDouble(2, c.m_dRate);
        const auto out = instance.Draw(1.0, Background(), &RedOverlay());
        const RedBlob blob = RedPixels(out.data(), kWidth, kHeight, 4);
        EXPECT_NEAR(blob.m_dX, 32, 0.5);
        EXPECT_NEAR(blob.m_dY, 24, 0.5);
        EXPECT_NEAR(blob.m_dArea, 192, 10);
    }
}

TEST_F(Frei0rPlugin, DocumentThatDoesNotLoadPassesTheBackgroundAndWarnsOnce)
{
    struct Case {
        const char* m_sWhat;
        std::string m_sPath;
        const char* m_sCause;
    };
    // Each row pairs a path with the text its warning must contain. The bytes 0xff and 0xfe never
    // occur in valid UTF-8, so that row fails on its encoding.
    const Case cases[] = {
        {"a missing file", m_oFolder.Path() + "/missing.xml", "No such file or directory"},
        {"a folder", m_oFolder.Path(), "not a regular file"},
        {"not XML", Document("this is not markup", "text.xml"), "is not a configuration the overlay takes"},
        {"not UTF-8", Document("<overlay \xff\xfe/>", "bytes.xml"), "is not a configuration the overlay takes"},
        {"no path", "", "no document file given"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_sWhat);
        CInstance instance;
        instance.SetString(0, c.m_sPath.c_str());
        // GoogleTest redirects the process's standard error descriptor, so text written by the
        // plugin library is captured too. Each capture must be ended by GetCapturedStderr before
        // the next begins.
        testing::internal::CaptureStderr();
        for (const double t : {0.0, 0.5, 1.0}) {
            // Set before every frame, as MLT does: no new message.
            instance.SetString(0, c.m_sPath.c_str());
            EXPECT_EQ(instance.Draw(t, Background(), &RedOverlay()), Background());
        }
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("orbel_overlay: document '" + c.m_sPath + "'"), std::string::npos) << err;
        EXPECT_NE(err.find(c.m_sCause), std::string::npos) << err;
        // The first line break must be the last character, which means exactly one message for
        // three frames. An empty text would pass as well, since npos equals 0 - 1 in size_t, but
        // the two finds above have already ruled that out.
        EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line: " << err;
    }
    // An instance that was given a good document afterwards draws it.
    CInstance instance;
    // The failure comes first on the same instance, so the good document below also shows that a
    // failed load is not held against a later path.
    instance.SetString(0, (m_oFolder.Path() + "/missing.xml").c_str());
    EXPECT_EQ(instance.Draw(0, Background(), &RedOverlay()), Background());
    const std::string path = Document(kPathDocument);
    instance.SetString(0, path.c_str());
    EXPECT_NEAR(RedPixels(instance.Draw(0, Background(), &RedOverlay()).data(), kWidth, kHeight, 4).m_dX, 16, 0.5);
}

TEST_F(Frei0rPlugin, MissingInputsAndUnsupportedSizesHaveDefinedResults)
{
    EXPECT_EQ(Frei0r().m_pConstruct(0, 10), nullptr);
    EXPECT_EQ(Frei0r().m_pConstruct(10, 0), nullptr);
    // 65536 x 65536 pixels is 2^32, which wraps to 0 in 32-bit arithmetic. The size in the next
    // check goes further: at 4 bytes per pixel it overflows 64 bits too, so a size check has to
    // avoid multiplying first.
    EXPECT_EQ(Frei0r().m_pConstruct(65536, 65536), nullptr) << "more bytes than a frame holds";
    EXPECT_EQ(Frei0r().m_pConstruct(4294967295u, 4294967295u), nullptr);
    // A null instance is ignored by every entry point.
    std::vector<uint8_t> out(16, 0x77);
    const std::vector<uint8_t> expected = out;
    Frei0r().m_pUpdate2(nullptr, 0, reinterpret_cast<const uint32_t*>(Background().data()), nullptr, nullptr,
                        reinterpret_cast<uint32_t*>(out.data()));
    f0r_param_string value = const_cast<char*>("x");
    Frei0r().m_pSetParam(nullptr, &value, 0);
    Frei0r().m_pGetParam(nullptr, &value, 0);
    Frei0r().m_pDestruct(nullptr);
    EXPECT_EQ(out, expected);

    CInstance instance;
    const std::string path = Document(kPathDocument);
    instance.SetString(0, path.c_str());
    // Valid indexes run from 0 to 3. Setting another one must be ignored.
    instance.SetString(7, "no such parameter");
    EXPECT_EQ(instance.Draw(0.5, Background(), nullptr), Background()) << "no overlay picture: the background";
    // The output here is only 16 bytes, far less than a frame, so this call relies on the rule it
    // checks: without a background the plugin leaves the output alone.
    Frei0r().m_pUpdate2(instance.Get(), 0.5, nullptr, nullptr, nullptr, reinterpret_cast<uint32_t*>(out.data()));
    EXPECT_EQ(out, expected) << "no background: nothing written";
}

TEST_F(Frei0rPlugin, InstancesOnSeveralThreadsDrawAsOneThreadDoes)
{
    const std::string path = Document(kPathDocument);
    constexpr int kFrames = 8;
    // Frame k is drawn at k * 0.25 s, from 0 to 1.75 s. The overlay is moving throughout, so a
    // frame drawn for the wrong time differs from its reference.
    std::vector<std::vector<uint8_t>> reference;
    {
        CInstance instance;
        instance.SetString(0, path.c_str());
        for (int k = 0; k < kFrames; ++k)
            reference.push_back(instance.Draw(k * 0.25, Background(), &RedOverlay()));
    }
    ASSERT_GT(RedPixels(reference.back().data(), kWidth, kHeight, 4).m_dArea, 100);

    // Several instances at once, each on its own thread.
    {
        std::vector<std::unique_ptr<CInstance>> instances;
        // Sized before the threads start, and each thread appends only to its own element, so no
        // lock is needed. The instances are likewise all in place first, because growing that
        // vector while threads index it would be a data race.
        std::vector<std::vector<std::vector<uint8_t>>> outputs(4);
        std::vector<std::thread> threads;
        for (int i = 0; i < 4; ++i) {
            instances.push_back(std::make_unique<CInstance>());
            instances.back()->SetString(0, path.c_str());
        }
        for (int i = 0; i < 4; ++i)
            threads.emplace_back([&, i] {
                for (int k = 0; k < kFrames; ++k)
                    outputs[i].push_back(instances[i]->Draw(k * 0.25, Background(), &RedOverlay()));
            });
        for (std::thread& thread : threads)
            thread.join();
        for (int i = 0; i < 4; ++i)
            for (int k = 0; k < kFrames; ++k)
                EXPECT_EQ(outputs[i][k], reference[k]) << "instance " << i << " frame " << k;
    }
    // One instance whose every frame comes on another thread, and one instance called
    // from two threads at once.
    {
        CInstance changing, shared;
        changing.SetString(0, path.c_str());
        shared.SetString(0, path.c_str());
        // Each thread is joined before the next starts, so the calls never overlap; only the
        // calling thread changes.
        for (int k = 0; k < kFrames; ++k) {
            std::vector<uint8_t> out;
            std::thread([&] { out = changing.Draw(k * 0.25, Background(), &RedOverlay()); }).join();
            EXPECT_EQ(out, reference[k]) << "changing thread, frame " << k;
        }
        // Given their full length up front, since the second thread fills its slots from the last
        // to the first.
        std::vector<std::vector<uint8_t>> first(kFrames), second(kFrames);
        std::thread a([&] {
            for (int k = 0; k < kFrames; ++k)
                first[k] = shared.Draw(k * 0.25, Background(), &RedOverlay());
        });
        // Runs through the times backwards while the other thread runs forwards, so the shared
        // instance is asked for different moments in mixed order. Each frame must depend on its
        // own time and not on the call before it.
        std::thread b([&] {
            for (int k = kFrames - 1; k >= 0; --k)
                second[k] = shared.Draw(k * 0.25, Background(), &RedOverlay());
        });
        a.join();
        b.join();
        EXPECT_EQ(first, reference);
        EXPECT_EQ(second, reference);
    }
}

TEST_F(Frei0rPlugin, OverlaysOfDestroyedInstancesAreReleasedOnTheThreadThatDrewThem)
{
    const std::string path = Document(kPathDocument);
    CInstance kept;
    auto gone = std::make_unique<CInstance>();
    kept.SetString(0, path.c_str());
    gone->SetString(0, path.c_str());
    // A worker thread that draws when asked, as a host's render thread does.
    LONG keptOnly = 0, both = 0, afterwards = 0;
    // Taken after both documents are set and before any drawing, so the increases measured below
    // come from the draws.
    const LONG before = OrbelMediaLiveFrames();
    std::thread worker([&] {
        kept.Draw(0.5, Background(), &RedOverlay());
        keptOnly = OrbelMediaLiveFrames();
        gone->Draw(0.5, Background(), &RedOverlay());
        both = OrbelMediaLiveFrames();
        // Destroyed from this thread's point of view elsewhere: its overlay stays until
        // the thread draws next.
        std::thread([&] { gone->Release(); }).join();
        // This draw is the trigger: it gives the worker the chance to let go of what the destroyed
        // instance left on it.
        kept.Draw(0.5, Background(), &RedOverlay());
        afterwards = OrbelMediaLiveFrames();
    });
    worker.join();
    EXPECT_GT(keptOnly, before);
    EXPECT_GT(both, keptOnly);
    // Equality shows two things: everything the destroyed instance added is gone, and drawing the
    // kept one again added nothing.
    EXPECT_EQ(afterwards, keptOnly);
    EXPECT_EQ(OrbelMediaLiveFrames(), before) << "the thread's end releases what it held";

    // Destroyed on the thread that drew: released at once.
    auto local = std::make_unique<CInstance>();
    local->SetString(0, path.c_str());
    const LONG start = OrbelMediaLiveFrames();
    local->Draw(0.5, Background(), &RedOverlay());
    EXPECT_GT(OrbelMediaLiveFrames(), start);
    // The wrapper's destructor runs on this thread, the one that drew, so the count must be back
    // without a further draw.
    local.reset();
    EXPECT_EQ(OrbelMediaLiveFrames(), start);
}
