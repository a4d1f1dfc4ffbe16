// The full path of the library file that holds this code (the server library, or the
// executable it is linked into).
#pragma once

#include <orbel/Platform.h>

#include <string>

using OleString = std::basic_string<OLECHAR>;

// Empty when it cannot be found.
OleString ServerModulePath();
