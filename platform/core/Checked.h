// Checked lookups for indices that come from the save: out of range they log and give nothing.
#pragma once

#include <string>
#include <string_view>
#include <type_traits>

#include "platform/log/Log.h"

namespace rs {

// The element of `list` at `index`, or nullptr with an error entry naming the list and where the
// index came from. An edited or damaged save can hold any number; nothing reads past a list.
template <class List>
auto checkedAt(List& list, long long index, Log& log, std::string_view listName,
               std::string_view source) -> decltype(&list[0]) {
    if (index >= 0 && static_cast<unsigned long long>(index) < list.size()) {
        return &list[static_cast<size_t>(index)];
    }
    log.error(std::string(listName) + " has no entry " + std::to_string(index) + " (from " +
              std::string(source) + "); step skipped");
    return nullptr;
}

// For lists of references: the referenced object itself, or nullptr.
template <class List>
auto checkedRef(List& list, long long index, Log& log, std::string_view listName,
                std::string_view source) -> std::remove_cvref_t<decltype(list[0])> {
    auto* slot = checkedAt(list, index, log, listName, source);
    return slot == nullptr ? nullptr : *slot;
}

}  // namespace rs
