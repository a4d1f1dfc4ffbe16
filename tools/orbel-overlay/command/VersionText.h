// What "orbel-overlay --version" prints.
#pragma once

#include <string>

// The tool's version, then the FFmpeg release and each FFmpeg library's version as the
// program runs with it, with the version it was built against where the two differ.
std::string VersionText();
