/*
 * Holds one drawn layer's pixels and hands them back while the bounds and scale still match. A
 * draw looks with find, stores on a miss, and clear empties the slot but moves the pixel storage
 * aside for take_spare to hand to the next draw.
 */
#include "compositor/canvas/geometry_cache.h"

#include <atomic>

#include "core/panic.h"

namespace corvanta::compositor::overlay {

CacheGroup CacheGroup::fresh() {
    static std::atomic<std::uint64_t> counter{1};
    // Relaxed order is enough, since only uniqueness matters; counting from 1 keeps clear of the
    // default id 0.
    return {counter.fetch_add(1, std::memory_order_relaxed), true};
}

GeometryCache& GeometryCache::operator=(const GeometryCache& other) {
    if (this != &other) {
        group_ = CacheGroup::fresh();
        current_.reset();
        spare_.clear();
        in_use_ = false;
    }
    return *this;
}

const CachedGeometry* GeometryCache::find(float logical_width, float logical_height, float scale) const {
    if (!current_) return nullptr;
    // Compared exactly: a change from scale 1.0 to 1.25 is a miss.
    if (current_->logical_width != logical_width || current_->logical_height != logical_height || current_->scale != scale)
        return nullptr;
    return &*current_;
}

const CachedGeometry& GeometryCache::store(CachedGeometry geometry) {
    current_ = std::move(geometry);
    return *current_;
}

void GeometryCache::clear() {
    if (in_use_) panic("overlay canvas cache cleared while it is being drawn");
    if (current_) {
        spare_ = std::move(current_->pixels);
        current_.reset();
    }
}

std::vector<std::uint8_t> GeometryCache::take_spare() { return std::move(spare_); }

void GeometryCache::begin_use() {
    if (in_use_) panic("overlay canvas cache used by two draws at once");
    in_use_ = true;
}

void GeometryCache::end_use() { in_use_ = false; }

}  // namespace corvanta::compositor::overlay
