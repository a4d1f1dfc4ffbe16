// What "orbel-overlay --version" prints.
#pragma once

#include <string>

// The tool's version, then the FFmpeg release and each FFmpeg library's version as the
// program runs with it, with the version it was built against where the two differ.
std::string VersionText();

// "  libavcodec 59.37.100", and " (built against 59.36.100)" when the versions (as
// AV_VERSION_INT packs them) differ; with its '\n'.
std::string LibraryVersionLine(const char* pName, unsigned nRunning, unsigned nBuilt);
