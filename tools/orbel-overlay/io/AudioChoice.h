// Which sound a render carries into its output: none, the background's or a separate
// file's, and the span of it the render covers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

enum class AudioSource : int32_t { None, Background, File };

struct AudioChoice {
    AudioSource m_nSource = AudioSource::None;
    std::string m_sPath; // the background's or the file's name; empty for None
};

// Seconds of the render's frames: output time 0 is m_dStart seconds into the background
// (a separate file is taken from its own beginning); m_dLength is the frames' span.
struct AudioSpan {
    double m_dStart = 0.0;
    double m_dLength = 0.0;
};

// The choice an --audio value names: "none", "background" (also when not given) or the
// name of a file ("./none" for a file named none).
AudioChoice AudioChoiceOf(const std::optional<std::string>& value, const std::string& sBackground);
