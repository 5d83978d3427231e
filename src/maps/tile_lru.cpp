#include "maps/tile_lru.h"

namespace corvanta::maps {

TileBytes TileLru::get(const RasterTileKey& key) {
    std::lock_guard lock(mutex_);
    if (poisoned_) return nullptr;
    const auto it = index_.find(key);
    if (it == index_.end()) return nullptr;
    order_.splice(order_.begin(), order_, it->second);
    return it->second->second;
}

void TileLru::put(const RasterTileKey& key, TileBytes bytes) {
    std::lock_guard lock(mutex_);
    if (poisoned_ || capacity_ == 0) return;
    try {
        if (const auto it = index_.find(key); it != index_.end()) {
            it->second->second = std::move(bytes);
            order_.splice(order_.begin(), order_, it->second);
            return;
        }
        order_.emplace_front(key, std::move(bytes));
        index_.emplace(key, order_.begin());
        if (order_.size() > capacity_) {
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
