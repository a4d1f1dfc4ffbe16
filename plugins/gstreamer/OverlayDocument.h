// The configuration document as the element gives it to the overlay: read from the
// location or taken from the document text, its root renamed for the drawing mode asked
// for, and the reason when it cannot load.
#pragma once

#include <glib-object.h>

#include <string>

// auto: the mode the root element names (bgra exactly when it is <bgra>).
enum OrbelDrawMode { ORBEL_MODE_AUTO = 0, ORBEL_MODE_ORDINARY = 1, ORBEL_MODE_BGRA = 2 };

GType orbel_draw_mode_get_type();

struct SOverlayDocument {
    std::string m_sText;    // UTF-8, for SetXML
    std::string m_sSubject; // the file's name, or "document" for the text property
    std::string m_sProblem; // empty when the text is well-formed XML with a root element
};

// The text of sLocation when it is not empty, otherwise sText; never throws. A file that
// cannot be read, or is larger than 4 MiB, gives the reason in m_sProblem.
SOverlayDocument LoadOverlayDocument(const std::string& sLocation, const std::string& sText, OrbelDrawMode nMode);
