// Appending a parsed record without letting a failed allocation escape: when memory is
// exhausted the record is left out and the records stay as they were, so a reader can go
// on with the next one.
#pragma once

#include <new>
#include <vector>

namespace VideoOverlay {

// True when record was appended.
template <class Record>
bool TryAppend(std::vector<Record>& records, const Record& record) noexcept
{
    try {
        records.push_back(record);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

} // namespace VideoOverlay
