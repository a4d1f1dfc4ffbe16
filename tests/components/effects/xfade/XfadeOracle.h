// The installed ffmpeg's xfade filter as an oracle: the frames it makes from two pictures
// at chosen points of a transition, read back as pictures.
#pragma once

#include "../EffectsTest.h"

#include <string>
#include <vector>

// The progress values (ours: 0 shows the first picture, 1 the second) the oracle samples.
inline constexpr double kOracleProgress[] = {0.25, 0.5, 0.75};

class CXfadeOracle {
public:
    // The two pictures (BGRA, the same size, alpha ignored) go to files of a fresh folder
    // under /tmp, removed by the destructor.
    CXfadeOracle(const Picture& first, const Picture& second);
    ~CXfadeOracle();
    CXfadeOracle(const CXfadeOracle&) = delete;
    CXfadeOracle& operator=(const CXfadeOracle&) = delete;

    // xfade's transition `name` from the first picture to the second, one picture per
    // kOracleProgress value, alpha 255; empty, with the reason in *pWhy, when ffmpeg fails.
    std::vector<Picture> Frames(const std::string& name, std::string* pWhy) const;

private:
    std::string m_sFolder;
    LONG m_nWidth;
    LONG m_nHeight;
};
