#include "CPlot.h"

#include "CCanvas.h"
#include "CImageWriter.h"
#include "CTempFile.h"
#include "config/Numbers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

using VideoOverlay::SaturateToInt32;

namespace {

constexpr int kPictureWidth = 1000;
constexpr int kPictureHeight = 500;
constexpr double kFarthest = 1e12; // pixels or units from 0 a curve is drawn to
constexpr Rgb kBackground{250, 250, 250};
constexpr Rgb kInk{40, 40, 40};
constexpr Rgb kGrid{200, 200, 200};
constexpr Rgb kCurve{200, 60, 30};
constexpr Rgb kWindow{225, 232, 240};

std::string Label(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.4g", value);
    return text;
}

std::string Hex(Rgb c)
{
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
    return text;
}

std::string Escape(const std::string& text)
{
    std::string result;
    for (const char c : text) {
        switch (c) {
        case '<': result += "&lt;"; break;
        case '>': result += "&gt;"; break;
        case '&': result += "&amp;"; break;
        case '"': result += "&quot;"; break;
        default: result += c;
        }
    }
    return result;
}

} // namespace

// One chart: a box on the picture, the data range it shows and the points of its curve.
struct CPlot::Panel {
    int m_nX, m_nY, m_nW, m_nH;
    double m_dMinX, m_dMaxX, m_dMinY, m_dMaxY;
    bool m_bYDown; // picture coordinates (the window panel); charts have y up
    std::vector<std::pair<double, double>> m_oPoints;
    std::string m_sTitle;
    bool m_bWindow; // the destination window is drawn as a filled box

    double PixelX(double x) const { return m_nX + (x - m_dMinX) / (m_dMaxX - m_dMinX) * m_nW; }
    double PixelY(double y) const
    {
        const double f = (y - m_dMinY) / (m_dMaxY - m_dMinY);
        return m_bYDown ? m_nY + f * m_nH : m_nY + (1.0 - f) * m_nH;
    }
};

CPlot::CPlot(std::vector<AnimationSample> samples, const PlotSettings& settings, std::string sTitle)
    : m_oSamples(std::move(samples)), m_oSettings(settings), m_sTitle(std::move(sTitle))
{
}

std::vector<CPlot::Panel> CPlot::Panels() const
{
    // Values as drawn: NaN as 0, magnitudes held to kFarthest so that no span overflows.
    const auto finite = [](double v) { return std::isnan(v) ? 0.0 : std::clamp(v, -kFarthest, kFarthest); };
    // The path panel shows the window and whatever of the path lies outside it.
    double minX = 0, maxX = m_oSettings.m_nWindowWidth, minY = 0, maxY = m_oSettings.m_nWindowHeight;
    for (const AnimationSample& s : m_oSamples) {
        minX = std::min(minX, finite(s.m_dCenterX)), maxX = std::max(maxX, finite(s.m_dCenterX));
        minY = std::min(minY, finite(s.m_dCenterY)), maxY = std::max(maxY, finite(s.m_dCenterY));
    }
    const double spanX = maxX - minX, spanY = maxY - minY;
    const double fit = std::min(460.0 / spanX, 400.0 / spanY);
    Panel path{20, 60, SaturateToInt32(spanX * fit), SaturateToInt32(spanY * fit), minX, maxX, minY, maxY, true,
               {}, "CENTRE PATH OVER THE WINDOW", true};
    const double t0 = m_oSamples.front().m_dTime, t1 = std::max(m_oSamples.back().m_dTime, t0 + 1e-9);
    Panel scale{540, 60, 430, 160, t0, t1, 0, 1, false, {}, "SCALE FACTOR OVER TIME", false};
    Panel angle{540, 300, 430, 160, t0, t1, 0, 1, false, {}, "ANGLE (DEGREES) OVER TIME", false};
    double minS = 1e300, maxS = -1e300, minA = 1e300, maxA = -1e300;
    for (const AnimationSample& s : m_oSamples) {
        path.m_oPoints.emplace_back(finite(s.m_dCenterX), finite(s.m_dCenterY));
        scale.m_oPoints.emplace_back(s.m_dTime, finite(s.m_dScale));
        angle.m_oPoints.emplace_back(s.m_dTime, finite(s.m_dAngle));
        minS = std::min(minS, finite(s.m_dScale)), maxS = std::max(maxS, finite(s.m_dScale));
        minA = std::min(minA, finite(s.m_dAngle)), maxA = std::max(maxA, finite(s.m_dAngle));
    }
    scale.m_dMinY = std::min(minS, 0.0), scale.m_dMaxY = std::max(maxS, scale.m_dMinY + 1.0);
    angle.m_dMinY = std::min(minA, 0.0), angle.m_dMaxY = std::max(maxA, angle.m_dMinY + 1.0);
    return {path, scale, angle};
}

void CPlot::Write(const std::string& sPath) const
{
    if (sPath.size() >= 4 && sPath.compare(sPath.size() - 4, 4, ".svg") == 0) {
        CTempFile file(sPath);
        const std::string svg = Svg();
        file.WriteAll(svg.data(), svg.size());
        file.Commit();
        return;
    }
    WritePng(sPath);
}

void CPlot::WritePng(const std::string& sPath) const
{
    CCanvas canvas(kPictureWidth, kPictureHeight, kBackground);
    canvas.Text(20, 16, m_sTitle, kInk, 2);
    for (const Panel& panel : Panels()) {
        canvas.Text(panel.m_nX, panel.m_nY - 14, panel.m_sTitle, kInk);
        if (panel.m_bWindow) {
            canvas.FillRect(SaturateToInt32(panel.PixelX(0)), SaturateToInt32(panel.PixelY(0)),
                            SaturateToInt32(panel.PixelX(m_oSettings.m_nWindowWidth) - panel.PixelX(0)),
                            SaturateToInt32(panel.PixelY(m_oSettings.m_nWindowHeight) - panel.PixelY(0)), kWindow);
            canvas.Text(panel.m_nX, panel.m_nY + panel.m_nH + 6,
                        std::to_string(m_oSettings.m_nWindowWidth) + " X " + std::to_string(m_oSettings.m_nWindowHeight),
                        kInk);
        } else {
            canvas.Text(panel.m_nX - CCanvas::TextWidth(Label(panel.m_dMaxY)) - 4, panel.m_nY, Label(panel.m_dMaxY), kInk);
            canvas.Text(panel.m_nX - CCanvas::TextWidth(Label(panel.m_dMinY)) - 4, panel.m_nY + panel.m_nH - 7,
                        Label(panel.m_dMinY), kInk);
            canvas.Text(panel.m_nX, panel.m_nY + panel.m_nH + 6, "T " + Label(panel.m_dMinX), kInk);
            const std::string end = Label(panel.m_dMaxX);
            canvas.Text(panel.m_nX + panel.m_nW - CCanvas::TextWidth(end), panel.m_nY + panel.m_nH + 6, end, kInk);
            canvas.Line(panel.m_nX, panel.PixelY(0), panel.m_nX + panel.m_nW, panel.PixelY(0), 1, kGrid);
        }
        canvas.StrokeRect(panel.m_nX, panel.m_nY, panel.m_nW, panel.m_nH, kInk);
        for (size_t i = 1; i < panel.m_oPoints.size(); ++i)
            canvas.Line(panel.PixelX(panel.m_oPoints[i - 1].first), panel.PixelY(panel.m_oPoints[i - 1].second),
                        panel.PixelX(panel.m_oPoints[i].first), panel.PixelY(panel.m_oPoints[i].second), 2, kCurve);
        if (panel.m_bWindow && !panel.m_oPoints.empty()) {
            canvas.Disc(panel.PixelX(panel.m_oPoints.front().first), panel.PixelY(panel.m_oPoints.front().second), 4,
                        Rgb{40, 160, 60});
            canvas.Disc(panel.PixelX(panel.m_oPoints.back().first), panel.PixelY(panel.m_oPoints.back().second), 4,
                        Rgb{40, 60, 200});
        }
    }
    ::WritePng(sPath, canvas.Pixels(), canvas.Width(), canvas.Height());
}

std::string CPlot::Svg() const
{
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(kPictureWidth) +
                      "\" height=\"" + std::to_string(kPictureHeight) + "\" viewBox=\"0 0 " +
                      std::to_string(kPictureWidth) + " " + std::to_string(kPictureHeight) +
                      "\" font-family=\"sans-serif\" font-size=\"12\">\n";
    svg += "<rect width=\"100%\" height=\"100%\" fill=\"" + Hex(kBackground) + "\"/>\n";
    svg += "<text x=\"20\" y=\"30\" font-size=\"18\">" + Escape(m_sTitle) + "</text>\n";
    char number[64];
    const auto N = [&](double v) {
        std::snprintf(number, sizeof number, "%.2f", v);
        return std::string(number);
    };
    for (const Panel& panel : Panels()) {
        svg += "<text x=\"" + std::to_string(panel.m_nX) + "\" y=\"" + std::to_string(panel.m_nY - 6) + "\">" +
               Escape(panel.m_sTitle) + "</text>\n";
        if (panel.m_bWindow)
            svg += "<rect x=\"" + N(panel.PixelX(0)) + "\" y=\"" + N(panel.PixelY(0)) + "\" width=\"" +
                   N(panel.PixelX(m_oSettings.m_nWindowWidth) - panel.PixelX(0)) + "\" height=\"" +
                   N(panel.PixelY(m_oSettings.m_nWindowHeight) - panel.PixelY(0)) + "\" fill=\"" + Hex(kWindow) +
                   "\"/>\n";
        else
            svg += "<text x=\"" + std::to_string(panel.m_nX - 4) + "\" y=\"" + std::to_string(panel.m_nY + 10) +
                   "\" text-anchor=\"end\">" + Label(panel.m_dMaxY) + "</text>\n<text x=\"" +
                   std::to_string(panel.m_nX - 4) + "\" y=\"" + std::to_string(panel.m_nY + panel.m_nH) +
                   "\" text-anchor=\"end\">" + Label(panel.m_dMinY) + "</text>\n<text x=\"" +
                   std::to_string(panel.m_nX) + "\" y=\"" + std::to_string(panel.m_nY + panel.m_nH + 16) + "\">t " +
                   Label(panel.m_dMinX) + "</text>\n<text x=\"" + std::to_string(panel.m_nX + panel.m_nW) + "\" y=\"" +
                   std::to_string(panel.m_nY + panel.m_nH + 16) + "\" text-anchor=\"end\">" + Label(panel.m_dMaxX) +
                   "</text>\n";
        svg += "<rect x=\"" + std::to_string(panel.m_nX) + "\" y=\"" + std::to_string(panel.m_nY) + "\" width=\"" +
               std::to_string(panel.m_nW) + "\" height=\"" + std::to_string(panel.m_nH) +
               "\" fill=\"none\" stroke=\"" + Hex(kInk) + "\"/>\n<polyline fill=\"none\" stroke=\"" + Hex(kCurve) +
               "\" stroke-width=\"2\" points=\"";
        for (const auto& [x, y] : panel.m_oPoints)
            svg += N(panel.PixelX(x)) + "," + N(panel.PixelY(y)) + " ";
        svg += "\"/>\n";
    }
    svg += "</svg>\n";
    return svg;
}
