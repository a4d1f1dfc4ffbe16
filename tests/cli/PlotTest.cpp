// plot: a PNG or SVG picture of the centre's path and the scale and angle curves.
#include "CliFixture.h"

#include <pugixml.hpp>

namespace {

constexpr const char* kDocument = "<o EndTime='2' AlphaTransparency='255'><Move Path='0 100 100 3 300 100'/>"
                                  "<Scale Units='0 1 3 2'/><Rotate Units='0 0 3 90'/></o>";

} // namespace

TEST_F(CliTest, PlotWritesAPngPicture)
{
    WriteFile("plot.xml", kDocument);
    const ProcessResult run = Tool({"plot", "plot.xml", "-o", "plot.png"});
    ASSERT_EQ(run.m_nExitCode, 0) << run.m_sErr;
    const auto probe = Probe("plot.png");
    EXPECT_EQ(probe.at("codec_name"), "png");
    EXPECT_EQ(probe.at("width"), "1000");
    EXPECT_EQ(probe.at("height"), "500");
}

TEST_F(CliTest, PlotWritesAnSvgWithOneCurvePerChart)
{
    WriteFile("plot.xml", kDocument);
    const ProcessResult run = Tool({"plot", "plot.xml", "--fps", "10", "-o", "plot.svg"});
    ASSERT_EQ(run.m_nExitCode, 0) << run.m_sErr;
    pugi::xml_document svg;
    ASSERT_TRUE(svg.load_file((m_sFolder + "/plot.svg").c_str()));
    ASSERT_STREQ(svg.document_element().name(), "svg");
    int curves = 0;
    for (const pugi::xml_node polyline : svg.document_element().children("polyline")) {
        ++curves;
        // 2 s at 10 frames per second: the frames 0 to 20.
        const std::string points = polyline.attribute("points").value();
        EXPECT_EQ(std::count(points.begin(), points.end(), ','), 21);
    }
    EXPECT_EQ(curves, 3);
}

TEST_F(CliTest, PlotRefusesAnUnknownPictureType)
{
    WriteFile("plot.xml", kDocument);
    const ProcessResult run = Tool({"plot", "plot.xml", "-o", "plot.gif"});
    EXPECT_EQ(run.m_nExitCode, 2);
    EXPECT_EQ(run.m_sErr, "orbel-overlay: plot.gif: unknown output type; plot writes .png or .svg\n");
    EXPECT_EQ(Files().count("plot.gif"), 0u);
}

TEST_F(CliTest, PlotOfExtremeNumbersIsDrawnWithinItsBounds)
{
    struct Case {
        const char* m_sDocument;
        const char* m_sOutput; // standard output
    };
    const Case cases[] = {
        // A window of 10^300 s is sampled at the most frames a plot takes.
        {"<o EndTime='1e300' AlphaTransparency='255'/>", "plot.png: 100000 frames plotted\n"},
        // A path from one end of the doubles to the other: no span of it overflows.
        {"<o EndTime='1' AlphaTransparency='255'><Move Path='0 -1e308 -1e308 1 1e308 1e308'/>"
         "<Scale Units='0 -1e308 1 1e308'/><Rotate Units='0 -1e308 1 1e308'/></o>",
         "plot.png: 26 frames plotted\n"},
        {"<o EndTime='1' centerx='1e999' AlphaTransparency='255'/>", "plot.png: 26 frames plotted\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_sDocument);
        WriteFile("plot.xml", c.m_sDocument);
        const ProcessResult run = Tool({"plot", "plot.xml", "-o", "plot.png"});
        EXPECT_EQ(run.m_nExitCode, 0) << run.m_sErr;
        EXPECT_EQ(run.m_sOut, c.m_sOutput);
        EXPECT_EQ(Probe("plot.png").at("width"), "1000");
    }
}
