// The type library the server library carries, read back through LoadTypeLib and held
// against the one type table: under Wine it is the library compiled from the IDL, on
// Linux the layer's library made from the table itself.
#include "media/Bstr.h"
#include "media/ComPtr.h"
#include "server/TestVariants.h"
#include "server/VideoOverlayTypeTable.h"
#include "support/ServerLibrary.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::string NameOf(const Bstr& s)
{
    return Narrow(s.Get());
}

class TypeLibraryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The path stays empty when the library did not load, and the test then stops before
        // LoadTypeLib is asked for it.
        ASSERT_FALSE(ServerLibrary::Overlay().sPath.empty());
        ASSERT_EQ(LoadTypeLib(ServerLibrary::Overlay().sPath.c_str(), m_pLibrary.Put()), S_OK);
    }

    ComPtr<ITypeLib> m_pLibrary;
};

} // namespace

TEST_F(TypeLibraryTest, LibraryAttributesAndNames)
{
    TLIBATTR* attr = nullptr;
    ASSERT_EQ(m_pLibrary->GetLibAttr(&attr), S_OK);
    EXPECT_TRUE(IsEqualGUID(attr->guid, LIBID_OrbelVideoOverlay));
    EXPECT_EQ(attr->wMajorVerNum, VideoOverlayTypes::kMajorVersion);
    EXPECT_EQ(attr->wMinorVerNum, VideoOverlayTypes::kMinorVersion);
    // The attribute block is the library's memory, so it is read before this call and not after.
    m_pLibrary->ReleaseTLibAttr(attr);
    Bstr name;
    Bstr doc;
    // Index -1 asks for the library's own name and help text instead of those of one of its types.
    ASSERT_EQ(m_pLibrary->GetDocumentation(-1, name.Put(), doc.Put(), nullptr, nullptr), S_OK);
    EXPECT_EQ(NameOf(name), Narrow(VideoOverlayTypes::kLibraryName));
    EXPECT_EQ(NameOf(doc), Narrow(VideoOverlayTypes::kLibraryHelp));
}

TEST_F(TypeLibraryTest, InterfaceMatchesTheTypeTable)
{
    ComPtr<ITypeInfo> info;
    ASSERT_EQ(m_pLibrary->GetTypeInfoOfGuid(IID_IVideoOverlay, info.Put()), S_OK);
    TYPEATTR* attr = nullptr;
    ASSERT_EQ(info->GetTypeAttr(&attr), S_OK);
    EXPECT_EQ(attr->typekind, TKIND_DISPATCH);
    EXPECT_TRUE(attr->wTypeFlags & TYPEFLAG_FDUAL);
    // Copied out because attr may not be read once it is released on the next line.
    const UINT count = attr->cFuncs;
    info->ReleaseTypeAttr(attr);
    Bstr typeName;
    ASSERT_EQ(info->GetDocumentation(MEMBERID_NIL, typeName.Put(), nullptr, nullptr, nullptr), S_OK);
    EXPECT_EQ(NameOf(typeName), Narrow(VideoOverlayTypes::kInterfaceName));

    // The interface's own methods, in order; the inherited IUnknown and IDispatch ones
    // that Windows lists in the dispatch view are restricted.
    std::size_t next = 0;
    // Here i walks what the type information lists, while next walks the table and moves only on
    // unrestricted functions. If the three IUnknown and four IDispatch methods are listed first, i
    // = 7 is compared with kMethods[0].
    for (UINT i = 0; i < count; ++i) {
        FUNCDESC* func = nullptr;
        ASSERT_EQ(info->GetFuncDesc(i, &func), S_OK);
        if (func->wFuncFlags & FUNCFLAG_FRESTRICTED) {
            // Each FUNCDESC obtained must be given back, on this early way out as well as at the
            // end of the loop.
            info->ReleaseFuncDesc(func);
            continue;
        }
        // Stops the test when the library has more methods than the table, before next can index
        // past its end.
        ASSERT_LT(next, std::size(VideoOverlayTypes::kMethods));
        const CDispatchMethod& method = VideoOverlayTypes::kMethods[next++];
        SCOPED_TRACE(Narrow(method.pszName));
        EXPECT_EQ(func->memid, method.nDispId);
        EXPECT_EQ(func->invkind, INVOKE_FUNC);
        // Fatal on a mismatch, because the loop below indexes the library's parameter array by the
        // table's count.
        ASSERT_EQ(static_cast<UINT>(func->cParams), method.nParameters);
        for (UINT p = 0; p < method.nParameters; ++p)
            EXPECT_EQ(func->lprgelemdescParam[p].tdesc.vt, method.pParameters[p].vt);
        // The first slot is for the method's name and the rest are for its parameters, so a method
        // with two parameters needs three. Null slots make the later SysFreeString calls harmless
        // wherever no name was written.
        std::vector<BSTR> names(method.nParameters + 1, nullptr);
        UINT got = 0;
        ASSERT_EQ(info->GetNames(func->memid, names.data(), static_cast<UINT>(names.size()), &got), S_OK);
        ASSERT_EQ(got, names.size());
        EXPECT_EQ(Narrow(names[0]), Narrow(method.pszName));
        for (UINT p = 0; p < method.nParameters; ++p)
            EXPECT_EQ(Narrow(names[p + 1]), Narrow(method.pParameters[p].pszName));
        // GetNames passes ownership of the strings to the caller.
        for (BSTR s : names)
            SysFreeString(s);
        info->ReleaseFuncDesc(func);
    }
    // The loop finds extra or differing methods; this finds missing ones, where the library ran
    // out before the table did.
    EXPECT_EQ(next, std::size(VideoOverlayTypes::kMethods));
}

TEST_F(TypeLibraryTest, CoclassDefaultsToTheInterface)
{
    ComPtr<ITypeInfo> info;
    ASSERT_EQ(m_pLibrary->GetTypeInfoOfGuid(CLSID_CVideoOverlay, info.Put()), S_OK);
    TYPEATTR* attr = nullptr;
    ASSERT_EQ(info->GetTypeAttr(&attr), S_OK);
    EXPECT_EQ(attr->typekind, TKIND_COCLASS);
    EXPECT_TRUE(attr->wTypeFlags & TYPEFLAG_FCANCREATE);
    // With a single implemented interface, index 0 in the calls below covers them all.
    EXPECT_EQ(attr->cImplTypes, 1);
    info->ReleaseTypeAttr(attr);
    Bstr name;
    ASSERT_EQ(info->GetDocumentation(MEMBERID_NIL, name.Put(), nullptr, nullptr, nullptr), S_OK);
    EXPECT_EQ(NameOf(name), Narrow(VideoOverlayTypes::kClassName));
    INT flags = 0;
    ASSERT_EQ(info->GetImplTypeFlags(0, &flags), S_OK);
    EXPECT_TRUE(flags & IMPLTYPEFLAG_FDEFAULT);
    // A handle that has meaning only to the type information that gave it, so info must also be
    // the one to resolve it.
    HREFTYPE ref = 0;
    ASSERT_EQ(info->GetRefTypeOfImplType(0, &ref), S_OK);
    ComPtr<ITypeInfo> defaultInterface;
    ASSERT_EQ(info->GetRefTypeInfo(ref, defaultInterface.Put()), S_OK);
    // The pointer is free for reuse, as the coclass's attributes were released above.
    ASSERT_EQ(defaultInterface->GetTypeAttr(&attr), S_OK);
    EXPECT_TRUE(IsEqualGUID(attr->guid, IID_IVideoOverlay));
    defaultInterface->ReleaseTypeAttr(attr);
}
