// The mixer's renaming of a document's root element, which sets the drawing mode.
#include "DocumentRoot.h"

#include <gtest/gtest.h>

namespace {

// Cuts each unit to one char, which is exact for ASCII only. The byte order mark among the cases
// is mangled, but there the result serves only as trace text.
std::string Narrow(const std::u16string& s)
{
    return std::string(s.begin(), s.end());
}

// Widens char by char, so it suits the ASCII literals below and not UTF-8.
std::u16string Wide(const std::string& s)
{
    return std::u16string(s.begin(), s.end());
}

} // namespace

// Reading the name needs only a complete start tag, while renaming also needs the matching end tag
// with nothing but comments, processing instructions and white space after it. That is why some
// cases have a root name but no renamed text. Markup inside quoted attribute values must not end
// the tag, and of nested elements with the same name only the outer pair changes.
TEST(DocumentRoot, RenamesTheRootsStartAndEndTagAndNothingElse)
{
    struct Case {
        std::u16string m_sText;
        std::u16string m_sRoot;    // empty for none
        std::u16string m_sRenamed; // to "bgra"; empty when it cannot be
    };
    const Case cases[] = {
        {u"<overlay a='1'><Move/></overlay>", u"overlay", u"<bgra a='1'><Move/></bgra>"},
        {u"<?xml version='1.0'?>\n<!-- c --><overlay>x</overlay>\n<!-- t --><?p?>\n", u"overlay",
         u"<?xml version='1.0'?>\n<!-- c --><bgra>x</bgra>\n<!-- t --><?p?>\n"},
        {u"\uFEFF<o/>", u"o", u"\uFEFF<bgra/>"},
        {u"<overlay/>", u"overlay", u"<bgra/>"},
        {u"<overlay a=\"/>\" b='>'>x</overlay >", u"overlay", u"<bgra a=\"/>\" b='>'>x</bgra >"},
        {u"<o></o>", u"o", u"<bgra></bgra>"},
        {u"<overlay><overlay></overlay></overlay>", u"overlay", u"<bgra><overlay></overlay></bgra>"},
        {u"just text", u"", u""},
        {u"", u"", u""},
        {u"<!-- never closed <overlay></overlay>", u"", u""},
        {u"<overlay></other>", u"overlay", u""},
        {u"<overlay></overlay>trailing", u"overlay", u""},
        {u"<overlay></overlayX>", u"overlay", u""},
        {u"<overlay a='never closed", u"", u""},
        {u"<!DOCTYPE x><overlay/>", u"", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.m_sText));
        // No result and an empty string count as the same here, so an empty expectation stands for
        // none.
        EXPECT_EQ(RootElementName(c.m_sText).value_or(u""), c.m_sRoot);
        EXPECT_EQ(WithRootElementName(c.m_sText, u"bgra").value_or(u""), c.m_sRenamed);
    }
}

// Document keeps any root, Bgra renames every other root, and Ordinary renames only bgra, to
// overlay, so an o root stays. Text whose root cannot be renamed comes back unchanged, as the last
// case shows.
TEST(DocumentRoot, ModesRenameOnlyWhereTheRootSaysOtherwise)
{
    struct Case {
        const char* m_sText;
        DrawingMode m_nMode;
        const char* m_sResult;
    };
    const Case cases[] = {
        {"<overlay/>", DrawingMode::Document, "<overlay/>"}, {"<bgra/>", DrawingMode::Document, "<bgra/>"},
        {"<overlay/>", DrawingMode::Bgra, "<bgra/>"},        {"<bgra/>", DrawingMode::Bgra, "<bgra/>"},
        {"<o/>", DrawingMode::Ordinary, "<o/>"},             {"<bgra/>", DrawingMode::Ordinary, "<overlay/>"},
        {"<bgra></other>", DrawingMode::Ordinary, "<bgra></other>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_sText);
        EXPECT_EQ(Narrow(InDrawingMode(Wide(c.m_sText), c.m_nMode)), c.m_sResult);
    }
    EXPECT_EQ(DrawingModeNamed("bgra"), DrawingMode::Bgra);
    EXPECT_EQ(DrawingModeNamed("ordinary"), DrawingMode::Ordinary);
    EXPECT_EQ(DrawingModeNamed("document"), DrawingMode::Document);
    // Names are matched with case.
    EXPECT_EQ(DrawingModeNamed("Bgra"), std::nullopt);
}
