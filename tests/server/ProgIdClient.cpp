// orbel_progid_client PROGID: a second process that finds a class by ProgID in the
// registry, creates it (its library loaded from InprocServer32) and calls SetTime("2.5")
// through IDispatch. Exit code 0 when each step succeeded, else the failing step.
#include "media/Bstr.h"
#include "media/ComPtr.h"
#include "media/Variant.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2)
        return 10;
    const std::string name = argv[1];
    const std::u16string progId(name.begin(), name.end());
    CoInitialize(nullptr);
    CLSID clsid{};
    HRESULT hr = CLSIDFromProgID(progId.c_str(), &clsid);
    int step = 1;
    ComPtr<IDispatch> object;
    if (SUCCEEDED(hr)) {
        step = 2;
        hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, object.PutVoid());
    }
    DISPID id = 0;
    if (SUCCEEDED(hr)) {
        step = 3;
        LPOLESTR method = const_cast<LPOLESTR>(u"SetTime");
        hr = object->GetIDsOfNames(IID_NULL, &method, 1, 0, &id);
    }
    if (SUCCEEDED(hr)) {
        step = 4;
        Variant argument;
        V_VT(argument.Get()) = VT_BSTR;
        V_BSTR(argument.Get()) = SysAllocString(u"2.5");
        DISPPARAMS params{argument.Get(), nullptr, 1, 0};
        hr = object->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
    }
    object.Reset();
    CoUninitialize();
    if (FAILED(hr)) {
        std::fprintf(stderr, "step %d failed: 0x%08X\n", step, static_cast<unsigned>(hr));
        return step;
    }
    return 0;
}
