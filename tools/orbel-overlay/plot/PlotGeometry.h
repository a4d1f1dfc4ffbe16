// Points and boxes on a plot's picture, in pixels from its top-left corner, and the
// linear maps from a chart's values to them.
#pragma once

struct PlotPoint {
    double m_dX;
    double m_dY;
};

struct PlotBox {
    double m_dX; // left edge
    double m_dY; // top edge
    double m_dW;
    double m_dH;
};

// Maps [m_dFrom0, m_dFrom1] onto [m_dTo0, m_dTo1]; a range of no length maps onto m_dTo0.
struct PlotMap {
    double m_dFrom0;
    double m_dFrom1;
    double m_dTo0;
    double m_dTo1;

    double operator()(double value) const noexcept
    {
        const double span = m_dFrom1 - m_dFrom0;
        return span > 0.0 ? m_dTo0 + (value - m_dFrom0) / span * (m_dTo1 - m_dTo0) : m_dTo0;
    }
};
