/*
 * Loads a small configuration file whole and decodes it to UTF-16, giving either the text or the
 * reason there is none. ReadDocumentFile turns away unsuitable files before opening them, reads
 * the rest in chunks and hands the bytes to Utf8ToUtf16, which walks them with DecodeOne.
 */
#include "DocumentFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace {

constexpr long long kMaxDocumentBytes = 4ll * 1024 * 1024;

// The length of the valid sequence at s[i] and its code point, or 0.
size_t DecodeOne(const std::string& s, size_t i, char32_t& cp) noexcept
{
    // Plain char may be signed; without the cast, bytes from 0x80 up could turn negative and fail
    // the range tests.
    const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = b(i);
    size_t n;
    char32_t min;
    if (lead < 0x80) {
        cp = lead;
        return 1;
    }
    if ((lead & 0xE0) == 0xC0) {
        n = 2, min = 0x80, cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        n = 3, min = 0x800, cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        n = 4, min = 0x10000, cp = lead & 0x07;
    } else {
        return 0;
    }
    if (s.size() - i < n)
        return 0;
    for (size_t k = 1; k < n; ++k) {
        if ((b(i + k) & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (b(i + k) & 0x3F);
    }
    // The minimum for each length rejects overlong forms: C0 80 decodes to 0, below the 0x80 that
    // two bytes must reach. Surrogates and values past U+10FFFF are refused too.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return n;
}

} // namespace

std::u16string Utf8ToUtf16(const std::string& sText)
{
    std::u16string out;
    // Enough for the whole result: one to three bytes give at most three units, and four valid
    // bytes give two.
    out.reserve(sText.size());
    for (size_t i = 0; i < sText.size();) {
        char32_t cp = 0;
        const size_t n = DecodeOne(sText, i, cp);
        if (n == 0) {
            out.push_back(u'\uFFFD');
            ++i;
            continue;
        }
        i += n;
        if (cp >= 0x10000) {
            // U+1F600 leaves 0xF600 here: the upper ten bits, 0x3D, give D83D and the lower ten,
            // 0x200, give DE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

DocumentFileResult ReadDocumentFile(const std::string& sPath)
{
    DocumentFileResult result;
    if (sPath.empty()) {
        result.m_sProblem = "no document file given";
        return result;
    }
    struct stat info {};
    if (stat(sPath.c_str(), &info) != 0) {
        result.m_sProblem = std::strerror(errno);
        return result;
    }
    // Keeps out directories, and pipes, on which opening or reading could block.
    if (!S_ISREG(info.st_mode)) {
        result.m_sProblem = "not a regular file";
        return result;
    }
    if (info.st_size > kMaxDocumentBytes) {
        result.m_sProblem = "larger than a configuration document may be (4 MiB)";
        return result;
    }
    std::FILE* file = std::fopen(sPath.c_str(), "rb");
    if (!file) {
        result.m_sProblem = std::strerror(errno);
        return result;
    }
    std::string bytes;
    char chunk[65536];
    size_t n;
    // The limit is applied again while reading, since the file can grow after stat.
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0 &&
           static_cast<long long>(bytes.size() + n) <= kMaxDocumentBytes)
        bytes.append(chunk, n);
    // The loop stops with n above 0 only when the next chunk would pass the limit; at n equal to
    // 0, ferror tells a read error from the end of the file.
    const bool failed = std::ferror(file) != 0 || n > 0;
    std::fclose(file);
    if (failed) {
        result.m_sProblem = "cannot read the whole file";
        return result;
    }
    result.m_sText = Utf8ToUtf16(bytes);
    return result;
}
