/*
 * Keeps tiles in a list ordered by last use, with an index of list iterators for lookup by key.
 * Each change must keep list, index and byte count in step under the one mutex.
 */
#include "maps/tile_lru.h"

namespace corvanta::maps {

TileBytes TileLru::get(const RasterTileKey& key) {
    std::lock_guard lock(mutex_);
    if (poisoned_) return nullptr;
    const auto it = index_.find(key);
    if (it == index_.end()) return nullptr;
    // splice relinks the node without copying it, so the iterator held in the index stays valid.
    order_.splice(order_.begin(), order_, it->second);
    return it->second->second;
}

namespace {

std::size_t size_of(const TileBytes& bytes) { return bytes ? bytes->size() : 0; }

}  // namespace

void TileLru::put(const RasterTileKey& key, TileBytes bytes) {
    std::lock_guard lock(mutex_);
    if (poisoned_ || capacity_ == 0) return;
    try {
        // An old entry is taken out first, with its bytes, so that replacing a tile does not count
        // it twice.
        if (const auto it = index_.find(key); it != index_.end()) {
            const auto held = it->second;
            bytes_ -= size_of(held->second);
            index_.erase(it);
            order_.erase(held);
        }
        const std::size_t n = size_of(bytes);
        if (n > max_bytes_) return;
        order_.emplace_front(key, std::move(bytes));
        index_.emplace(key, order_.begin());
        bytes_ += n;
        // Evicts from the back. The new tile sits in front and fits the budget alone, so the loop
        // stops before reaching it.
        while (order_.size() > capacity_ || bytes_ > max_bytes_) {
            bytes_ -= size_of(order_.back().second);
            index_.erase(order_.back().first);
            order_.pop_back();
        }
    } catch (...) {
        poisoned_ = true;  // the list and the index may disagree now
    }
}

std::size_t TileLru::size() const {
    std::lock_guard lock(mutex_);
    return order_.size();
}

void TileLru::poison() {
    std::lock_guard lock(mutex_);
    poisoned_ = true;
}

}  // namespace corvanta::maps
