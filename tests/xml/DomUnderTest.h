// Which DOM the tests run against, for the few cases where DOMs legitimately differ.
#pragma once

enum class DomKind {
    Pugixml,   // the Linux backend
    WineMsxml, // MSXML as Wine implements it
    Msxml,     // MSXML on Windows itself
};

DomKind DomUnderTest();
