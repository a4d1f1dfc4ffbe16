// Building VARIANT arguments for tables of cases; each owns what it holds.
#pragma once

#include "media/Variant.h"

#include <gtest/gtest.h>

#include <string>

// Null gives an empty string. Units from 0x80 up each become '?', so two texts that differ only
// there compare equal.
inline std::string Narrow(const OLECHAR* text)
{
    std::string out;
    for (; text && *text; ++text)
        out += *text < 0x80 ? static_cast<char>(*text) : '?';
    return out;
}

// Kinds of argument the tables use.
struct CArg {
    VARTYPE vt;
    // Carries the value for the numeric kinds and for VT_BOOL; a double holds each 32-bit integer
    // exactly.
    double dNumber = 0;
    // Borrowed, so the text must outlive the CArg; Make copies it into the VARIANT.
    const OLECHAR* pszText = nullptr;
};

inline CArg Text(const OLECHAR* s) { return {VT_BSTR, 0, s}; }
inline CArg Real(double d) { return {VT_R8, d}; }
inline CArg Single(double d) { return {VT_R4, d}; }
inline CArg Long(double d) { return {VT_I4, d}; }
inline CArg Short(double d) { return {VT_I2, d}; }
inline CArg Byte(double d) { return {VT_UI1, d}; }
inline CArg Truth(bool b) { return {VT_BOOL, b ? -1.0 : 0.0}; }
inline CArg Empty() { return {VT_EMPTY}; }
inline CArg Null() { return {VT_NULL}; }
// A null object reference.
inline CArg NoObject() { return {VT_UNKNOWN}; }

// Fills v (cleared first) with the argument's value.
inline void Make(const CArg& arg, VARIANT& v)
{
    // Frees what v held from an earlier case. It reads v's type first, so v must have been
    // initialised before the first call.
    VariantClear(&v);
    V_VT(&v) = arg.vt;
    switch (arg.vt) {
    // The new string belongs to v, and the next VariantClear frees it.
    case VT_BSTR: V_BSTR(&v) = SysAllocString(arg.pszText); break;
    case VT_R8: V_R8(&v) = arg.dNumber; break;
    case VT_R4: V_R4(&v) = static_cast<FLOAT>(arg.dNumber); break;
    // The integer casts drop any fraction, and the number must lie within the target type's range.
    case VT_I4: V_I4(&v) = static_cast<LONG>(arg.dNumber); break;
    case VT_I2: V_I2(&v) = static_cast<SHORT>(arg.dNumber); break;
    case VT_UI1: V_UI1(&v) = static_cast<BYTE>(arg.dNumber); break;
    case VT_BOOL: V_BOOL(&v) = arg.dNumber != 0 ? VARIANT_TRUE : VARIANT_FALSE; break;
    case VT_UNKNOWN: V_UNKNOWN(&v) = nullptr; break;
    // VT_EMPTY and VT_NULL have no value beyond their type.
    default: break;
    }
}

inline std::string Describe(const CArg& arg)
{
    return "vt " + std::to_string(arg.vt) + " " + (arg.pszText ? "\"" + Narrow(arg.pszText) + "\"" : std::to_string(arg.dNumber));
}
