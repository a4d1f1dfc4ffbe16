// The demo's configuration document (examples/demo.xml), compiled into the program.
#pragma once

extern const char* const kDemoDocument;
