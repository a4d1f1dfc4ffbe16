#include "ThreadOverlays.h"

#include <orbel/MediaLibrary.h>

#include <map>
#include <memory>
#include <stdexcept>

namespace {

// COM and the media classes of one thread, for the thread's life.
class CThreadApartment {
public:
    CThreadApartment()
    {
        const HRESULT hr = CoInitialize(nullptr);
        m_bInitialised = SUCCEEDED(hr);
        if (FAILED(OrbelMediaRegisterClasses())) {
            if (m_bInitialised)
                CoUninitialize();
            throw std::runtime_error("cannot register the media classes on this thread");
        }
    }
    ~CThreadApartment()
    {
        m_oOverlays.clear(); // before the apartment ends
        OrbelMediaRevokeClasses();
        if (m_bInitialised)
            CoUninitialize();
    }
    CThreadApartment(const CThreadApartment&) = delete;
    CThreadApartment& operator=(const CThreadApartment&) = delete;

    struct Entry {
        std::weak_ptr<const void> m_pToken;
        std::unique_ptr<CThreadOverlay> m_pOverlay;
    };
    std::map<uint64_t, Entry> m_oOverlays; // by instance serial

    // Releases the overlays of instances destroyed since.
    void Sweep() noexcept
    {
        for (auto it = m_oOverlays.begin(); it != m_oOverlays.end();)
            it = it->second.m_pToken.expired() ? m_oOverlays.erase(it) : std::next(it);
    }

private:
    bool m_bInitialised = false;
};

// Made on the thread's first draw; null until then, so a thread that only destroys
// instances never sets up COM.
thread_local std::unique_ptr<CThreadApartment> t_pApartment;

} // namespace

CThreadOverlay& ThreadOverlayOf(CFrei0rInstance& rInstance)
{
    if (!t_pApartment)
        t_pApartment = std::make_unique<CThreadApartment>();
    t_pApartment->Sweep();
    auto& entry = t_pApartment->m_oOverlays[rInstance.Serial()];
    if (!entry.m_pOverlay) {
        entry.m_pToken = rInstance.Token();
        try {
            entry.m_pOverlay = std::make_unique<CThreadOverlay>(rInstance);
        } catch (...) {
            t_pApartment->m_oOverlays.erase(rInstance.Serial());
            throw;
        }
    }
    return *entry.m_pOverlay;
}

void ForgetThreadOverlay(const CFrei0rInstance& rInstance) noexcept
{
    if (t_pApartment)
        t_pApartment->m_oOverlays.erase(rInstance.Serial());
}
