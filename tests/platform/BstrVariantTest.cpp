/*
 * Checks length-prefixed strings and the variants that own them: allocation keeps a byte length
 * and a terminator, and clearing or copying a variant releases or duplicates what it holds. A
 * counted object shows through its reference count who owns it at each step.
 */
#include "media/Bstr.h"
#include "media/Variant.h"
#include "support/CountingUnknown.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(Bstr, KeepsLengthAndTerminatorAndEmbeddedNuls)
{
    // The NUL in the middle shows that the length comes from the prefix and not from a search for
    // the terminator: 3 characters, 6 bytes.
    const OLECHAR text[] = {u'a', 0, u'b'};
    BSTR s = SysAllocStringLen(text, 3);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(SysStringLen(s), 3u);
    EXPECT_EQ(SysStringByteLen(s), 6u);
    EXPECT_EQ(std::memcmp(s, text, sizeof text), 0);
    EXPECT_EQ(s[3], 0);
    SysFreeString(s);
}

TEST(Bstr, NullAndEmptyAndUnrepresentable)
{
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    EXPECT_EQ(SysAllocString(nullptr), nullptr);
    BSTR empty = SysAllocString(u"");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(SysStringLen(empty), 0u);
    SysFreeString(empty);
    SysFreeString(nullptr);
    // A length whose byte count does not fit the prefix is refused, not wrapped.
    EXPECT_EQ(SysAllocStringLen(nullptr, 0x80000000u), nullptr);
    EXPECT_EQ(SysAllocStringByteLen(nullptr, 0xFFFFFFFFu), nullptr);
}

TEST(Bstr, ByteLengthAllocationIsZeroTerminated)
{
    BSTR s = SysAllocStringByteLen("abc", 3);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(SysStringByteLen(s), 3u);
    // An odd byte does not make a character: 3 bytes / 2 = 1.
    EXPECT_EQ(SysStringLen(s), 1u);
    EXPECT_EQ(std::memcmp(s, "abc\0", 4), 0);
    SysFreeString(s);
}

TEST(Variant, ClearReleasesOwnedObjectButNotByReference)
{
    CountingUnknown object;
    VARIANT v;
    VariantInit(&v);
    EXPECT_EQ(V_VT(&v), VT_EMPTY);
    V_VT(&v) = VT_UNKNOWN;
    // Retain adds a reference and Detach gives it up without releasing it, so the variant now owes
    // the release.
    V_UNKNOWN(&v) = ComPtr<IUnknown>::Retain(&object).Detach();
    EXPECT_EQ(object.References(), 1);
    EXPECT_EQ(VariantClear(&v), S_OK);
    EXPECT_EQ(object.References(), 0);
    EXPECT_EQ(V_VT(&v), VT_EMPTY);

    // By reference the variant only points at the caller's pointer and owns nothing; a release
    // here would take the count below 0.
    IUnknown* pObject = &object;
    V_VT(&v) = VT_UNKNOWN | VT_BYREF;
    v.ppunkVal = &pObject;
    EXPECT_EQ(VariantClear(&v), S_OK);
    EXPECT_EQ(object.References(), 0);
}

TEST(Variant, CopyDuplicatesTextAndAddsReference)
{
    CountingUnknown object;
    Variant source;
    source.SetUnknown(&object);
    Variant copy;
    ASSERT_EQ(VariantCopy(copy.Get(), source.Get()), S_OK);
    EXPECT_EQ(object.References(), 2);
    source.Clear();
    EXPECT_EQ(object.References(), 1);
    copy.Clear();
    EXPECT_EQ(object.References(), 0);

    Variant text;
    V_VT(text.Get()) = VT_BSTR;
    V_BSTR(text.Get()) = SysAllocString(u"hello");
    Variant textCopy;
    ASSERT_EQ(VariantCopy(textCopy.Get(), text.Get()), S_OK);
    EXPECT_NE(V_BSTR(textCopy.Get()), V_BSTR(text.Get()));
    // The temporary takes the string over and frees it when the check ends, so the variant must
    // forget it or it would be freed twice.
    EXPECT_EQ(Bstr::Attach(V_BSTR(textCopy.Get())).View(), u"hello");
    V_VT(textCopy.Get()) = VT_EMPTY; // freed by the Bstr above
}

TEST(Variant, UnknownTypesAreRefused)
{
    VARIANT v;
    VariantInit(&v);
    // The type is set by hand and nothing is allocated, so the refused clear leaves nothing to
    // free.
    V_VT(&v) = 0x0FFF;
    EXPECT_EQ(VariantClear(&v), DISP_E_BADVARTYPE);
    VARIANT dest;
    VariantInit(&dest);
    EXPECT_EQ(VariantCopy(&dest, &v), DISP_E_BADVARTYPE);
    EXPECT_EQ(V_VT(&dest), VT_EMPTY);
    EXPECT_EQ(VariantClear(nullptr), E_INVALIDARG);
}
