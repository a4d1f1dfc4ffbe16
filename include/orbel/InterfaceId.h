// Ties an interface type to its identifier, so that ComPtr can query by type on both
// platforms without compiler-specific __uuidof.
#pragma once

#include <orbel/Platform.h>

template <class Interface>
struct InterfaceId;

#define ORBEL_INTERFACE_ID(Interface, iid)                                 \
    template <>                                                            \
    struct InterfaceId<Interface> {                                        \
        static const IID& Get() noexcept { return iid; }                   \
    }

ORBEL_INTERFACE_ID(IUnknown, IID_IUnknown);
ORBEL_INTERFACE_ID(IDispatch, IID_IDispatch);
ORBEL_INTERFACE_ID(IClassFactory, IID_IClassFactory);
