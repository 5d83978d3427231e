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

// The same for an entry keeping the `pixels` pixels it found and left (`under`, `after`) beside
// `overhead` bytes of its own, sized for them; none for one that would take more than a `share`-th
// of the budget.
template <class Entry>
Entry* recent_pixels_slot(std::vector<Entry>& entries, std::size_t& bytes, std::size_t pixels, std::size_t overhead,
                          std::size_t most_bytes, std::size_t most_entries, std::size_t share, std::uint64_t clock) {
    const std::size_t need = 2 * pixels * sizeof(std::uint32_t) + overhead;
    if (need > most_bytes / share) return nullptr;
    Entry* e = recent_slot(entries, bytes, need, most_bytes, most_entries, clock);
    if (!e) return nullptr;
    e->under.resize(pixels);
    e->after.resize(pixels);
    return e;
}

}  // namespace corvanta::compositor::drawing
