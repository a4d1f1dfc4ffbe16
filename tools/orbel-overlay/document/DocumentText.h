// The configuration document as text: reading it, saying why it does not load, and
// giving its root element another name (the drawing mode follows the root's name).
#pragma once

#include <optional>
#include <string>

// The file's content. Throws CToolError naming the file when it cannot be read or is
// larger than the overlay reads.
std::string ReadDocumentFile(const std::string& sPath);

// Why the overlay cannot load the text, or nothing when it can.
std::optional<std::string> DocumentLoadProblem(const std::string& sText);

// The name of the node the overlay takes as the root: the document's first node, which
// is a declaration, comment or processing instruction when one stands first.
std::string OverlayRootName(const std::string& sText);

// The text with its root element renamed (start and end tag), or nothing when no root
// element can be found in it. Nothing else of the text changes.
std::optional<std::string> WithRootName(const std::string& sText, const std::string& sName);
