// A picture of a document's animation: the centre's path over the destination window,
// and the scale factor and the angle over time, as a PNG or an SVG file.
#pragma once

#include "CAnimationModel.h"

#include <string>
#include <vector>

struct PlotSettings {
    int m_nWindowWidth = 640; // the destination frame the centre moves over
    int m_nWindowHeight = 360;
};

class CPlot {
public:
    // samples: the model evaluated at the frames' times, in order (at least one).
    CPlot(std::vector<AnimationSample> samples, const PlotSettings& settings, std::string sTitle);

    // Writes the picture through a temporary name; .svg gives SVG, anything else PNG.
    void Write(const std::string& sPath) const;
    std::string Svg() const;

private:
    struct Panel;
    std::vector<Panel> Panels() const;
    void WritePng(const std::string& sPath) const;

    std::vector<AnimationSample> m_oSamples;
    PlotSettings m_oSettings;
    std::string m_sTitle;
};
