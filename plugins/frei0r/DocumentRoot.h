// The root element of a configuration document, whose name sets the drawing mode: a root
// named "bgra" draws straight into BGRA frames, any other name goes through the
// compositor ("ordinary" mode).
#pragma once

#include <optional>
#include <string>

// The name of the document's first element (after a byte-order mark, declaration,
// comments and processing instructions), or nothing when none starts the document.
std::optional<std::u16string> RootElementName(const std::u16string& sText);

// The text with the root element's start and end tag renamed, or nothing when the root's
// end tag is not the last markup of the document (only white space, comments and
// processing instructions may follow it). Nothing else of the text changes.
std::optional<std::u16string> WithRootElementName(const std::u16string& sText, const std::u16string& sName);

// The drawing mode a host asks for: the document's own (its root's name), or one forced.
enum class DrawingMode { Document, Bgra, Ordinary };

// "document", "bgra" or "ordinary"; nothing for another word.
std::optional<DrawingMode> DrawingModeNamed(const std::string& sName) noexcept;

// The text in the mode: for Bgra a root not named "bgra" renamed "bgra", for Ordinary a
// root named "bgra" renamed "overlay". A text whose root cannot be renamed is returned
// as it is, for the overlay to judge.
std::u16string InDrawingMode(std::u16string sText, DrawingMode nMode);
