// IDispatch of the overlay object: the name table, and Invoke's counts, placement,
// coercion, argument errors and exception information.
#include "server/TestVariants.h"

#include "overlay/VideoOverlayProbe.h"
#include "server/DispatchInvoke.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Larger than any argument index used here, as no call passes more than three arguments. Finding
// it afterwards shows that Invoke did not write the argument error.
constexpr UINT kUntouched = 77;

// Each test gets a new overlay. Call leaves the result and the argument error in members, so a
// test must read them before its next Call.
class DispatchTest : public ::testing::Test {
protected:
    // Invokes member with the arguments in parameter-block order (last parameter first)
    // and the leading ones named by ids.
    HRESULT Call(DISPID member, const std::vector<CArg>& args, std::vector<DISPID> ids = {})
    {
        // These own the argument values and must live until Invoke returns. Assigning a new vector
        // drops the arguments of the previous Call.
        m_oArgs = std::vector<Variant>(args.size());
        std::vector<VARIANT> block(args.size());
        for (std::size_t i = 0; i < args.size(); ++i) {
            Make(args[i], *m_oArgs[i].Get());
            // A bitwise copy: a string in the block is the same BSTR that m_oArgs owns. The block
            // is therefore never cleared, or the string would be freed twice.
            block[i] = *m_oArgs[i].Get();
        }
        // The two counts are taken separately, so a test can pass more names than arguments. Named
        // arguments stand at the front of the block: ids[0] belongs to args[0].
        DISPPARAMS params{block.data(), ids.data(), static_cast<UINT>(args.size()), static_cast<UINT>(ids.size())};
        m_nArgErr = kUntouched;
        return m_pOverlay->Invoke(member, IID_NULL, 0, DISPATCH_METHOD, &params, m_oResult.Put(), nullptr, &m_nArgErr);
    }

    // The overlay's interface can set the time but not return it, so the probe reads it from the
    // object.
    double Time() const { return CVideoOverlayProbe(*m_pOverlay.Get()).Time(); }

    ComPtr<CVideoOverlay> m_pOverlay = ComPtr<CVideoOverlay>::Attach(new CVideoOverlay);
    std::vector<Variant> m_oArgs;
    Variant m_oResult;
    UINT m_nArgErr = kUntouched;
};

} // namespace

TEST_F(DispatchTest, NamesIgnoreCaseAndParametersGiveTheirPositions)
{
    struct Case {
        std::vector<const OLECHAR*> names;
        HRESULT hr;
        std::vector<DISPID> ids; // -9: left as it was
    };
    // The first name need not be a member: "time" in first place gives 0, its parameter position.
    // Nor are parameters tied to the member before them: "pRefFrame" gives 1 after SetTime as well
    // as after DrawFrame. The search ends at the first unknown name, so in {time, Move, pFrame}
    // the last identifier stays -9 although the name is known.
    const Case cases[] = {
        {{OLESTR("setxml")}, S_OK, {100}},
        {{OLESTR("SETTIME")}, S_OK, {110}},
        {{OLESTR("DrawFrame"), OLESTR("pRefFrame")}, S_OK, {120, 1}},
        {{OLESTR("SetXML"), OLESTR("xml")}, S_OK, {100, 0}},
        {{OLESTR("SetTime"), OLESTR("pRefFrame")}, S_OK, {110, 1}},
        {{OLESTR("Move")}, DISP_E_UNKNOWNNAME, {-9}},
        {{OLESTR("time"), OLESTR("Move"), OLESTR("pFrame")}, DISP_E_UNKNOWNNAME, {0, -9, -9}},
        {{OLESTR("SetXM")}, DISP_E_UNKNOWNNAME, {-9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.names[0]));
        std::vector<LPOLESTR> names;
        for (const OLECHAR* name : c.names)
            names.push_back(const_cast<LPOLESTR>(name));
        // The filler is an identifier that no name in the table gives, so an entry that was not
        // written can be told from one that was.
        std::vector<DISPID> ids(names.size(), -9);
        EXPECT_EQ(m_pOverlay->GetIDsOfNames(IID_NULL, names.data(), static_cast<UINT>(names.size()), 0, ids.data()),
                  c.hr);
        EXPECT_EQ(ids, c.ids);
    }
}

TEST_F(DispatchTest, SetTimeCoercesItsArgument)
{
    struct Case {
        CArg arg;
        HRESULT hr;
        double time;
    };
    // An overflow is not passed on as such: VariantChangeType answers DISP_E_OVERFLOW for "1e999",
    // but Invoke reports each failed coercion in this table as a type mismatch.
    const Case cases[] = {
        {Text(OLESTR("2.5")), S_OK, 2.5},
        {Text(OLESTR(" 2.5 ")), S_OK, 2.5},
        {Text(OLESTR("1,000")), S_OK, 1000},
        {Text(OLESTR("5-")), S_OK, -5},
        {Real(3.75), S_OK, 3.75},
        {Single(0.5), S_OK, 0.5},
        {Long(7), S_OK, 7},
        {Short(-3), S_OK, -3},
        {Byte(200), S_OK, 200},
        {Truth(true), S_OK, -1},
        {Truth(false), S_OK, 0},
        {Empty(), S_OK, 0},
        {Text(OLESTR("abc")), DISP_E_TYPEMISMATCH, 0},
        {Text(OLESTR("")), DISP_E_TYPEMISMATCH, 0},
        {Text(OLESTR("1e999")), DISP_E_TYPEMISMATCH, 0},
        {Null(), DISP_E_TYPEMISMATCH, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Describe(c.arg));
        // No row expects -42, so finding it after a failure proves that SetTime was not reached,
        // and not finding it after a success proves that it was.
        ASSERT_EQ(m_pOverlay->SetTime(-42.0), S_OK);
        ASSERT_EQ(Call(DISPID_VideoOverlay_SetTime, {c.arg}), c.hr);
        EXPECT_EQ(Time(), SUCCEEDED(c.hr) ? c.time : -42.0);
        EXPECT_EQ(m_nArgErr, SUCCEEDED(c.hr) ? kUntouched : 0u);
        // A place for the result is passed, but SetTime has none to give, so it stays empty.
        EXPECT_EQ(m_oResult.Type(), VT_EMPTY);
    }
}

TEST_F(DispatchTest, ByReferenceArgumentsAreFollowed)
{
    double time = 7.25;
    VARIANT arg;
    VariantInit(&arg);
    V_VT(&arg) = VT_BYREF | VT_R8;
    arg.pdblVal = &time;
    // The block is arg itself and not a copy, so the change of arg further down reaches the second
    // Invoke through the same params.
    DISPPARAMS params{&arg, nullptr, 1, 0};
    // The result, the exception information and the argument error are all optional and may be
    // null.
    ASSERT_EQ(m_pOverlay->Invoke(110, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr), S_OK);
    EXPECT_EQ(Time(), 7.25);

    Variant inner;
    Make(Text(OLESTR("3.5")), *inner.Get());
    V_VT(&arg) = VT_BYREF | VT_VARIANT;
    arg.pvarVal = inner.Get();
    ASSERT_EQ(m_pOverlay->Invoke(110, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr), S_OK);
    EXPECT_EQ(Time(), 3.5);
}

TEST_F(DispatchTest, SetXMLTakesTextOrItsCoercion)
{
    // Without the media classes the compositor is missing (S_FALSE), but the document's
    // root values have been read.
    EXPECT_EQ(Call(100, {Text(OLESTR("<o centerx='3'/>"))}), S_FALSE);
    EXPECT_EQ(CVideoOverlayProbe(*m_pOverlay.Get()).CenterX(), 3.0);
    EXPECT_EQ(Call(100, {Real(2.5)}), S_FALSE) << "\"2.5\" is no document";
    // The value 3 of the first document is gone: each SetXML starts from the defaults, even when
    // the new text cannot be read as a document.
    EXPECT_EQ(CVideoOverlayProbe(*m_pOverlay.Get()).CenterX(), 0.0);
    // Nothing becomes empty text and still reaches SetXML, whereas null has no text form and is
    // refused as argument 0 before the call.
    EXPECT_EQ(Call(100, {Empty()}), S_FALSE);
    EXPECT_EQ(Call(100, {Null()}), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(m_nArgErr, 0u);
}

TEST_F(DispatchTest, CountsAndMembersAreCheckedInOrder)
{
    // There is no member 130, yet three arguments are already more than any member takes, so the
    // count is reported. With one argument the count passes and the member is found missing.
    EXPECT_EQ(Call(130, {Real(1), Real(2), Real(3)}), DISP_E_BADPARAMCOUNT) << "before the member";
    EXPECT_EQ(Call(130, {Real(1)}), DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(Call(110, {}), DISP_E_BADPARAMCOUNT);
    EXPECT_EQ(Call(110, {Real(1), Real(2)}), DISP_E_BADPARAMCOUNT);
    // The count must match the member exactly: DrawFrame takes two arguments, and a missing one is
    // not filled in.
    EXPECT_EQ(Call(120, {Empty()}), DISP_E_BADPARAMCOUNT);
    EXPECT_EQ(m_pOverlay->Invoke(110, IID_NULL, 0, DISPATCH_METHOD, nullptr, nullptr, nullptr, nullptr),
              DISP_E_BADVARTYPE);
}

TEST_F(DispatchTest, DrawFrameArgumentsAreIUnknownFirstParameterLast)
{
    EXPECT_EQ(Call(120, {NoObject(), NoObject()}), S_FALSE) << "null frames draw nothing";
    // An empty argument is not a null object: only a null of an object type coerces to IUnknown.
    // Both arguments fail here, and index 1 shows which was tried first.
    EXPECT_EQ(Call(120, {Empty(), Empty()}), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(m_nArgErr, 1u) << "pFrame is the last of the block and coerced first";
    EXPECT_EQ(Call(120, {Long(1), Empty()}), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(m_nArgErr, 1u);
}

TEST_F(DispatchTest, NamedArgumentsArePlacedByIdentifier)
{
    // SetTime by its parameter's name, and as a property put.
    ASSERT_EQ(Call(110, {Real(4.5)}, {0}), S_OK);
    EXPECT_EQ(Time(), 4.5);
    // DISPID_PROPERTYPUT is negative, but it is accepted as the name of the only argument, unlike
    // the -5 below.
    ASSERT_EQ(Call(110, {Text(OLESTR("6.5"))}, {DISPID_PROPERTYPUT}), S_OK);
    EXPECT_EQ(Time(), 6.5);
    // Out of range, negative, or a parameter given twice: the named argument's index.
    EXPECT_EQ(Call(110, {Real(1)}, {1}), DISP_E_PARAMNOTFOUND);
    EXPECT_EQ(m_nArgErr, 0u);
    // Arguments are placed before they are coerced: the empty ones would be a type mismatch, but
    // the wrong name is reported first. Index 0 is validly named pRefFrame, so the error points at
    // index 1.
    EXPECT_EQ(Call(120, {Empty(), Empty()}, {1, -5}), DISP_E_PARAMNOTFOUND);
    EXPECT_EQ(m_nArgErr, 1u);
    // The first of the two takes position 1; the second finds it taken and is the one reported.
    EXPECT_EQ(Call(120, {Empty(), Empty()}, {1, 1}), DISP_E_PARAMNOTFOUND);
    EXPECT_EQ(m_nArgErr, 1u);
    EXPECT_EQ(Call(110, {Real(1)}, {0, 0}), DISP_E_BADPARAMCOUNT) << "more named arguments than arguments";
    // pRefFrame named, pFrame positional: the coercion failure points at pFrame's index.
    EXPECT_EQ(Call(120, {Long(1), NoObject()}, {1}), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(m_nArgErr, 0u) << "the named argument (index 0) is pRefFrame";
    EXPECT_EQ(Call(120, {NoObject(), NoObject()}, {1}), S_FALSE);
}

namespace {

// An overlay whose SetXML fails with error information set, as a component might.
class CFailingOverlay final : public IVideoOverlay {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    // The object lives on the test's stack, so the counts are constant and a Release never
    // destroys it.
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetXML(BSTR) override
    {
        // CreateErrorInfo gives the writable side of the object; SetErrorInfo needs its IErrorInfo
        // side, hence the query. The information is stored for the calling thread, so it has to be
        // read on the thread that made the failing call.
        ComPtr<ICreateErrorInfo> create;
        if (SUCCEEDED(CreateErrorInfo(create.Put()))) {
            create->SetSource(const_cast<LPOLESTR>(OLESTR("Overlay")));
            create->SetDescription(const_cast<LPOLESTR>(OLESTR("no compositor")));
            create->SetHelpContext(12);
            ComPtr<IErrorInfo> info;
            create->QueryInterface(IID_IErrorInfo, info.PutVoid());
            SetErrorInfo(0, info.Get());
        }
        return E_ACCESSDENIED;
    }
    // Fails without setting error information, for the second half of the test.
    HRESULT STDMETHODCALLTYPE SetTime(double) override { return E_FAIL; }
    HRESULT STDMETHODCALLTYPE DrawFrame(IUnknown*, IUnknown*) override { return S_OK; }
};

} // namespace

TEST(DispatchException, FailureFillsExceptionInformationFromErrorInfo)
{
    CFailingOverlay overlay;
    Variant arg;
    Make(Text(OLESTR("<o/>")), *arg.Get());
    DISPPARAMS params{arg.Get(), nullptr, 1, 0};
    EXCEPINFO info{};
    // Called directly, because the class's own Invoke does nothing. The member's failure code is
    // returned as it is, and the exception information is filled in besides.
    ASSERT_EQ(InvokeVideoOverlay(overlay, 100, &params, nullptr, &info, nullptr), E_ACCESSDENIED);
    EXPECT_EQ(info.scode, E_ACCESSDENIED);
    EXPECT_EQ(Narrow(info.bstrSource), "Overlay");
    EXPECT_EQ(Narrow(info.bstrDescription), "no compositor");
    EXPECT_EQ(info.dwHelpContext, 12u);
    // The strings belong to the caller once they are handed out. The help file was not set, and
    // SysFreeString accepts null.
    SysFreeString(info.bstrSource);
    SysFreeString(info.bstrDescription);
    SysFreeString(info.bstrHelpFile);

    // Without error information only the code is filled.
    Variant time;
    Make(Real(1.0), *time.Get());
    DISPPARAMS timeParams{time.Get(), nullptr, 1, 0};
    EXCEPINFO plain{};
    // A leftover value that the call must clear, which shows that the structure is written even
    // without error information.
    plain.dwHelpContext = 5;
    // Follows the failing SetXML on the same thread: a null description also shows that the
    // earlier error information was used up and is not reported again.
    ASSERT_EQ(InvokeVideoOverlay(overlay, 110, &timeParams, nullptr, &plain, nullptr), E_FAIL);
    EXPECT_EQ(plain.scode, E_FAIL);
    EXPECT_EQ(plain.bstrDescription, nullptr);
    EXPECT_EQ(plain.dwHelpContext, 0u);
}
