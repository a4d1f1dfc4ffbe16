#include "Warnings.h"

#include <cstdio>
#include <mutex>
#include <set>

void WarnOnce(const std::string& sMessage)
{
    static std::mutex lock;
    static std::set<std::string> written; // bounded by the distinct paths and values a user gives
    {
        std::lock_guard guard(lock);
        if (!written.insert(sMessage).second)
            return;
    }
    std::fprintf(stderr, "orbel_overlay: %s\n", sMessage.c_str());
}
