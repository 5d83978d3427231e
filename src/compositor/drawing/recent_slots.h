#pragma once
// A drawing thread's store of what it drew lately (texts filled, outlines laid), kept by last use
// within a budget of bytes and entries.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace corvanta::compositor::drawing {

// Room for an entry of `need` bytes: the least recently used go, the last of them lending its
// storage so changing readings do not allocate afresh frame after frame. None when the one that
// would go was drawn lately: it is likely drawn again, and the new one goes without. `Entry` has a
// `used` clock value and `bytes()`.
template <class Entry>
Entry* recent_slot(std::vector<Entry>& entries, std::size_t& bytes, std::size_t need, std::size_t most_bytes,
                   std::size_t most_entries, std::uint64_t clock) {
    Entry* e = nullptr;
    while (!entries.empty() && (bytes + need > most_bytes || entries.size() >= most_entries)) {
        auto oldest =
            std::min_element(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.used < b.used; });
        if (oldest->used + 2 * entries.size() > clock) return nullptr;
        bytes -= oldest->bytes();
        if (bytes + need <= most_bytes && entries.size() <= most_entries) {
            e = &*oldest;
            break;
        }
        if (oldest != entries.end() - 1) *oldest = std::move(entries.back());
        entries.pop_back();
    }
    return e ? e : &entries.emplace_back();
}

}  // namespace corvanta::compositor::drawing
