// The configuration document named by the plugin's file parameter, read as the overlay
// takes it.
#pragma once

#include <optional>
#include <string>

struct DocumentFileResult {
    std::optional<std::u16string> m_sText; // the document as UTF-16, when it was read
    std::string m_sProblem;                 // why it was not, otherwise
};

// Reads the file (at most 4 MiB, the most the overlay reads) and decodes it from UTF-8;
// a byte sequence that is not UTF-8 becomes U+FFFD, so the overlay refuses the text
// rather than the plugin guessing.
DocumentFileResult ReadDocumentFile(const std::string& sPath);

// UTF-8 to UTF-16, every invalid or overlong sequence as one U+FFFD.
std::u16string Utf8ToUtf16(const std::string& sText);
