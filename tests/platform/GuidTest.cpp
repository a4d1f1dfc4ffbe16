/*
 * Checks the text form of a GUID both ways: upper case is written, either case is read, and
 * malformed text is refused.
 */
#include <orbel/VideoOverlay.h>

#include <gtest/gtest.h>

#include <string>

TEST(Guid, TextRoundTrip)
{
    // 32 digits, 4 hyphens and 2 braces make 38 characters, and the terminator makes 39. The
    // returned count includes the terminator; room for 38 is too little and answers 0.
    OLECHAR text[39];
    ASSERT_EQ(StringFromGUID2(CLSID_CVideoOverlay, text, 39), 39);
    EXPECT_EQ(std::u16string(text), u"{3CAF9BCC-4FA5-42D3-9966-FD4CDFB4B557}");
    CLSID parsed{};
    ASSERT_EQ(CLSIDFromString(u"{3caf9bcc-4fa5-42d3-9966-fd4cdfb4b557}", &parsed), S_OK);
    EXPECT_TRUE(IsEqualGUID(parsed, CLSID_CVideoOverlay));
    EXPECT_EQ(StringFromGUID2(CLSID_CVideoOverlay, text, 38), 0);
}

TEST(Guid, MalformedTextIsRefused)
{
    const char16_t* const cases[] = {
        u"{3CAF9BCC-4FA5-42D3-9966-FD4CDFB4B55}",   // one digit short
        u"{3CAF9BCC-4FA5-42D3-9966-FD4CDFB4B5577}", // one digit long
        u"3CAF9BCC-4FA5-42D3-9966-FD4CDFB4B557",    // no braces
        u"{3CAF9BCC 4FA5-42D3-9966-FD4CDFB4B557}",  // separator
        u"{3CAF9BCG-4FA5-42D3-9966-FD4CDFB4B557}",  // not hexadecimal
        u"{",
    };
    for (const char16_t* text : cases) {
        SCOPED_TRACE(std::string(text, text + std::char_traits<char16_t>::length(text)));
        CLSID parsed = CLSID_CVideoOverlay;
        EXPECT_EQ(CLSIDFromString(text, &parsed), CO_E_CLASSSTRING);
        IID iid{};
        // The same text gets a different code here than from CLSIDFromString.
        EXPECT_EQ(IIDFromString(text, &iid), E_INVALIDARG);
    }
}
