// VariantChangeType on the types a client passes: the same table answers the same under
// Wine's OLE Automation and on the Linux platform layer.
#include "server/TestVariants.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// One row of the table. A non-null pszText selects the text comparison and dNumber is then not
// looked at; in a row that expects a failure neither of the two is read.
struct CCoercion {
    CArg oSource;
    VARTYPE vtTarget;
    HRESULT hr;
    double dNumber;            // of a numeric or truth result
    const OLECHAR* pszText;    // of a text result
};

constexpr HRESULT MISMATCH = DISP_E_TYPEMISMATCH;
// The trailing underscore keeps the name clear of the OVERFLOW macro that some math.h headers
// define.
constexpr HRESULT OVERFLOW_ = DISP_E_OVERFLOW;

const CCoercion kCases[] = {
    // Text to numbers: white space, signs before or after, parentheses, groups, '.',
    // exponents, "&H"; halves round to even; out of range is an overflow.
    {Text(OLESTR("2.5")), VT_R8, S_OK, 2.5, nullptr},
    {Text(OLESTR(" 2.5 ")), VT_R8, S_OK, 2.5, nullptr},
    {Text(OLESTR("2.5")), VT_I4, S_OK, 2, nullptr},
    {Text(OLESTR("3.5")), VT_I2, S_OK, 4, nullptr},
    {Text(OLESTR("-3.5")), VT_I4, S_OK, -4, nullptr},
    {Text(OLESTR("+7")), VT_UI1, S_OK, 7, nullptr},
    {Text(OLESTR("5-")), VT_R8, S_OK, -5, nullptr},
    {Text(OLESTR("(5)")), VT_R8, S_OK, -5, nullptr},
    {Text(OLESTR("1,000")), VT_I4, S_OK, 1000, nullptr},
    {Text(OLESTR("1e3")), VT_R8, S_OK, 1000, nullptr},
    {Text(OLESTR(".5")), VT_R8, S_OK, 0.5, nullptr},
    {Text(OLESTR("5.")), VT_R8, S_OK, 5, nullptr},
    {Text(OLESTR("&H10")), VT_I4, S_OK, 16, nullptr},
    {Text(OLESTR("1e-400")), VT_R8, S_OK, 0, nullptr},
    {Text(OLESTR("70000")), VT_I2, OVERFLOW_, 0, nullptr},
    {Text(OLESTR("256")), VT_UI1, OVERFLOW_, 0, nullptr},
    {Text(OLESTR("-1")), VT_UI1, OVERFLOW_, 0, nullptr},
    {Text(OLESTR("2147483647.5")), VT_I4, OVERFLOW_, 0, nullptr},
    {Text(OLESTR("1e999")), VT_R8, OVERFLOW_, 0, nullptr},
    {Text(OLESTR("abc")), VT_R8, MISMATCH, 0, nullptr},
    {Text(OLESTR("")), VT_R8, MISMATCH, 0, nullptr},
    {Text(OLESTR("  ")), VT_I4, MISMATCH, 0, nullptr},
    {Text(OLESTR("2.5x")), VT_R8, MISMATCH, 0, nullptr},
    {Text(OLESTR("1.5e")), VT_R8, MISMATCH, 0, nullptr},
    {Text(OLESTR("0x10")), VT_I4, MISMATCH, 0, nullptr},
    {Text(OLESTR("1 2")), VT_R8, MISMATCH, 0, nullptr},
    {Text(OLESTR("inf")), VT_R8, MISMATCH, 0, nullptr},
    {Text(OLESTR("True")), VT_R8, MISMATCH, 0, nullptr},
    // Text to truth values: the names, or any number.
    {Text(OLESTR("True")), VT_BOOL, S_OK, -1, nullptr},
    {Text(OLESTR("false")), VT_BOOL, S_OK, 0, nullptr},
    {Text(OLESTR("2.5")), VT_BOOL, S_OK, -1, nullptr},
    {Text(OLESTR("-0")), VT_BOOL, S_OK, 0, nullptr},
    {Text(OLESTR("yes")), VT_BOOL, MISMATCH, 0, nullptr},
    // Numbers to numbers.
    {Real(2.5), VT_I4, S_OK, 2, nullptr},
    {Real(1.5), VT_I2, S_OK, 2, nullptr},
    {Real(-0.5), VT_UI1, S_OK, 0, nullptr},
    {Real(255.5), VT_UI1, OVERFLOW_, 0, nullptr},
    {Real(32767.5), VT_I2, OVERFLOW_, 0, nullptr},
    {Real(-2147483648.5), VT_I4, S_OK, -2147483648.0, nullptr},
    {Real(2147483648.0), VT_I4, OVERFLOW_, 0, nullptr},
    {Real(3e38), VT_R4, S_OK, static_cast<float>(3e38), nullptr},
    {Real(4e38), VT_R4, OVERFLOW_, 0, nullptr},
    {Long(70000), VT_I2, OVERFLOW_, 0, nullptr},
    {Long(-1), VT_UI1, OVERFLOW_, 0, nullptr},
    {Short(300), VT_R8, S_OK, 300, nullptr},
    {Byte(200), VT_I2, S_OK, 200, nullptr},
    {Real(0.1), VT_BOOL, S_OK, -1, nullptr},
    {Long(0), VT_BOOL, S_OK, 0, nullptr},
    // Truth values are -1 and 0; as a byte, true is 255.
    {Truth(true), VT_R8, S_OK, -1, nullptr},
    {Truth(true), VT_UI1, S_OK, 255, nullptr},
    {Truth(false), VT_I4, S_OK, 0, nullptr},
    // Numbers and truth values to text: 15 significant digits for doubles, 7 for
    // singles, upper-case exponents of at least two digits, no negative zero.
    {Real(2.5), VT_BSTR, S_OK, 0, OLESTR("2.5")},
    {Real(0.1), VT_BSTR, S_OK, 0, OLESTR("0.1")},
    {Real(1.0 / 3), VT_BSTR, S_OK, 0, OLESTR("0.333333333333333")},
    {Real(1e20), VT_BSTR, S_OK, 0, OLESTR("1E+20")},
    {Real(1e-5), VT_BSTR, S_OK, 0, OLESTR("1E-05")},
    {Real(123456789012345678.0), VT_BSTR, S_OK, 0, OLESTR("1.23456789012346E+17")},
    {Real(-0.0), VT_BSTR, S_OK, 0, OLESTR("0")},
    {Real(-2147483648.5), VT_BSTR, S_OK, 0, OLESTR("-2147483648.5")},
    {Single(1.0 / 3), VT_BSTR, S_OK, 0, OLESTR("0.3333333")},
    {Single(16777216.0), VT_BSTR, S_OK, 0, OLESTR("1.677722E+07")},
    {Long(-32769), VT_BSTR, S_OK, 0, OLESTR("-32769")},
    {Truth(true), VT_BSTR, S_OK, 0, OLESTR("-1")},
    {Truth(false), VT_BSTR, S_OK, 0, OLESTR("0")},
    // Nothing is zero, false or empty text; null is none of them.
    {Empty(), VT_R8, S_OK, 0, nullptr},
    {Empty(), VT_BOOL, S_OK, 0, nullptr},
    {Empty(), VT_BSTR, S_OK, 0, OLESTR("")},
    {Empty(), VT_UNKNOWN, MISMATCH, 0, nullptr},
    {Null(), VT_R8, MISMATCH, 0, nullptr},
    {Null(), VT_BSTR, MISMATCH, 0, nullptr},
    {Null(), VT_UNKNOWN, MISMATCH, 0, nullptr},
    {Text(OLESTR("1")), VT_UNKNOWN, MISMATCH, 0, nullptr},
    {Real(1), VT_DISPATCH, MISMATCH, 0, nullptr},
};

// Reads the union member that the type tag names and widens it to double. Each of these types fits
// a double exactly, so the caller can compare with plain equality; a VT_R4 result needs its
// expected value rounded to float first, as the 3e38 row does.
double NumberOf(const VARIANT& v)
{
    switch (V_VT(&v)) {
    case VT_R8: return V_R8(&v);
    case VT_R4: return V_R4(&v);
    case VT_I4: return V_I4(&v);
    case VT_I2: return V_I2(&v);
    case VT_UI1: return V_UI1(&v);
    case VT_BOOL: return V_BOOL(&v);
    // NaN is equal to nothing, itself included, so a result of any other type fails the comparison
    // instead of passing by chance.
    default: return std::nan("");
    }
}

} // namespace

TEST(Coercion, TableOfAutomationConversions)
{
    for (const CCoercion& c : kCases) {
        SCOPED_TRACE(Describe(c.oSource) + " to vt " + std::to_string(c.vtTarget));
        Variant source;
        Make(c.oSource, *source.Get());
        // A new destination for each row: the check after a failure expects VT_EMPTY, which a
        // value left by an earlier row would spoil.
        Variant result;
        const HRESULT hr = VariantChangeType(result.Get(), source.Get(), 0, c.vtTarget);
        // An ASSERT leaves the whole test, so the first row with a wrong code hides the rows after
        // it, whereas a wrong value below is reported and the loop goes on.
        ASSERT_EQ(hr, c.hr) << std::hex << "got 0x" << hr;
        if (FAILED(hr)) {
            EXPECT_EQ(result.Type(), VT_EMPTY) << "a failure leaves the destination as it was";
            continue;
        }
        // The type must be right before the value is read, since V_BSTR on a number would take its
        // bits for a pointer.
        ASSERT_EQ(result.Type(), c.vtTarget);
        // Tests the pointer and not the length: the row from Empty() to VT_BSTR has the text ""
        // and is still compared as text.
        if (c.pszText)
            EXPECT_EQ(Narrow(V_BSTR(result.Get())), Narrow(c.pszText));
        else
            EXPECT_EQ(NumberOf(*result.Get()), c.dNumber);
    }
}

TEST(Coercion, ReferencesAreFollowedAndInPlaceWorks)
{
    double number = 7.25;
    // A plain VARIANT is enough here: it only points at the local number and owns nothing that
    // would have to be cleared.
    VARIANT byRef;
    VariantInit(&byRef);
    V_VT(&byRef) = VT_BYREF | VT_R8;
    byRef.pdblVal = &number;
    Variant result;
    ASSERT_EQ(VariantChangeType(result.Get(), &byRef, 0, VT_I4), S_OK);
    EXPECT_EQ(V_I4(result.Get()), 7);

    Variant inner;
    Make(Text(OLESTR("3.25")), *inner.Get());
    VARIANT byVariant;
    VariantInit(&byVariant);
    V_VT(&byVariant) = VT_BYREF | VT_VARIANT;
    byVariant.pvarVal = inner.Get();
    // Two steps in one call: the reference leads to the inner VARIANT, whose text is then parsed.
    // The destination still holds the VT_I4 from the call before and is overwritten.
    ASSERT_EQ(VariantChangeType(result.Get(), &byVariant, 0, VT_R8), S_OK);
    EXPECT_EQ(V_R8(result.Get()), 3.25);

    // A reference is accepted as a source but not as a target, even when the source already has
    // exactly the type asked for.
    EXPECT_EQ(VariantChangeType(result.Get(), &byRef, 0, VT_BYREF | VT_R8), DISP_E_TYPEMISMATCH);
    VARIANT emptyRef;
    VariantInit(&emptyRef);
    // A reference must say what it points at. With VT_EMPTY there is no type to read, so the
    // source itself is refused with another code than a failed conversion, although the pointer is
    // valid.
    V_VT(&emptyRef) = VT_BYREF | VT_EMPTY;
    emptyRef.byref = &number;
    EXPECT_EQ(VariantChangeType(result.Get(), &emptyRef, 0, VT_R8), DISP_E_BADVARTYPE);

    Variant same;
    Make(Text(OLESTR("8.5")), *same.Get());
    // Source and destination are the same VARIANT, so the text has to be read before the number
    // takes its place in the union.
    ASSERT_EQ(VariantChangeType(same.Get(), same.Get(), 0, VT_R8), S_OK);
    EXPECT_EQ(V_R8(same.Get()), 8.5);
    // The same call with text that does not parse: the destination may be changed only once the
    // conversion has succeeded, or the caller would lose the source.
    Make(Text(OLESTR("zz")), *same.Get());
    EXPECT_EQ(VariantChangeType(same.Get(), same.Get(), 0, VT_R8), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(same.Type(), VT_BSTR) << "a failed conversion in place keeps the source";
}
