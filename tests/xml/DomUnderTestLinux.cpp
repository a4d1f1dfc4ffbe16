/*
 * Fixes the answer at build time, with no run-time probing.
 */
#include "DomUnderTest.h"

DomKind DomUnderTest() { return DomKind::Pugixml; }
