#pragma once
// The pixels a cached canvas layer drew for one size, kept between frames until the canvas state
// changes. Cairo's premultiplied ARGB32 (B, G, R, A bytes), uploaded by the toolkit as a texture.
#include <cstdint>
#include <optional>
#include <vector>

namespace corvanta::compositor::overlay {

struct CachedGeometry {
    std::uint32_t width = 0;  // device pixels
    std::uint32_t height = 0;
    float scale = 1.0f;       // device pixels per logical pixel
    float logical_width = 0;  // the bounds the layer was drawn for
    float logical_height = 0;
    std::vector<std::uint8_t> pixels;  // stride = width * 4
};

// A process-wide unique id plus the single-cache flag, as every cache the canvas makes.
struct CacheGroup {
    std::uint64_t id = 0;
    bool single = true;
    [[nodiscard]] static CacheGroup fresh();
    bool operator==(const CacheGroup&) const = default;
};

class GeometryCache {
public:
    GeometryCache() : group_(CacheGroup::fresh()) {}
    // A copy is a new, empty cache with a new identity.
    GeometryCache(const GeometryCache&) : group_(CacheGroup::fresh()) {}
    GeometryCache& operator=(const GeometryCache&);
    GeometryCache(GeometryCache&&) noexcept = default;
    GeometryCache& operator=(GeometryCache&&) noexcept = default;

    [[nodiscard]] const CacheGroup& group() const { return group_; }
    [[nodiscard]] bool filled() const { return current_.has_value(); }
    // The geometry when it was drawn for exactly these bounds and scale.
    [[nodiscard]] const CachedGeometry* find(float logical_width, float logical_height, float scale) const;
    // Stores the geometry; returns the stored value.
    const CachedGeometry& store(CachedGeometry geometry);
    // Empties the state and keeps the last geometry's storage for reuse.
    void clear();
    // Storage of an earlier geometry that a new draw may reuse (empty when none).
    [[nodiscard]] std::vector<std::uint8_t> take_spare();

    // Borrow flag: a clear while the cache is being drawn is a broken invariant.
    void begin_use();
    void end_use();

private:
    CacheGroup group_;
    std::optional<CachedGeometry> current_;
    std::vector<std::uint8_t> spare_;
    bool in_use_ = false;
};

}  // namespace corvanta::compositor::overlay
