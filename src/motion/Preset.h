// The motion preset of the overlay (the spiral). Until a document sets one up it is
// inactive and offsets nothing.
#pragma once

#include <cstdint>

namespace VideoOverlay {

class Preset {
public:
    virtual ~Preset() = default;

    // 1 with whole-pixel offsets when the preset applies at time t, 0 otherwise.
    int32_t Evaluate(double t, int32_t& dx, int32_t& dy) const
    {
        dx = 0;
        dy = 0;
        return 0;
    }

    bool IsActive() const { return m_nActive != 0; }

private:
    int32_t m_nActive = 0;
};

} // namespace VideoOverlay
