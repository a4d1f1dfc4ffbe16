// Bad input against the real components: every numeric attribute of a document that uses
// every feature given numbers no reader should trust, the document cut at every byte,
// very long value lists, and frames of degenerate or impossible sizes. Each gets its
// defined result or a clean failure code; nothing crashes, nothing stays alive.
#include "VideoOverlayProbe.h"
#include "config/ValueList.h"
#include "support/RealFrames.h"

#include <orbel/MediaLibrary.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each attribute's name in the document below is followed by its value between quotes;
// a test replaces one value at a time.
const std::string kDocument =
    "<o StartTime='0' EndTime='10' centerx='20' centery='15' AlphaTransparency='200'>"
    "<Rotate Angle='30' Units='0 0 10 90'/><ChromokeySetting color='65280' threshold='40'/>"
    "<Scale Units='0 1 10 0.5'/><Move Path='0 10 10 10 30 20' TypeInterpolation='1'/>"
    "<MovePreset PresetName='Spiral' TimeBegin='0' TimeEnd='10' CurlsCount='1' SpiralRadius='3' FromCenter='1'/>"
    "<CubicBezierCurve Time='0 10' Points='0 0 40 0 40 30 0 30'/>"
    "<VideoComposeBegin Time='2' effectid='26'/><VideoComposeEnd Time='2' effectid='2'/></o>";

// Numbers beyond the range of a double, words some number parsers accept, hexadecimal notation,
// and integers that do not fit 32 bits; the last is one below the smallest of them.
const char* const kNumbers[] = {"1e999", "-1e999", "nan", "inf", "0x10", "99999999999", "-2147483649"};

// Works with the registered media classes and not with fakes, and compares the count of live
// objects before and after each test.
class BadInputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(OrbelMediaRegisterClasses(), S_OK);
        m_nLiveObjects = OrbelMediaLiveObjects();
    }
    void TearDown() override
    {
        // The overlay goes first, as whatever it still holds would be counted as left over. The
        // classes are revoked last.
        m_pOverlay.Reset();
        EXPECT_EQ(OrbelMediaLiveObjects(), m_nLiveObjects) << "nothing outlives the overlay";
        OrbelMediaRevokeClasses();
    }

    // SetXML, then three frames across the window; the results of the draws.
    std::vector<HRESULT> Run(const std::string& document, LONG w = 40, LONG h = 30)
    {
        // The first result is that of SetXML; the three after it belong to the draws at 0.5, 5 and
        // 9.5, near the start, the middle and the end of the 0 to 10 window.
        std::vector<HRESULT> results{m_pOverlay->SetXML(Document(document).Get())};
        for (double t : {0.5, 5.0, 9.5}) {
            EXPECT_EQ(m_pOverlay->SetTime(t), S_OK);
            // Both frames are new for each time, so no draw sees the output of the one before.
            const ComPtr<IVideoFrame> destination = MakeFrame(w, h, Fill(w, h, 9, 8, 7, 255));
            const ComPtr<IVideoFrame> overlay = MakeFrame(16, 12, Fill(16, 12, 0, 0, 255, 255));
            results.push_back(m_pOverlay->DrawFrame(destination.Get(), overlay.Get()));
        }
        return results;
    }

    LONG m_nLiveObjects = 0;
    ComPtr<CVideoOverlay> m_pOverlay = ComPtr<CVideoOverlay>::Attach(new CVideoOverlay);
};

TEST_F(BadInputTest, EveryNumericAttributeTakesAnyNumber)
{
    int replaced = 0;
    // at stands on the equals sign, so the value starts at at + 2 and runs to the next quote.
    for (size_t at = kDocument.find("='"); at != std::string::npos; at = kDocument.find("='", at + 1)) {
        const size_t end = kDocument.find('\'', at + 2);
        // The name is what lies between the last space before the equals sign and the sign itself.
        // This needs a space in front of each attribute of kDocument.
        const std::string name = kDocument.substr(kDocument.rfind(' ', at) + 1, at - kDocument.rfind(' ', at) - 1);
        // The one attribute that holds a word and not numbers.
        if (name == "PresetName")
            continue;
        ++replaced;
        for (const char* number : kNumbers) {
            // A list gets the number in each of its places at once.
            const std::string list = kDocument.substr(at + 2, end - at - 2);
            std::string value;
            // Repeats the number as often as the old list had values. Four values, as in '0 0 10
            // 90', become 'nan nan nan nan', so the list keeps its length and just its values are
            // bad.
            for (size_t i = 0, n = VideoOverlay::CountValues(list); i < n; ++i)
                value += (i ? " " : "") + std::string(number);
            const std::string document = kDocument.substr(0, at + 2) + value + kDocument.substr(end);
            SCOPED_TRACE(name + " = " + number);
            // The same overlay takes one document after another, so whatever a bad number leaves
            // behind must not make a later document fail.
            const std::vector<HRESULT> results = Run(document);
            EXPECT_EQ(results[0], S_OK) << "the document configures";
            for (size_t i = 1; i < results.size(); ++i)
                EXPECT_EQ(results[i], S_OK) << "frame " << i;
        }
    }
    // Guards the search itself: if it missed attributes, the loop would pass without testing them.
    // The count has to follow when kDocument gains or loses a numeric attribute.
    EXPECT_EQ(replaced, 23) << "every numeric attribute was replaced";
}

TEST_F(BadInputTest, EveryTruncationOfADocumentFailsCleanly)
{
    // Every cut lacks at least the last character of the root's end tag, so none of them is a
    // complete document.
    for (size_t size = 0; size < kDocument.size(); ++size) {
        SCOPED_TRACE(size);
        const std::vector<HRESULT> results = Run(kDocument.substr(0, size));
        EXPECT_EQ(results, (std::vector<HRESULT>{S_FALSE, S_FALSE, S_FALSE, S_FALSE})) << "not loaded, not drawn";
    }
    // The whole document still loads and draws on the overlay that has just refused the cut ones.
    EXPECT_EQ(Run(kDocument), (std::vector<HRESULT>{S_OK, S_OK, S_OK, S_OK}));
}

TEST_F(BadInputTest, ValueListsOfAnyLength)
{
    // A million values in 2 MB: within the document size the reader takes.
    std::string million;
    // A digit and a space for each value make exactly 2,000,000 bytes.
    million.reserve(2000000);
    for (int i = 0; i < 1000000; ++i)
        million += std::to_string(i % 10) + " ";
    // The # marks where the list goes; each section has one.
    const char* const kLists[] = {"<Rotate Units='#'/>", "<Scale Units='#'/>", "<Move Path='#'/>",
                                  "<CubicBezierCurve Time='#' Points='0 0 1 1 2 2 3 3'/>",
                                  "<CubicBezierCurve Time='0 1 2' Points='#'/>"};
    // Five values leave one over when taken in pairs and two over when taken in threes, so the
    // readers meet an incomplete last entry. The empty list and the single value do not fill even
    // one.
    for (const char* section : kLists)
        for (const std::string& list : {std::string(), std::string("5"), std::string("0 1 2 3 4"), million}) {
            std::string element = section;
            element.replace(element.find('#'), 1, list);
            // Cut to 40 characters, or a failure would print the list of two megabytes.
            SCOPED_TRACE(element.substr(0, 40));
            const std::vector<HRESULT> results = Run("<o AlphaTransparency='255'>" + element + "</o>");
            EXPECT_EQ(results, (std::vector<HRESULT>{S_OK, S_OK, S_OK, S_OK}));
        }
}

TEST_F(BadInputTest, ScalesAnglesAndCentresOfAnyMagnitude)
{
    // Scales of zero, below zero, near zero and huge, then angles and centres far outside the
    // range of 32-bit integers.
    for (const char* document :
         {"<o centerx='20' centery='15' AlphaTransparency='255'><Scale Units='0 0 10 0'/></o>",
          "<o centerx='20' centery='15' AlphaTransparency='255'><Scale Units='0 -2 10 -2'/></o>",
          "<o centerx='20' centery='15' AlphaTransparency='255'><Scale Units='0 1e-30 10 1e-30'/></o>",
          "<o centerx='20' centery='15' AlphaTransparency='255'><Scale Units='0 1e30 10 1e30'/></o>",
          "<o centerx='20' centery='15' AlphaTransparency='255'><Rotate Angle='1e300'/><ChromokeySetting/></o>",
          "<o centerx='1e300' centery='-1e300' AlphaTransparency='255'><VideoComposeBegin Time='2' effectid='3'/></o>",
          "<bgra centerx='-3e9' centery='7e9' AlphaTransparency='255'><Rotate Units='0 1e300 10 -1e300'/></bgra>"}) {
        SCOPED_TRACE(document);
        // A new overlay for each document, so that settings such as the key of one do not reach
        // the next.
        m_pOverlay = ComPtr<CVideoOverlay>::Attach(new CVideoOverlay);
        EXPECT_EQ(Run(document), (std::vector<HRESULT>{S_OK, S_OK, S_OK, S_OK}));
    }
}

TEST_F(BadInputTest, DegenerateAndImpossibleFrames)
{
    // The document is set once; from here on only the time and the frames change.
    ASSERT_EQ(m_pOverlay->SetXML(Document(kDocument).Get()), S_OK);
    struct Size {
        LONG w, h;
    };
    for (const Size destination : {Size{0, 0}, Size{1, 1}, Size{1, 3}, Size{3, 1}})
        for (const Size overlay : {Size{0, 0}, Size{1, 1}, Size{1, 3}, Size{16, 12}}) {
            SCOPED_TRACE(testing::Message() << destination.w << "x" << destination.h << " under " << overlay.w << "x"
                                            << overlay.h);
            for (double t : {0.5, 5.0, 9.5}) {
                m_pOverlay->SetTime(t);
                const ComPtr<IVideoFrame> onto =
                    MakeFrame(destination.w, destination.h, Fill(destination.w, destination.h, 1, 2, 3, 255));
                const ComPtr<IVideoFrame> picture = MakeFrame(overlay.w, overlay.h, Fill(overlay.w, overlay.h, 0, 0, 255, 255));
                const HRESULT hr = m_pOverlay->DrawFrame(onto.Get(), picture.Get());
                // S_FALSE is a success code, so it passes neither side: a draw must either succeed
                // with S_OK or return a failure.
                EXPECT_TRUE(hr == S_OK || FAILED(hr)) << std::hex << hr;
            }
        }
    // Sizes whose byte count does not fit 32 bits, and rows shorter than their pixels,
    // over buffers far too small for them: nothing may be read or written beyond them.
    struct Lie {
        LONG w, h, stride;
    };
    // 70000 * 70000 * 4 is 19,600,000,000 bytes. A row of 0x40000000 pixels takes 2^32 bytes,
    // which is 0 in 32 bits, the stride given with it. Eight pixels need 32 bytes, not 4, and -32
    // has the right size with the wrong sign.
    for (const Lie lie : {Lie{70000, 70000, 280000}, Lie{0x40000000, 2, 0}, Lie{2147483647, 1, 4}, Lie{8, 8, 4},
                          Lie{8, 8, -32}})
        for (bool lieAboutDestination : {true, false}) {
            SCOPED_TRACE(testing::Message() << lie.w << "x" << lie.h << " stride " << lie.stride
                                            << (lieAboutDestination ? " destination" : " overlay"));
            // Both frames own real 8 x 8 buffers of 256 bytes. The setters below change what one
            // of them claims, not what it holds.
            const ComPtr<IVideoFrame> honest = MakeFrame(8, 8, Fill(8, 8, 1, 2, 3, 255));
            const ComPtr<IVideoFrame> liar = MakeFrame(8, 8, Fill(8, 8, 4, 5, 6, 255));
            liar->SetWidth(lie.w);
            liar->SetHeight(lie.h);
            liar->SetStride(0, lie.stride);
            m_pOverlay->SetTime(5);
            // Each lie is told once as the target that is written and once as the picture that is
            // read.
            const HRESULT hr = lieAboutDestination ? m_pOverlay->DrawFrame(liar.Get(), honest.Get())
                                                   : m_pOverlay->DrawFrame(honest.Get(), liar.Get());
            EXPECT_TRUE(hr == S_OK || FAILED(hr)) << std::hex << hr;
        }
}

} // namespace
