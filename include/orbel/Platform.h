// The one place that chooses between the real Windows COM headers and the Linux
// platform layer; everything above it uses the Windows names on both platforms.
#pragma once

#ifdef _WIN32
#  ifndef NOMINMAX
#    define NOMINMAX
#  endif
#  include <windows.h>
#  include <objbase.h>
#  include <oleauto.h>
#  include <ocidl.h>
#else
#  include <orbel/platform/Com.h>
#  include <orbel/platform/OleAuto.h>
#  include <orbel/platform/Registry.h>
#  include <orbel/platform/TypeLib.h>
#endif

