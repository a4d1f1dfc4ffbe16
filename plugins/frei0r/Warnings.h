// Messages to the user on stderr: frei0r gives a plugin no other way to report. Hosts set
// every parameter before every frame and may make one instance per worker thread, so a
// message is written once per process.
#pragma once

#include <string>

// Writes "orbel_overlay: <message>" unless the same message was written before.
void WarnOnce(const std::string& sMessage);
