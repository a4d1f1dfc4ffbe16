// Chooses the real GDI+ flat API on Windows or the platform layer's subset on Linux.
#pragma once

#include <orbel/Platform.h>

#ifdef _WIN32
#  include <gdiplus.h>
#else
#  include <orbel/platform/gdiplus/Gdiplus.h>
#endif
