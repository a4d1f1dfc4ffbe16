// The chain of cubic Bezier segments of the "CubicBezierCurve" section: boundary times
// cut the time axis into segments, and consecutive segments share their joint point.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace VideoOverlay {

// Points are positions of the overlay's centre in pixels of the destination frame; times
// are in the unit of SetTime's time.
struct BezierSegment {
    double m_dP0X = 0.0; // start point
    double m_dP0Y = 0.0;
    double m_dP1X = 0.0; // first control point
    double m_dP1Y = 0.0;
    double m_dP2X = 0.0; // second control point
    double m_dP2Y = 0.0;
    double m_dP3X = 0.0; // end point, the next segment's start point
    double m_dP3Y = 0.0;
    double m_dStartTime = 0.0; // belongs to the segment
    double m_dEndTime = 0.0;   // belongs to the next segment
};

class CubicBezierCurvePath {
public:
    virtual ~CubicBezierCurvePath();

    // Builds the segments from a "Time" list (n boundary times give n − 1 segments, in
    // list order, unsorted) and a "Points" list (x, y pairs; a lone last x is (x, 0)):
    // segment k takes points 3k … 3k + 3, and points beyond those needed are ignored.
    // When the points run out, only the segments whose four points all exist are kept;
    // the others are dropped, and no point beyond the list is read. True when at least
    // one segment results. An empty time or points text fails at once and keeps the
    // previous segments (the caller then leaves the curve off).
    bool Parse(std::string_view timeText, std::string_view pointsText);

    // Writes the centre for time t: P0 at a segment's exact start time, the curve point
    // inside [start, end); leaves it where no segment holds t. First match wins.
    void Evaluate(double t, double& x, double& y) const;
    const std::vector<BezierSegment>& Segments() const noexcept { return m_oSegments; }

private:
    void AppendSegments(std::string_view timeText);
    size_t SetControlPoints(std::string_view pointsText) noexcept;
    void SetControlPoint(size_t index, double x, double y) noexcept;

    std::vector<BezierSegment> m_oSegments;
};

} // namespace VideoOverlay
