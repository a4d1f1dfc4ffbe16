// The registry file: where it is, reading it, and changing it whole under its lock.
#pragma once

#include "RegistryStore.h"

#include <functional>
#include <string>

namespace RegistryFile {

// ERROR_SUCCESS with the store as the file holds it (empty when there is no file).
LONG Read(CRegistryStore& store);

// Reads the file under its exclusive lock and lets change edit it; when change returns
// ERROR_SUCCESS and reports that it changed something, writes the store to a new file
// that replaces the old one. The old file stays whole on every failure.
LONG Update(const std::function<LONG(CRegistryStore& store, bool& changed)>& change);

} // namespace RegistryFile
