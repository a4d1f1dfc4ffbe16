// plot: a PNG or SVG picture of the centre's path and the scale and angle curves.
#include "CliFixture.h"

#include <pugixml.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

namespace {

// The keyframes run to 3 s but the window ends at 2 s, so the number of points plotted shows which
// of them sets the range: 21 at 10 frames per second, not 31.
constexpr const char* kDocument = "<o EndTime='2' AlphaTransparency='255'><Move Path='0 100 100 3 300 100'/>"
                                  "<Scale Units='0 1 3 2'/><Rotate Units='0 0 3 90'/></o>";

} // namespace

// The picture's size is part of what the later tests build on: they decode the PNG as 1000 by 500
// and find pixels by that width.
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
    // The tool was given a bare name, but this process opens the file by its full path in the
    // test's folder.
    ASSERT_TRUE(svg.load_file((m_sFolder + "/plot.svg").c_str()));
    ASSERT_STREQ(svg.document_element().name(), "svg");
    int curves = 0;
    for (const pugi::xml_node polyline : svg.document_element().children("polyline")) {
        ++curves;
        // 2 s at 10 frames per second: the frames 0 to 20.
        const std::string points = polyline.attribute("points").value();
        // A point is written as x,y with one comma, so counting commas counts points.
        EXPECT_EQ(std::count(points.begin(), points.end(), ','), 21);
    }
    // One curve each for the path, the scale and the angle.
    EXPECT_EQ(curves, 3);
}

TEST_F(CliTest, PlotRefusesAnUnknownPictureType)
{
    WriteFile("plot.xml", kDocument);
    const ProcessResult run = Tool({"plot", "plot.xml", "-o", "plot.gif"});
    EXPECT_EQ(run.m_nExitCode, 2);
    EXPECT_EQ(run.m_sErr, "orbel-overlay: plot.gif: unknown output type; plot writes .png or .svg\n");
    // A refused type must not leave an empty or partial file behind either.
    EXPECT_EQ(Files().count("plot.gif"), 0u);
}

// These documents must give a normal picture with exit code 0, not an error. The two windows of 1
// s give 26 frames: 25 per second, with both ends counted. The value 1e999 is larger than any
// finite double.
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

namespace {

// Keyframes inside the window of 4 s: three positions, three scale factors, two angles.
constexpr const char* kKeyframed = "<o EndTime='4' AlphaTransparency='255'><Move Path='0 100 100 2 300 100 4 300 300'/>"
                                   "<Scale Units='0 1 2 2 4 1'/><Rotate Units='0 0 4 90'/></o>";

// The elements of a plot's SVG whose class is exactly sClass, in document order.
std::vector<pugi::xml_node> WithClass(const pugi::xml_document& svg, const std::string& sClass)
{
    // The whole attribute is compared, so "tick x path" does not pick up "tick-label x path". Only
    // direct children of the root are searched; an element nested in a group would not be found.
    // Callers pair the results by index and so depend on the document order.
    std::vector<pugi::xml_node> nodes;
    for (const pugi::xml_node node : svg.document_element().children())
        if (sClass == node.attribute("class").value())
            nodes.push_back(node);
    return nodes;
}

double Attr(const pugi::xml_node node, const char* sName)
{
    // A missing attribute, or a null node, reads as 0 and raises no failure of its own.
    return node.attribute(sName).as_double();
}

// The centre of a marker (a square rect).
std::pair<double, double> Centre(const pugi::xml_node rect)
{
    // A rect is placed by its top left corner, hence the half sizes.
    return {Attr(rect, "x") + Attr(rect, "width") / 2, Attr(rect, "y") + Attr(rect, "height") / 2};
}

// The tick (a rect of one pixel's width or height) whose label reads sLabel.
pugi::xml_node TickLabelled(const pugi::xml_document& svg, const std::string& sAxis, const std::string& sLabel)
{
    // The label at index i is taken to belong to the tick at index i, so the SVG has to list an
    // axis's ticks and labels in the same order.
    const auto ticks = WithClass(svg, "tick " + sAxis), labels = WithClass(svg, "tick-label " + sAxis);
    for (size_t i = 0; i < labels.size() && i < ticks.size(); ++i)
        if (sLabel == labels[i].child_value())
            return ticks[i];
    // The failure is recorded without stopping the caller. The null node returned is harmless to
    // read: its attributes give 0.
    ADD_FAILURE() << "no tick labelled " << sLabel << " on " << sAxis;
    return {};
}

// The decoded PNG as rows of three bytes per pixel, addressed with the SVG's own coordinates so
// that the two pictures can be compared place by place.
struct PlotPixels {
    std::vector<uint8_t> m_oRgb; // 1000 x 500
    std::array<uint8_t, 3> At(double x, double y) const
    {
        // Fractions are cut off, so (2.7, 1) reads pixel (2, 1) at byte 3006. Keep x below 1000: a
        // larger one lands in the next row, and only an index past the end of the data makes at()
        // throw.
        const size_t i = (static_cast<size_t>(y) * 1000 + static_cast<size_t>(x)) * 3;
        return {m_oRgb.at(i), m_oRgb.at(i + 1), m_oRgb.at(i + 2)};
    }
};

std::array<uint8_t, 3> Colour(const pugi::xml_node node, const char* sAttribute)
{
    // The value has the form #rrggbb. Dropping the first character leaves six hex digits, and the
    // shifts and casts pick out one byte each: #102030 gives 16, 32, 48. An empty attribute makes
    // substr throw, which fails the test.
    const unsigned long value = std::stoul(std::string(node.attribute(sAttribute).value()).substr(1), nullptr, 16);
    return {static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
}

} // namespace

// Plots one document in both formats. The tests take the position and colour of an element from
// the SVG, which can be queried by class, and then look for that colour at the same place in the
// PNG.
class PlotTest : public CliTest {
protected:
    // The document plotted into plot.svg and plot.png, the SVG read.
    void Plot(const std::string& sDocument, const std::vector<std::string>& options = {})
    {
        WriteFile("plot.xml", sDocument);
        // Both runs take the same options, since otherwise the two pictures could not be compared.
        // A failing ASSERT in this helper returns from Plot alone, not from the test that called
        // it.
        for (const char* output : {"plot.svg", "plot.png"}) {
            std::vector<std::string> args = {"plot", "plot.xml", "-o", output};
            args.insert(args.end(), options.begin(), options.end());
            const ProcessResult run = Tool(args);
            ASSERT_EQ(run.m_nExitCode, 0) << run.m_sErr;
        }
        // Loaded only after both runs have succeeded, so m_oSvg stays empty if either fails.
        ASSERT_TRUE(m_oSvg.load_file((m_sFolder + "/plot.svg").c_str()));
        const auto frames = DecodeRgb("plot.png", 1000, 500);
        ASSERT_EQ(frames.size(), 1u);
        m_oPng.m_oRgb = frames.front();
    }

    // Owns the nodes that WithClass returns; they are mere handles, valid while this document
    // lives and is not loaded again.
    pugi::xml_document m_oSvg;
    PlotPixels m_oPng;
};

TEST_F(PlotTest, TheFrameStandsAtItsPixelCoordinatesOnThePathsAxes)
{
    // The option sets the size of the video frame drawn in the path chart, not that of the
    // picture, which is still decoded as 1000 by 500.
    Plot(kKeyframed, {"--size", "640x360"});
    const auto frames = WithClass(m_oSvg, "frame path");
    ASSERT_EQ(frames.size(), 1u);
    const double fx = Attr(frames[0], "x"), fy = Attr(frames[0], "y"), fw = Attr(frames[0], "width"),
                 fh = Attr(frames[0], "height");
    EXPECT_NEAR(fw / fh, 640.0 / 360.0, 0.01); // one scale for x and y
    // The ticks labelled with pixel coordinates stand where the frame's pixels are.
    const struct {
        // The expected places are computed from the frame's rect alone: pixel 300 of a frame 640
        // wide must stand 300/640 of the way across it. That ties the axis labels to the frame
        // rather than to each other.
        const char* m_sAxis;
        const char* m_sLabel;
        double m_dAt; // where the tick must stand
    } ticks[] = {{"x path", "0", fx}, {"x path", "300", fx + fw * 300 / 640}, {"x path", "600", fx + fw * 600 / 640},
                 {"y path", "0", fy}, {"y path", "200", fy + fh * 200 / 360}, {"y path", "300", fy + fh * 300 / 360}};
    for (const auto& tick : ticks) {
        SCOPED_TRACE(std::string(tick.m_sAxis) + " " + tick.m_sLabel);
        const pugi::xml_node rect = TickLabelled(m_oSvg, tick.m_sAxis, tick.m_sLabel);
        // The first letter of the axis name picks the coordinate. A tick is one pixel thick, so
        // whether its edge or its middle marks the value makes half a pixel, within the tolerance.
        EXPECT_NEAR(Attr(rect, tick.m_sAxis[0] == 'x' ? "x" : "y"), tick.m_dAt, 1.0);
    }
    // The label names the frame and stands inside it.
    const auto labels = WithClass(m_oSvg, "frame-label path");
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_STREQ(labels[0].child_value(), "frame 640x360");
    EXPECT_GT(Attr(labels[0], "x"), fx);
    EXPECT_LT(Attr(labels[0], "x"), fx + fw);
    EXPECT_GT(Attr(labels[0], "y"), fy);
    EXPECT_LT(Attr(labels[0], "y"), fy + fh);
    // The PNG: the frame's edge and fill where the SVG has them.
    const auto edge = WithClass(m_oSvg, "frame-edge path");
    ASSERT_EQ(edge.size(), 1u);
    // Half a pixel inward from the rect's sides falls on the stroke.
    EXPECT_EQ(m_oPng.At(fx + 0.5, fy + fh / 3), Colour(edge[0], "stroke"));
    EXPECT_EQ(m_oPng.At(fx + fw - 0.5, fy + fh / 3), Colour(edge[0], "stroke"));
    EXPECT_EQ(m_oPng.At(fx + fw / 7, fy + 0.5), Colour(edge[0], "stroke"));
    // A seventh across and down is about pixel (91, 51) of the 640x360 frame, clear of the path,
    // which starts at (100, 100).
    EXPECT_EQ(m_oPng.At(fx + fw / 7, fy + fh / 7), Colour(frames[0], "fill"));
}

// The SVG says where each axis and label should be, and the PNG is then searched there. Text is
// not read back: a label counts as drawn when a pixel of its colour lies in its box.
TEST_F(PlotTest, ThePngHasItsAxesAndTickLabelsWhereTheSvgHasThem)
{
    Plot(kKeyframed);
    for (const char* panel : {"path", "scale", "angle"}) {
        for (const char* axis : {"x", "y"}) {
            SCOPED_TRACE(std::string(panel) + " " + axis);
            const auto lines = WithClass(m_oSvg, std::string("axis ") + axis + " " + panel);
            ASSERT_EQ(lines.size(), 1u);
            const double x = Attr(lines[0], "x"), y = Attr(lines[0], "y"), w = Attr(lines[0], "width"),
                         h = Attr(lines[0], "height");
            // An axis is a filled rect one pixel thick: its height is 1 on the x axis and its
            // width is 1 on the y axis.
            EXPECT_EQ(*axis == 'x' ? h : w, 1.0);
            EXPECT_GT(*axis == 'x' ? w : h, 100.0);
            // Every pixel along the axis has the axis colour.
            for (double along = 0; along < std::max(w, h); along += 1.0)
                ASSERT_EQ(m_oPng.At(*axis == 'x' ? x + along : x, *axis == 'x' ? y : y + along),
                          Colour(lines[0], "fill"))
                    << along;
            const auto labels = WithClass(m_oSvg, std::string("tick-label ") + axis + " " + panel);
            // Fatal, because the colour comes from the first label and the gap check below needs
            // the second.
            ASSERT_GE(labels.size(), 3u);
            // Ink within each label's box, none halfway between two labels on the x axis.
            const auto Inked = [&](double left, double right, double top) {
                // Scans the seven pixel rows of a line of text from the top down and stops at the
                // first pixel of the label's colour.
                for (double py = top; py < top + 7; ++py)
                    for (double px = left; px < right; ++px)
                        if (m_oPng.At(px, py) == Colour(labels[0], "fill"))
                            return true;
                return false;
            };
            for (const pugi::xml_node label : labels) {
                SCOPED_TRACE(label.child_value());
                const double width = 6.0 * std::string(label.child_value()).size();
                // Characters count as 6 pixels wide. A label on the x axis is centred on its x,
                // one on the y axis ends there: "300" at x 200 spans 191 to 209 on the x axis and
                // 182 to 200 on the y axis. The label's y is the bottom of its text, so the box
                // starts 7 above it.
                const double right = *axis == 'x' ? Attr(label, "x") + width / 2 : Attr(label, "x");
                EXPECT_TRUE(Inked(right - width, right + 1, Attr(label, "y") - 7));
            }
            if (*axis == 'x') {
                // Without this gap check, a solid bar of the label colour would pass the search
                // above. Three pixel columns midway between the first two labels must hold none of
                // it.
                const double between = (Attr(labels[0], "x") + Attr(labels[1], "x")) / 2;
                EXPECT_FALSE(Inked(between - 1, between + 2, Attr(labels[0], "y") - 7));
            }
        }
    }
}

// Markers are checked against positions worked out from the axis labels, so a marker and an axis
// that disagree on the scale are caught even if each looks right alone.
TEST_F(PlotTest, KeyframesAreMarkedOnEachCurve)
{
    Plot(kKeyframed);
    // An axis's ticks that place the keyframes: the one at 0 and another.
    struct Ticks {
        // Labels must match the drawn text exactly, decimals included. The first has to stand at
        // the value 0, and m_dOther is the second label's value, which Place divides by and so
        // must not be 0.
        const char* m_sZero;
        const char* m_sOther;
        double m_dOther;
    };
    struct Case {
        const char* m_sPanel;
        std::vector<std::pair<double, double>> m_oKeyframes; // as the document gives them
        Ticks m_oX;
        Ticks m_oY;
    };
    const Case cases[] = {
        {"path", {{100, 100}, {300, 100}, {300, 300}}, {"0", "300", 300}, {"0", "300", 300}},
        {"scale", {{0, 1}, {2, 2}, {4, 1}}, {"0.0", "2.0", 2}, {"0.0", "1.5", 1.5}},
        {"angle", {{0, 0}, {4, 90}}, {"0.0", "2.0", 2}, {"0", "40", 40}},
    };
    // A value's position on the picture, from two ticks of its axis.
    const auto Place = [&](const std::string& axis, double value, const Ticks& ticks) {
        const char* side = axis[0] == 'x' ? "x" : "y";
        // Half a pixel moves from the tick's edge to its middle. The rest is a straight line
        // through two ticks, which also works where values grow upwards and y shrinks. It may
        // reach past the second tick: an angle of 90 with ticks at 0 and 40 lies 2.25 tick
        // distances from zero.
        const double zero = Attr(TickLabelled(m_oSvg, axis, ticks.m_sZero), side) + 0.5;
        const double other = Attr(TickLabelled(m_oSvg, axis, ticks.m_sOther), side) + 0.5;
        return zero + (other - zero) * value / ticks.m_dOther;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_sPanel);
        const auto markers = WithClass(m_oSvg, std::string("keyframe ") + c.m_sPanel);
        // Markers and keyframes are paired by index below, so an extra or missing marker must stop
        // the test here.
        ASSERT_EQ(markers.size(), c.m_oKeyframes.size());
        for (size_t i = 0; i < markers.size(); ++i) {
            const auto [x, y] = Centre(markers[i]);
            const auto [kx, ky] = c.m_oKeyframes[i];
            EXPECT_NEAR(x, Place(std::string("x ") + c.m_sPanel, kx, c.m_oX), 1.5) << i;
            EXPECT_NEAR(y, Place(std::string("y ") + c.m_sPanel, ky, c.m_oY), 1.5) << i;
            EXPECT_EQ(m_oPng.At(x, y), Colour(markers[i], "fill")) << i;
        }
    }
    // The path's curve passes through its keyframes at their times: frames 0 and 50 of 25
    // frames per second.
    const auto curve = WithClass(m_oSvg, "curve path");
    ASSERT_EQ(curve.size(), 1u);
    std::istringstream points(curve[0].attribute("points").value());
    std::vector<std::pair<double, double>> xy;
    double px = 0, py = 0;
    char comma = 0;
    // The char takes up the comma within a pair, and the stream skips the blanks between pairs.
    // The loop ends when no further number can be read.
    while (points >> px >> comma >> py)
        xy.emplace_back(px, py);
    // 4 s at 25 frames per second is 100 steps, with a point at both ends.
    ASSERT_EQ(xy.size(), 101u);
    const auto markers = WithClass(m_oSvg, "keyframe path");
    // Frame 50 is at 2 s, the time of the second position. The tolerance can be far tighter than
    // for the markers above because both places are read straight from the SVG, with no tick in
    // between.
    for (const auto& [frame, marker] : {std::pair{0, 0}, std::pair{50, 1}}) {
        EXPECT_NEAR(xy[frame].first, Centre(markers[marker]).first, 0.01);
        EXPECT_NEAR(xy[frame].second, Centre(markers[marker]).second, 0.01);
    }
}

TEST_F(PlotTest, TheSpiralsAndTransitionsWindowsAreShadedOverTime)
{
    // The transition in has a length of 1.9, which counts as 1 whole unit, so its band ends at 1.
    // The transition out has a length of 2 and is measured back from the window's end at 8, so it
    // begins at 6.
    Plot("<o EndTime='8' AlphaTransparency='255'><Move Path='0 100 100 9 500 100'/>"
         "<MovePreset PresetName='Spiral' TimeBegin='2' TimeEnd='5' CurlsCount='2' SpiralRadius='50'/>"
         "<VideoComposeBegin Time='1.9' effectid='1'/><VideoComposeEnd Time='2' effectid='1'/></o>");
    struct Case {
        const char* m_sClass;
        double m_dBegin; // in seconds; the lengths are whole time units
        double m_dEnd;
    };
    // Rows with the same class must stand in the order of their bands in the SVG, since each row
    // takes the next band not yet seen.
    const Case cases[] = {
        {"window spiral scale", 2, 5},      {"window transition scale", 0, 1}, {"window transition scale", 6, 8},
        {"window spiral angle", 2, 5},      {"window transition angle", 0, 1}, {"window transition angle", 6, 8},
    };
    const auto ZeroAndEight = [&](const std::string& panel) {
        // These labels carry no decimals, unlike the 0.0 and 2.0 on the time axes of the 4 s
        // document.
        return std::pair{Attr(TickLabelled(m_oSvg, "x " + panel, "0"), "x") + 0.5,
                         Attr(TickLabelled(m_oSvg, "x " + panel, "8"), "x") + 0.5};
    };
    std::map<std::string, size_t> seen;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.m_sClass) + " from " + std::to_string(c.m_dBegin));
        const auto bands = WithClass(m_oSvg, c.m_sClass);
        // The map starts a new class at 0, so this asks for at least one band more than the
        // earlier rows used, before the index below relies on it.
        ASSERT_GT(bands.size(), seen[c.m_sClass]);
        const pugi::xml_node band = bands[seen[c.m_sClass]++];
        // The last word of the class names the chart: "window spiral scale" gives "scale", whose x
        // axis then turns seconds into pixels.
        const auto [zero, eight] = ZeroAndEight(std::string(c.m_sClass).substr(std::string(c.m_sClass).rfind(' ') + 1));
        const double perSecond = (eight - zero) / 8;
        EXPECT_NEAR(Attr(band, "x"), zero + c.m_dBegin * perSecond, 1.0);
        EXPECT_NEAR(Attr(band, "x") + Attr(band, "width"), zero + c.m_dEnd * perSecond, 1.0);
        // The PNG has the band's colour inside it, past the grid line at its start, halfway up.
        EXPECT_EQ(m_oPng.At(Attr(band, "x") + 2, Attr(band, "y") + Attr(band, "height") / 2), Colour(band, "fill"));
    }
    // Each band was matched to a row above; equal counts show that the scale chart has no further
    // transition band.
    EXPECT_EQ(seen["window transition scale"], WithClass(m_oSvg, "window transition scale").size());
    // The path is shaded along the spiral's stretch, and the legend names each window.
    EXPECT_EQ(WithClass(m_oSvg, "window spiral path").size(), 1u);
    std::vector<std::string> legend;
    for (const pugi::xml_node text : WithClass(m_oSvg, "legend"))
        legend.push_back(text.child_value());
    for (const char* entry : {"spiral 2 to 5", "transition in: fade 0 to 1", "transition out: fade 6 to 8"})
        EXPECT_NE(std::find(legend.begin(), legend.end(), entry), legend.end()) << entry;
}

TEST_F(PlotTest, TextFromTheDocumentAndItsNameIsEscapedInTheSvg)
{
    // The special characters arrive by two ways, the file's name and an attribute of the document,
    // and both end up as text in the SVG. The fixture's Plot is not used because it fixes the
    // document's name.
    const std::string name = "a<&\"'>.xml";
    WriteFile(name, "<o EndTime='1' AlphaTransparency='255'><MovePreset PresetName='x&lt;&amp;&quot;&apos;'/></o>");
    const ProcessResult run = Tool({"plot", name, "-o", "plot.svg"});
    ASSERT_EQ(run.m_nExitCode, 0) << run.m_sErr;
    pugi::xml_document svg;
    ASSERT_TRUE(svg.load_file((m_sFolder + "/plot.svg").c_str()));
    const auto titles = WithClass(svg, "document-title");
    ASSERT_EQ(titles.size(), 1u);
    // The parser has undone the escapes, so the text must equal the raw name; one escaped twice
    // would differ here.
    EXPECT_EQ(titles[0].child_value(), name);
    std::vector<std::string> legend;
    for (const pugi::xml_node text : WithClass(svg, "legend"))
        legend.push_back(text.child_value());
    EXPECT_NE(std::find(legend.begin(), legend.end(), "preset \"x<&\"'\" is not Spiral: no spiral"), legend.end());
    std::ifstream file(m_sFolder + "/plot.svg");
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The raw file is searched as well, because a parser accepts quotes and > unescaped in text,
    // and the comparison of parsed titles could not tell the difference.
    EXPECT_NE(text.find(">a&lt;&amp;&quot;&apos;&gt;.xml</text>"), std::string::npos);
}

// An overflow inside the plot would show up as inf or nan in some attribute, so the placing
// attributes of each top-level element are read back. The second document puts infinite and
// undefined values into the input itself.
TEST_F(PlotTest, PlotOfExtremeNumbersGivesAnSvgOfFiniteSizes)
{
    const char* documents[] = {
        "<o EndTime='1' AlphaTransparency='255'><Move Path='0 -1e308 -1e308 1 1e308 1e308'/>"
        "<Scale Units='0 -1e308 1 1e308'/><Rotate Units='0 -1e308 1 1e308'/></o>",
        "<o EndTime='1' centerx='1e999' centery='-1e999' AlphaTransparency='255'><Scale Units='0 nan 1 inf'/></o>",
    };
    for (const char* document : documents) {
        SCOPED_TRACE(document);
        WriteFile("plot.xml", document);
        const ProcessResult run = Tool({"plot", "plot.xml", "-o", "plot.svg"});
        ASSERT_EQ(run.m_nExitCode, 0) << run.m_sErr;
        pugi::xml_document svg;
        ASSERT_TRUE(svg.load_file((m_sFolder + "/plot.svg").c_str()));
        // Counts the numbers looked at, so that an almost empty SVG cannot pass for want of
        // anything to check. Sizes given as 100% are left out, as they are not plain numbers.
        int checked = 0;
        for (const pugi::xml_node node : svg.document_element().children())
            for (const char* name : {"x", "y", "width", "height", "x1", "y1", "x2", "y2"})
                if (const pugi::xml_attribute attribute = node.attribute(name);
                    attribute && std::string(attribute.value()) != "100%") {
                    const double value = attribute.as_double(std::nan(""));
                    EXPECT_TRUE(std::isfinite(value)) << node.attribute("class").value() << " " << name;
                    // SVG does not allow a negative width or height, whereas a position may have
                    // either sign.
                    if (std::string(name) == "width" || std::string(name) == "height")
                        EXPECT_GE(value, 0.0) << node.attribute("class").value();
                    ++checked;
                }
        EXPECT_GT(checked, 100);
        // The video frame must still be drawn once, however far away the path lies.
        EXPECT_EQ(WithClass(svg, "frame path").size(), 1u);
    }
}
