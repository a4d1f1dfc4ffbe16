// Removing the partial files killed runs left (TempFileName): only files provably ours
// (our temporary name for a final name asked for, a regular file of this user) whose
// writer is gone (ProcessIsGone) and holds no lock on them (a writer keeps its
// temporary file locked for its life, which covers writers /proc cannot see).
#pragma once

#include <functional>
#include <string>
#include <string_view>

// Removes such leftovers in sFolder ("" for the current folder, else ending in '/')
// whose final name (without folder) isOurs accepts. Returns how many it removed.
// Whatever cannot be read or removed is left as it is.
int RemoveLeftovers(const std::string& sFolder, const std::function<bool(std::string_view)>& isOurs);

// The same for one output's final path.
int RemoveLeftoversOf(const std::string& sFinalPath);

// The same for the files of a sequence pattern, when its number is in the file names
// (otherwise each file's own folder is swept as it is written).
int RemoveSequenceLeftovers(const std::string& sPattern);
